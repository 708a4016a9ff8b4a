// talmerion's command line, against the built program.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console_program.h"

namespace {

using testsupport::readFile;
using testsupport::writeFile;
using Arguments = std::vector<std::string>;

// Reads one file from the folder TALMERION_TEST_DATA names; the expected report and mesh file are
// such files and are compared byte for byte.
std::string dataFile(const std::string& name)
{
    return readFile(std::filesystem::path(TALMERION_TEST_DATA) / name);
}

// Each test starts with model.txt holding the two-element data and an empty folder named out, both
// under path(), so the cases can name them relative to the program's working folder.
class TalmerionCommandLine : public testsupport::ConsoleProgramTest {
protected:
    TalmerionCommandLine() : ConsoleProgramTest(TALMERION_PATH) {}
    void SetUp() override
    {
        ConsoleProgramTest::SetUp();
        writeFile(path("model.txt"), dataFile("two_elements.txt"));
        // The folder must exist before the run: the -o cases expect the program to write into it
        // rather than create it.
        std::filesystem::create_directory(path("out"));
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
};

TEST_F(TalmerionCommandLine, NamedModelWritesTheFilesOfThePromptedRun)
{
    const struct {
        Arguments arguments;
        std::string folder;
    } cases[] = {
        {{"model.txt"}, ""},
        {{"-o", "out", "model.txt"}, "out/"},
        {{"--output-dir=out", "--", "model.txt"}, "out/"},
    };
    // Both outputs are removed before each case, so a file written by an earlier case cannot
    // satisfy the comparison; an empty folder string means the working folder itself.
    for (const auto& c : cases) {
        std::filesystem::remove(path(c.folder + "finite.out"));
        std::filesystem::remove(path(c.folder + "MeshData.con"));
        // No console input is given: with the model named on the command line the run must print
        // no prompt, so console output is expected empty.
        const auto result = run("", c.arguments);
        EXPECT_EQ(result.status, 0) << c.arguments.front();
        EXPECT_EQ(result.console, "") << c.arguments.front();
        EXPECT_EQ(result.errors, "") << c.arguments.front();
        EXPECT_EQ(readFile(path(c.folder + "finite.out")), dataFile("two_elements.out")) << c.arguments.front();
        EXPECT_EQ(readFile(path(c.folder + "MeshData.con")), dataFile("two_elements.con")) << c.arguments.front();
    }
}

// The console input names a valid model, so a run that fell back to prompting would succeed; each
// case must instead stop on its arguments, with status 1 for a fault found at run time and 2 for a
// usage error.
TEST_F(TalmerionCommandLine, FaultsEndWithStatusOneAndUsageErrorsWithTwo)
{
    const std::string tryHelp = "\nTry 'talmerion --help' for more information.\n";
    const struct {
        Arguments arguments;
        int status;
        std::string console;
        std::string errors;
    } cases[] = {
        {{"missing.txt"}, 1, "No such file.", ""},
        {{"-o", "nowhere", "model.txt"}, 1, "No such output folder: nowhere", ""},
        {{"--solver", "dense", "model.txt"}, 2, "", "talmerion: unknown option '--solver'" + tryHelp},
        {{"model.txt", "more.txt"}, 2, "", "talmerion: unexpected argument 'more.txt'" + tryHelp},
    };
    for (const auto& c : cases) {
        const auto result = run("model.txt\n", c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments.front();
        EXPECT_EQ(result.console, c.console) << c.arguments.front();
        EXPECT_EQ(result.errors, c.errors) << c.arguments.front();
        // No case may leave either output file in the working folder, not even an empty one.
        EXPECT_FALSE(exists("finite.out") || exists("MeshData.con")) << c.arguments.front();
    }
}

TEST_F(TalmerionCommandLine, HelpAndVersion)
{
    const auto help = run("", {"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can only match at the start, so this checks that the help text begins
    // with the usage line.
    EXPECT_EQ(help.console.rfind("Usage: talmerion [OPTION]... [MODEL]\n", 0), 0u);
    for (const char* documented : {"-o, --output-dir DIR", "-h, --help", "-V, --version", "Exit status"})
        EXPECT_NE(help.console.find(documented), std::string::npos) << documented;
    const auto version = run("", {"-V"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.console, std::string("talmerion ") + TOOLSET_VERSION + "\n");
}

} // namespace
