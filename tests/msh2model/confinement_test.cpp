// Gmsh confined: a geometry script may read files in its own folder and
// nothing else, and may not run programs, write or delete files; the file
// system is looked at afterwards. A crash of Gmsh or a limit reached ends
// the run with one line, and MODEL must be a regular file other than INPUT.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "console_program.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

// A unit square with a named surface and side.
const std::string kSquare = "Point(1) = {0,0,0,0.5}; Point(2) = {1,0,0,0.5}; Point(3) = {1,1,0,0.5};\n"
                            "Point(4) = {0,1,0,0.5}; Line(1) = {1,2}; Line(2) = {2,3}; Line(3) = {3,4};\n"
                            "Line(4) = {4,1}; Curve Loop(1) = {1,2,3,4}; Plane Surface(1) = {1};\n"
                            "Physical Surface(\"square\") = {1}; Physical Curve(\"left\") = {4};\n";
// Enough case options for a valid model of kSquare: a material on "square" and "left" held in both
// directions; convert appends INPUT and MODEL after them.
const std::vector<std::string> kSquareCase = {"-m", "square:1,0.3", "-d", "left:UX=0,UY=0"};

// Lists every file and folder below folder, recursively, as paths relative to it. Comparing two
// such sets shows anything a run created or deleted, though not changes to contents.
std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(entry.path().lexically_relative(folder).string());
    return names;
}

// Each test runs the program at MSH2MODEL_PATH and sees its exit status, console output and error
// output; the file names passed are relative, like "model/script.geo", and messages echo them in
// that form.
class Confinement : public testsupport::ConsoleProgramTest {
protected:
    Confinement() : ConsoleProgramTest(MSH2MODEL_PATH) {}

    // The base SetUp runs first, since the folders below are made through path().
    void SetUp() override
    {
        ConsoleProgramTest::SetUp();
        // The script's folder, and one beside it with a file to read.
        fs::create_directory(path("model"));
        fs::create_directory(path("outside"));
        // secret.geo is a complete valid script, so a confined script reading it would succeed
        // unless the read is stopped.
        writeFile(path("outside/secret.geo"), kSquare);
    }

    // Options are taken by value so that the default copy can be extended. Every call rewrites
    // model/script.geo and names model.inp as MODEL.
    testsupport::ProgramRun convert(const std::string& script, std::vector<std::string> options = kSquareCase)
    {
        writeFile(path("model/script.geo"), script);
        options.insert(options.end(), {"model/script.geo", "model.inp"});
        return run("", options);
    }
};

TEST_F(Confinement, ScriptsMayNotRunProgramsWriteOrReadOutsideTheirFolder)
{
    const std::string outside = path("outside").string();
    fs::create_symlink(path("outside/secret.geo"), path("model/link.geo"));
    // Written empty here so that model/script.geo is already in the snapshot taken below;
    // otherwise the first convert would add it and the name sets would differ.
    writeFile(path("model/script.geo"), "");
    const struct {
        std::string script;
        std::string message;
    } cases[] = {
        {"System \"touch " + outside + "/ran\";\n", "tried to run a program (System)"},
        {"SystemCall \"touch " + outside + "/ran\";\n", "tried to run a program (SystemCall)"},
        {"Printf(\"text\") > \"" + outside + "/written\";\n", "tried to write the file " + outside + "/written"},
        {"Printf(\"text\") > \"written\";\n", "tried to write the file model/written"},
        {"Save \"saved.msh\";\n", "tried to write the file model/saved.msh"},
        {"CreateDir \"made\";\n", "tried to change files or folders (mkdir)"},
        {"Include \"" + outside + "/secret.geo\";\n", "tried to read " + outside + "/secret.geo, outside its folder"},
        {"Include \"/etc/passwd\";\n", "tried to read /etc/passwd, outside its folder"},
        {"Merge \"../outside/secret.geo\";\n", "tried to read model/../outside/secret.geo, outside its folder"},
        {"Include \"link.geo\";\n", "tried to read model/link.geo, outside its folder"},
    };
    // Each refusal must leave this tree unchanged, with no model.inp and no file the script tried
    // to make, and must leave secret.geo untouched.
    const auto before = namesIn(dir_);
    for (const auto& c : cases) {
        // kSquare follows the forbidden command, so the script would convert if the command were
        // let through.
        const auto run = convert(c.script + kSquare);
        EXPECT_EQ(run.status, 1) << c.script;
        EXPECT_EQ(run.console, "");
        // A relative name in the script is reported joined to the script's folder, so "written"
        // becomes model/written. A symbolic link inside the folder is judged by where it points,
        // and ".." is refused when it leads into a sibling folder.
        EXPECT_EQ(run.errors, "msh2model: model/script.geo " + c.message + "; refused\n") << c.script;
        EXPECT_EQ(namesIn(dir_), before) << c.script;
        EXPECT_EQ(readFile(path("outside/secret.geo")), kSquare);
    }
}

// Files below the script's folder may be included or merged, a STEP file among them; the merged
// geometry gets its physical groups from the script after the Merge.
TEST_F(Confinement, ScriptReadsFilesInItsFolderAndBelow)
{
    fs::create_directory(path("model/parts"));
    writeFile(path("model/parts/square.geo"), kSquare);
    fs::copy_file(std::string(DATA_DIR) + "/holed_rectangle.step", path("model/parts/holed_rectangle.step"));
    ASSERT_EQ(convert("Include \"parts/square.geo\";\n").status, 0);
    const auto cad = convert("Merge \"parts/holed_rectangle.step\";\nPhysical Surface(\"square\") = {1};\n"
                             "Physical Curve(\"left\") = {1, 2, 3, 4};\n");
    EXPECT_EQ(cad.status, 0) << cad.errors;
    EXPECT_EQ(cad.errors, "");
}

// --trust-script lifts the restrictions: the program runs, and "touch ran" creates ran in the test
// folder rather than in the script's folder, showing where commands run.
TEST_F(Confinement, TrustedScriptRunsItsCommands)
{
    std::vector<std::string> options = kSquareCase;
    options.push_back("--trust-script");
    const auto run = convert("System \"touch ran\";\nInclude \"../outside/secret.geo\";\n", options);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(fs::exists(path("ran")));
}

// MODEL is compared with INPUT as a file, not as a name: a path through ".." and a hard link both
// name the same file and are refused.
TEST_F(Confinement, ModelMustBeARegularFileOtherThanInput)
{
    writeFile(path("model/square.geo"), kSquare);
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    fs::create_hard_link(path("model/square.geo"), path("linked.geo"));
    const struct {
        std::string model;
        std::string message;
    } cases[] = {
        {"/dev/null", "Cannot write /dev/null: it is not a regular file."},
        {"pipe", "Cannot write pipe: it is not a regular file."},
        {"model", "Cannot write model: it is a folder."},
        {"model/square.geo", "Cannot write model/square.geo: it is INPUT itself."},
        {"./model/../model/square.geo", "Cannot write ./model/../model/square.geo: it is INPUT itself."},
        {"linked.geo", "Cannot write linked.geo: it is INPUT itself."},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = kSquareCase;
        arguments.insert(arguments.end(), {"model/square.geo", c.model});
        // The local variable named run is already in scope within its own initializer, so this->
        // is needed to reach the fixture's run.
        const auto run = this->run("", arguments);
        EXPECT_EQ(run.status, 1) << c.model;
        EXPECT_EQ(run.errors, "msh2model: " + c.message + "\n");
    }
    // After the refusals INPUT is unchanged and the pipe and /dev/null are still what they were,
    // so nothing was written or replaced.
    EXPECT_EQ(readFile(path("model/square.geo")), kSquare);
    EXPECT_TRUE(fs::is_fifo(path("pipe")));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

} // namespace
