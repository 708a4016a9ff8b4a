// Whole runs of the built talmerion: its console dialogue, the two files it
// writes, and the reader's faults as the program reports them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console_program.h"

namespace {

using testsupport::lines;
using testsupport::readFile;
using testsupport::writeFile;

// Written each time the program asks for a file name; it ends in ": " without a newline, so a
// message that follows stays on the prompt's line.
const std::string kPrompt = "Enter file name (Cntrl Z to end)\n: ";

std::string dataFile(const std::string& name)
{
    return readFile(std::filesystem::path(TALMERION_TEST_DATA) / name);
}

// `text` with its one occurrence of `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class TalmerionRun : public testsupport::ConsoleProgramTest {
protected:
    TalmerionRun() : ConsoleProgramTest(TALMERION_PATH) {}

    // The model is written to model.txt and that name is the whole console input, so after one
    // model the input ends.
    testsupport::ProgramRun runOn(const std::string& model)
    {
        writeFile(path("model.txt"), model);
        return run("model.txt\n");
    }
    std::string file(const char* name) const { return readFile(path(name)); }
    bool exists(const char* name) const { return std::filesystem::exists(path(name)); }
};

// A good run prints only the prompt and writes exactly finite.out and MeshData.con, no finite.con.
TEST_F(TalmerionRun, WritesTheStoredEchoAndMeshFileAndNothingMoreOnTheConsole)
{
    const auto result = runOn(dataFile("two_elements.txt"));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.console, kPrompt);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(file("finite.out"), dataFile("two_elements.out"));
    EXPECT_EQ(file("MeshData.con"), dataFile("two_elements.con"));
    EXPECT_FALSE(exists("finite.con"));
}

// The extra records after the node section would be refused by the solver's reader; here both
// files must equal those of the plain two-element model, so nothing after the nodes is read.
TEST_F(TalmerionRun, IgnoresEverythingAfterTheNodeRecordsOfASolverModel)
{
    // Sections the solver would read and partly refuse: an unknown direction
    // word, a point load on a node that does not exist, then no number at all.
    const std::string boundaryConditions = "3 2 1\n"
                                           "1 1 UX 0.0\n2 1 UZ 0.0\n3 7 UX 0.0\n"
                                           "1 99 FY -10.0\n2 10 FX 5.0\n"
                                           "1 10 11 12 2.5\n"
                                           "trailing words\n";
    const auto result = runOn(dataFile("two_elements.txt") + boundaryConditions);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.console, kPrompt);
    EXPECT_EQ(file("finite.out"), dataFile("two_elements.out"));
    EXPECT_EQ(file("MeshData.con"), dataFile("two_elements.con"));
}

// Same for a whole analysis-data section: even a refused keyword leaves no error output and no
// change in either file.
TEST_F(TalmerionRun, IgnoresTheAnalysisDataSectionOfASolverModel)
{
    // A section the solver reads (and here refuses: an unknown keyword and
    // a thickness in an axisymmetric model), which this program never does.
    const std::string section = "0 0 0\n"
                                "*ANALYSIS-DATA 1\n"
                                "KIND AXISYMMETRIC\nTHICKNESS 1 2.0\nDENSITY 1 7.8\nACCELERATION 0 -9.81\n"
                                "TRACTION 10 11 12 NT 1 0 1 0 1 0\nFOO\n"
                                "*END\n";
    const auto result = runOn(dataFile("two_elements.txt") + section);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.console, kPrompt);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(file("finite.out"), dataFile("two_elements.out"));
    EXPECT_EQ(file("MeshData.con"), dataFile("two_elements.con"));
}

// One eight-node element: the mesh file has 3 header lines, 8 node lines, 1 connectivity line and
// 8 value lines, 20 in all.
TEST_F(TalmerionRun, OneElementMeshFileHasHeaderNodesConnectivityAndValues)
{
    const auto result = runOn("One element\n"
                              " 8 1 1 1\n"
                              "1 1.0 0.3 0  0 0 0 0 0 0 0 0 0\n"
                              "1 1  1 2 3 4 5 6 7 8\n"
                              "1 -1 -1\n2 0 -1\n3 1 -1\n4 1 0\n5 1 1\n6 0 1\n7 -1 1\n8 -1 0\n");
    ASSERT_EQ(result.status, 0);
    const auto con = lines(file("MeshData.con"));
    ASSERT_EQ(con.size(), 3u + 8u + 1u + 8u);
    EXPECT_EQ(con[1], "1 8 1");
    EXPECT_EQ(con[2], "DUM");
    for (int i = 3; i < 11; ++i) {
        // Each node line is 54 characters; from column 26 it ends in two 14-character fields, both
        // zero.
        EXPECT_EQ(con[i].size(), 54u) << con[i];
        EXPECT_EQ(con[i].substr(26), "   0.0000e+000   0.0000e+000") << con[i];
    }
    // Connectivity lists the node count, then the corner nodes 1 3 5 7 and then the mid-side nodes
    // 2 4 6 8, with a trailing space.
    EXPECT_EQ(con[11], "8 1 3 5 7 2 4 6 8 ");
    for (int i = 12; i < 20; ++i)
        EXPECT_EQ(con[i], " 0.0000e+000  ");
}

// Each case breaks one record of the two-element model; the run must end with status 1, the
// message right after the prompt, and both files present but empty.
TEST_F(TalmerionRun, ReaderFaultEndsTheRunWithBothFilesEmpty)
{
    const std::string model = dataFile("two_elements.txt");
    const struct {
        std::string model;
        const char* message;
    } cases[] = {
        {replaced(model, "2 2  3 9", "3 2  3 9"), "Error in element numbering"},
        {replaced(model, "2 2  3 9", "2 3  3 9"), "Too large a material id."},
        {replaced(model, "2 2  3 9 10", "2 2  3 9 14"), "Too large a node id."},
        {replaced(model, "1 0.0 -0.5\n2 0.5 -0.5", "2 0.5 -0.5\n1 0.0 -0.5"), "Error in node numbering"},
        {replaced(model, "13 1.5 0.5\n", ""), "Unexpected end of file in node records (node 13)."},
        {replaced(replaced(model, " 13 2 2 1", " 14 2 2 1"), "13 1.5 0.5\n", "13 1.5 0.5\n14 9 9\n"),
         "Node 14 is not used by any element."},
        {"Counts of 0\n0 0 0 1\n", "The model has no elements: there is no mesh to write."},
    };
    for (const auto& c : cases) {
        // A stale MeshData.con is written first, so an empty file proves the program truncated it
        // rather than leaving it alone.
        writeFile(path("MeshData.con"), "old contour");
        const auto result = runOn(c.model);
        EXPECT_EQ(result.status, 1) << c.message;
        EXPECT_EQ(result.console, kPrompt + c.message);
        EXPECT_EQ(file("finite.out"), "") << c.message;
        EXPECT_EQ(file("MeshData.con"), "") << c.message;
    }
}

// A missing file is reported and the prompt repeats; console input ending at the prompt ends the
// run with status 0 and writes neither file.
TEST_F(TalmerionRun, AsksAgainForAMissingFileAndEndsQuietlyWithTheConsoleInput)
{
    writeFile(path("model.txt"), dataFile("two_elements.txt"));
    auto result = run("missing.txt\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.console, kPrompt + "No such file.\n" + kPrompt);
    EXPECT_FALSE(exists("finite.out"));
    EXPECT_FALSE(exists("MeshData.con"));

    // The second run answers the repeated prompt with a real model, which is then processed as
    // usual.
    result = run("missing.txt\nmodel.txt\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.console, kPrompt + "No such file.\n" + kPrompt);
    EXPECT_EQ(file("MeshData.con"), dataFile("two_elements.con"));
}

} // namespace
