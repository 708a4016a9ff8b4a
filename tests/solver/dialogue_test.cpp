/*
 * These tests run the program through its file-name dialogue with scripted console input, then
 * check the exit status, the console text, the error stream and the files finite.out and
 * finite.con in the fixture's directory. SetUp writes a valid model to model.txt before each test.
 * The tests cover a missing name, end of input, blank lines, a directory name and a faulty model.
 */
#include <filesystem>
#include <string>

#include "model_text.h"
#include "program_run.h"

namespace {

using solvertest::ProgramTest;
using solvertest::readFile;
using solvertest::writeFile;

// The expected console text is this prompt once per attempt, with kNoSuchFile between attempts.
const std::string kPrompt = "Enter file name (Cntrl Z to end)\n: ";
const std::string kNoSuchFile = "No such file.\n";

class Dialogue : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        writeFile(path("model.txt"), solvertest::ModelText{}.text());
    }
    bool exists(const char* name) const { return std::filesystem::exists(path(name)); }
};

TEST_F(Dialogue, MissingFileThenExistingOne)
{
    const auto result = run("missing.txt\nmodel.txt\n");
    EXPECT_EQ(result.status, 0);
    // Only the prompts and the rejection are compared once withoutEquilibriumLine has been
    // applied.
    EXPECT_EQ(solvertest::withoutEquilibriumLine(result.console), kPrompt + kNoSuchFile + kPrompt);
    EXPECT_EQ(result.errors, "");
    // Read in full after the failed attempt: the echo lists every node.
    const std::string report = readFile(path("finite.out"));
    EXPECT_NE(report.find(" ID =     13  X =   1.5000e+000  Y =   1.0000e+000\n"), std::string::npos);
    EXPECT_TRUE(exists("finite.con"));
}

TEST_F(Dialogue, EndOfInputAtThePromptTouchesNoFile)
{
    // Every case must leave this text in place, so any write or truncation of finite.out fails the
    // test.
    writeFile(path("finite.out"), "kept");
    const struct {
        const char* input;
        std::string console;
    } cases[] = {
        {"", kPrompt},
        {"\n\n  \n", kPrompt},
        {"missing.txt\nother\n", kPrompt + kNoSuchFile + kPrompt + kNoSuchFile + kPrompt},
    };
    // Every input ends at end of input without a readable model, so each run must still exit with
    // status 0 and create no contour file.
    for (const auto& c : cases) {
        const auto result = run(c.input);
        EXPECT_EQ(result.status, 0) << c.input;
        EXPECT_EQ(result.console, c.console) << c.input;
        EXPECT_EQ(readFile(path("finite.out")), "kept") << c.input;
        EXPECT_FALSE(exists("finite.con")) << c.input;
    }
}

TEST_F(Dialogue, BlankLinesDoNotEndTheWait)
{
    // The whitespace-only lines bring no new prompt, and the name after a tab and spaces is still
    // found.
    const auto result = run("\n\n   \n\t model.txt\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(solvertest::withoutEquilibriumLine(result.console), kPrompt);
    EXPECT_FALSE(readFile(path("finite.out")).empty());
}

TEST_F(Dialogue, DirectoryIsNoModelFile)
{
    // The directory exists on disk but is rejected like a missing file.
    std::filesystem::create_directory(path("folder"));
    const auto result = run("folder\nmodel.txt\n");
    EXPECT_EQ(solvertest::withoutEquilibriumLine(result.console), kPrompt + kNoSuchFile + kPrompt);
    EXPECT_EQ(result.status, 0);
}

TEST_F(Dialogue, FaultyModelLeavesBothFilesEmpty)
{
    solvertest::ModelText faulty;
    // Putting 2 in the first character of the nodes section makes the program stop with "Error in
    // node numbering" and status 1.
    faulty.nodes.replace(0, 1, "2");
    writeFile(path("model.txt"), faulty.text());
    // The old contents show that both files are emptied even though the analysis stops.
    writeFile(path("finite.out"), "old report");
    writeFile(path("finite.con"), "old contour");
    const auto result = run("model.txt\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.console, kPrompt + "Error in node numbering");
    EXPECT_EQ(readFile(path("finite.out")), "");
    EXPECT_EQ(readFile(path("finite.con")), "");
}

} // namespace
