// Bad model files given to varnoki and talmerion. Each must end the run with
// one clear message and the documented exit status, within a time limit and
// without a signal or a sanitizer report, and must not leave an output file
// that passes for the result of a run that failed.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "bounded_run.h"
#include "model_text.h"
#include "scratch_directory.h"

namespace {

using hardening::ModelSections;
const auto changed = &ModelSections::changed;

// Each run gets sixty seconds; a run that goes past this is reported by `ending()` as "timed out",
// so it fails the status check whatever it would have printed.
constexpr std::chrono::seconds kTimeLimit{60};
// Console text a program prints before it reads a file name from standard input; an expected
// console starts with it only when the name comes at the prompt.
const std::string kPrompt = "Enter file name (Cntrl Z to end)\n: ";
// Appears in finite.out only when varnoki finishes normally, so its presence tells a complete
// report from a partial one.
const std::string kEndOfResults = " ***** End of results ***** ";
// Written into each output file before a run; finding it afterwards shows the program left the
// earlier contents in place.
const std::string kStale = "left from an earlier run\n";

// What a run shows: the message after the prompt (none for a normal run) and
// the exit status.
struct Outcome {
    // The exact console text expected after the prompt; empty for a normal run.
    std::string message;
    // The exit status expected: 1 for a fatal stop, 0 for a normal run and for a reported fault.
    int status;
};
// A normal run prints nothing after the prompt and exits with 0.
const Outcome kNormal{"", 0};

// A fatal fault prints its message and ends the run with status 1.
Outcome fatal(const std::string& message)
{
    return {message, 1};
}

// A fault that is reported while the run goes on to its normal end.
Outcome reported(const std::string& message)
{
    return {message, 0};
}

// Shared by every truncation between the counts and the nodes, and by a node count of 2^31 - 1,
// because all of them promise more records than follow.
const std::string kCountRoom = "The counts in the count record need more records than the rest of the file holds.";
const std::string kBoundaryRoom =
    "The counts in the boundary-condition counts need more records than the rest of the file holds.";
// Expected from varnoki when the file stops after the nodes, since no displacement is then
// prescribed.
const std::string kSingular = "The stiffness matrix is singular or nearly so: the model is not restrained enough "
                              "(too few prescribed displacements).";

// Whole contents of a file, or an empty string when the file cannot be opened, because copying
// from an unopened buffer inserts nothing.
std::string readAll(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes unchanged so that comparisons are exact.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// How the program learns the model file's name.
enum class Naming { Prompt, CommandLine };

// One bad model and its expected outcome for each program; the outcomes differ because talmerion
// stops reading after the nodes' section and never solves.
struct BadModel {
    // Label that starts each failure message.
    const char* what;
    // The complete contents written as model.txt.
    std::string text;
    Outcome varnoki;
    Outcome talmerion;
};

// Built anew for each test; every entry is run twice per program, once for each way of naming the
// file.
std::vector<BadModel> catalogue()
{
    // The default sections form the valid model; `firstSections(n)` joins the first n of them, so
    // the truncation entries cut the file after the first n sections.
    const ModelSections m;
    // The length is given because the bytes include NULs, which would otherwise end the string
    // early; the literal is split after \x7f because a hex escape would also consume the hex
    // digits E and F that follow.
    const std::string binary("\x7f" "ELF\x02\x01\x01\0\0\0 \xff\xfe\n", 15);
    return {
        // The file cut after each section in turn.
        {"empty file", "", fatal("Unexpected end of file in the count record."),
         fatal("Unexpected end of file in the count record.")},
        {"title only", m.firstSections(1), fatal("Unexpected end of file in the count record."),
         fatal("Unexpected end of file in the count record.")},
        {"ends after the counts", m.firstSections(2), fatal(kCountRoom), fatal(kCountRoom)},
        {"ends after the materials", m.firstSections(3), fatal(kCountRoom), fatal(kCountRoom)},
        {"ends after the elements", m.firstSections(4), fatal(kCountRoom), fatal(kCountRoom)},
        {"ends after the nodes", m.firstSections(5), fatal(kSingular), kNormal},
        {"ends after the boundary-condition counts", m.firstSections(6), fatal(kBoundaryRoom), kNormal},
        {"ends after the prescribed displacements", m.firstSections(7), fatal(kBoundaryRoom), kNormal},
        {"ends after the point loads", m.firstSections(8),
         fatal("Unexpected end of file in natural BC records (record 1)."), kNormal},
        {"the whole file", m.text(), kNormal, kNormal},
        {"ends inside a node record", m.firstSections(4) + "1 0.0 0.0\n2 0.5" + std::string(100, ' '),
         fatal("Unexpected end of file in node records (node 2)."),
         fatal("Unexpected end of file in node records (node 2).")},
        // Garbage.
        {"binary bytes after the title", m.title + "\n" + binary,
         fatal("Invalid integer \"\\x7FELF\\x02\\x01\\x01\\x00\\x00\\x00\" in the count record."),
         fatal("Invalid integer \"\\x7FELF\\x02\\x01\\x01\\x00\\x00\\x00\" in the count record.")},
        {"binary bytes without a line end", std::string("\0\x01\x02\xff garbage", 12),
         fatal("Unexpected end of file in the count record."),
         fatal("Unexpected end of file in the count record.")},
        {"text where the counts belong", m.title + "\nnodes: 8, elements: 1\n",
         fatal("Invalid integer \"nodes:\" in the count record."),
         fatal("Invalid integer \"nodes:\" in the count record.")},
        // Counts: huge, beyond 32 bits, negative, zero.
        {"node count of 2^31 - 1", changed([](auto& s) { s.counts = " 2147483647 1 1 1"; }).text(),
         fatal(kCountRoom), fatal(kCountRoom)},
        {"element count beyond 32 bits", changed([](auto& s) { s.counts = " 8 4294967297 1 1"; }).text(),
         fatal("Invalid integer \"4294967297\" in the count record."),
         fatal("Invalid integer \"4294967297\" in the count record.")},
        {"negative element count", changed([](auto& s) { s.counts = " 8 -1 1 1"; }).text(),
         fatal("Negative element count in the count record."),
         fatal("Negative element count in the count record.")},
        {"all counts 0", "Counts of 0\n0 0 0 1\n0 0 0\n",
         fatal("The model has no elements: there is nothing to analyse."),
         fatal("The model has no elements: there is no mesh to write.")},
        {"prescribed-displacement count of 2^31 - 1", changed([](auto& s) { s.bcCounts = "2147483647 2 1"; }).text(),
         fatal(kBoundaryRoom), kNormal},
        {"negative point-load count", changed([](auto& s) { s.bcCounts = "3 -2 1"; }).text(),
         fatal("Negative point count in the boundary-condition counts."), kNormal},
        // Ids out of range.
        {"element names node 9", changed([](auto& s) { s.elements = "1 1  1 2 3 4 5 6 7 9"; }).text(),
         fatal("Too large a node id."), fatal("Too large a node id.")},
        {"element names node -1", changed([](auto& s) { s.elements = "1 1  1 2 3 4 5 6 7 -1"; }).text(),
         fatal("Too small a node id."), fatal("Too small a node id.")},
        {"element selects material 2", changed([](auto& s) { s.elements = "1 2  1 2 3 4 5 6 7 8"; }).text(),
         fatal("Too large a material id."), fatal("Too large a material id.")},
        {"element id 0", changed([](auto& s) { s.elements = "0 1  1 2 3 4 5 6 7 8"; }).text(),
         fatal("Error in element numbering"), fatal("Error in element numbering")},
        {"prescribed displacement on node 9", changed([](auto& s) { s.essentials = "1 1 UX 0\n2 1 UY 0\n3 9 UX 0"; }).text(),
         fatal("Error in reading essential BCs"), kNormal},
        {"point load on node 0", changed([](auto& s) { s.points = "1 0 FX 5.0\n2 5 FX 5.0"; }).text(),
         fatal("Error in reading point BCs"), kNormal},
        {"edge pressure on node 2147483647", changed([](auto& s) { s.naturals = "1 3 4 2147483647 -2.5"; }).text(),
         fatal("Error in reading natural BCs"), kNormal},
        // Numbers that are not finite, and results that overflow.
        {"nan coordinate", changed([](auto& s) { s.nodes.replace(s.nodes.find("0.5 0.0"), 3, "nan"); }).text(),
         fatal("Invalid real number \"nan\" in node records (node 2)."),
         fatal("Invalid real number \"nan\" in node records (node 2).")},
        {"infinite modulus", changed([](auto& s) { s.materials.replace(2, 5, "inf"); }).text(),
         fatal("Invalid real number \"inf\" in material records (material 1)."),
         fatal("Invalid real number \"inf\" in material records (material 1).")},
        {"pressure beyond the largest double", changed([](auto& s) { s.naturals = "1 3 4 5 -1e999"; }).text(),
         fatal("Invalid real number \"-1e999\" in natural BC records (record 1)."), kNormal},
        {"pressure whose stresses overflow", changed([](auto& s) { s.naturals = "1 3 4 5 -1e308"; }).text(),
         fatal("The results at node 1 are too large to be written: they are not finite numbers."), kNormal},
        {"all nodes at one point",
         changed([](auto& s) { s.nodes = "1 0 0\n2 0 0\n3 0 0\n4 0 0\n5 0 0\n6 0 0\n7 0 0\n8 0 0"; }).text(),
         fatal("Element 1 is distorted or its nodes are not listed anticlockwise (Jacobian not positive)."),
         kNormal},
        // Over-long lines, tokens and words.
        {"title line of a megabyte", changed([](auto& s) { s.title = std::string(1 << 20, 'T'); }).text(), kNormal,
         kNormal},
        {"coordinate of 100000 digits",
         changed([](auto& s) { s.nodes.replace(s.nodes.find("0.5 0.0"), 3, std::string(100000, '9')); }).text(),
         fatal("Invalid real number \"999999999999999999999999...\" in node records (node 2)."),
         fatal("Invalid real number \"999999999999999999999999...\" in node records (node 2).")},
        {"direction word of 5000 characters",
         changed([](auto& s) { s.essentials = "1 1 " + std::string(5000, 'U') + " 0\n2 1 UY 0\n3 7 UX 0"; }).text(),
         fatal("Direction word \"UUUUUUUUUUUUUUUUUUUUUUUU...\" is longer than three characters in essential BC "
               "records (record 1)."),
         kNormal},
        // The analysis-data section after the last record: talmerion never
        // reads it.
        {"analysis data of every kind of record",
         m.text() + "*ANALYSIS-DATA 1\nKIND PLANE-STRAIN\nTHICKNESS 1 2\nDENSITY 1 7.8\nEXPANSION 1 1e-5\n"
                    "ACCELERATION 0 -9.81\nROTATION 2 0 0\nTEMPERATURE 10\nNODE-TEMPERATURE 5 20\n"
                    "TRACTION 3 4 5 NT 1 0.5 1 0.5 1 0.5\n*END\n",
         kNormal, kNormal},
        {"analysis data of version 2", m.text() + "*ANALYSIS-DATA 2\n*END\n",
         fatal("Unsupported analysis-data version 2."), kNormal},
        {"analysis data without *END", m.text() + "*ANALYSIS-DATA 1\nKIND PLANE-STRAIN\n",
         fatal("The analysis data ends without *END."), kNormal},
        {"unknown keyword in the analysis data", m.text() + "*ANALYSIS-DATA 1\nFOO 1 2\n*END\n",
         fatal("Unknown keyword \"FOO\" in the analysis data."), kNormal},
        {"binary bytes in the analysis data", m.text() + "*ANALYSIS-DATA 1\n" + binary,
         fatal("Unknown keyword \"\\x7FELF\\x02\\x01\\x01\\x00\\x00\\x00\" in the analysis data."), kNormal},
        {"negative thickness", m.text() + "*ANALYSIS-DATA 1\nTHICKNESS 1 -0.5\n*END\n",
         fatal("Thickness must be positive (material 1)."), kNormal},
        {"infinite density", m.text() + "*ANALYSIS-DATA 1\nDENSITY 1 inf\n*END\n",
         fatal("Invalid real number \"inf\" in the DENSITY record of the analysis data."), kNormal},
        {"traction on no element's edge", m.text() + "*ANALYSIS-DATA 1\nTRACTION 1 5 3 XY 0 0 0 0 0 0\n*END\n",
         fatal("TRACTION edge 1 5 3 is not an edge of any element."), kNormal},
        {"traction whose stresses overflow",
         m.text() + "*ANALYSIS-DATA 1\nTRACTION 3 4 5 XY 1e308 0 1e308 0 1e308 0\n*END\n",
         fatal("The results at node 1 are too large to be written: they are not finite numbers."), kNormal},
        {"body force that overflows the load vector",
         m.text() + "*ANALYSIS-DATA 1\nDENSITY 1 1e300\nACCELERATION 1e300 0\n*END\n",
         fatal("The load vector overflows: the loads, or the prescribed displacements times the stiffness, are too "
               "large to be finite numbers."),
         kNormal},
        // Not fatal: the record is reported and dropped, and the run goes on.
        {"unknown direction word", changed([](auto& s) { s.points = "1 3 FX 5.0\n2 5 fx 5.0"; }).text(),
         reported("Error in setting point BC's"), kNormal},
    };
}

// Each TEST_F gets its own scratch directory, but every run inside one test shares it, so each run
// overwrites model.txt and the listed outputs first.
class BadModelFiles : public hardening::ScratchDirectoryTest {
protected:
    // Runs the program on `text` as model.txt, named at the prompt or on the
    // command line, in a directory whose output files hold what an earlier
    // run left.
    hardening::BoundedRun runOn(const std::string& program, const std::string& text, Naming naming,
                                const std::vector<std::string>& outputs)
    {
        // The temporary stream is destroyed, and so flushed and closed, at the end of this
        // statement, before the program is started.
        std::ofstream(dir_ / "model.txt", std::ios::binary) << text;
        // Each output file named by the caller is seeded with stale text, so the checks can tell a
        // file the program emptied from one it never touched.
        for (const std::string& name : outputs)
            std::ofstream(dir_ / name, std::ios::binary) << kStale;
        // At the prompt the name arrives on standard input with its line end and there are no
        // arguments.
        if (naming == Naming::Prompt)
            return hardening::runBounded(program, {}, "model.txt\n", dir_, kTimeLimit);
        // On the command line standard input is empty, so a program that prompts anyway reads the
        // end of input.
        return hardening::runBounded(program, {"model.txt"}, "", dir_, kTimeLimit);
    }

    // Reads an output of the latest run; an absent file reads as "".
    std::string output(const std::string& name) const { return readAll(dir_ / name); }
};

// How a run ended, in one line for the failure messages.
std::string ending(const hardening::BoundedRun& run)
{
    // A timeout takes precedence over the signal and status fields.
    if (run.timedOut)
        return "timed out";
    // A signal is named with its number, so it can never equal the expected "status N" text.
    if (run.signal != 0)
        return "signal " + std::to_string(run.signal);
    return "status " + std::to_string(run.status);
}

// A run of varnoki that ends normally closes with its equilibrium line, on
// a line of its own after a message; talmerion has none.
void expectEnding(const hardening::BoundedRun& run, Naming naming, const Outcome& expected, const std::string& what,
                  bool equilibriumLine = false)
{
    // Comparing the whole ending, not the status alone, makes a timeout or a signal appear as
    // itself in the failure message.
    EXPECT_EQ(ending(run), "status " + std::to_string(expected.status)) << what;
    // The expected console is the prompt, when there is one, followed by the message.
    std::string console = (naming == Naming::Prompt ? kPrompt : "") + expected.message;
    // Only varnoki runs with status 0 end with the equilibrium line, including runs whose fault is
    // reported and then dropped.
    if (equilibriumLine && expected.status == 0) {
        // Matches the reactions and applied loads as numbers with signs, points and exponents,
        // optionally followed by an estimated-error line that holds a percentage or "below 0.01";
        // being static, it is compiled once for all the runs.
        static const std::regex line("Reactions: FX = [-0-9.E+]+, FY = [-0-9.E+]+; applied: FX = [-0-9.E+]+, FY = "
                                     "[-0-9.E+]+\n(Estimated error: ([0-9.E+-]+|below 0\\.01) % \\(energy norm\\)\n)?");
        // A message is followed by a line end so that the equilibrium line starts on a line of its
        // own; a normal run has no message and adds nothing.
        if (!expected.message.empty())
            console += '\n';
        // The console must be strictly longer than the expected prefix, start with it, and have a
        // remainder that the pattern matches in full, so text before, between or after the lines
        // fails. For example, "Error in setting point BC's\n" after the prompt must be followed
        // directly by the Reactions line.
        const bool ends = run.console.size() > console.size() && run.console.compare(0, console.size(), console) == 0 &&
                          std::regex_match(run.console.substr(console.size()), line);
        EXPECT_TRUE(ends) << what << ": " << run.console;
    } else {
        // Without an equilibrium line the console must equal the expectation exactly, with nothing
        // added.
        EXPECT_EQ(run.console, console) << what;
    }
    // The error output must be empty for every outcome, normal ones included.
    EXPECT_EQ(run.errors, "") << what;
}

std::string describe(const BadModel& c, Naming naming)
{
    return std::string(c.what) + (naming == Naming::Prompt ? " (named at the prompt)" : " (named on the command line)");
}

// For each bad model, checks varnoki's console and exit status and that neither output file can
// pass for the result of a failed run.
TEST_F(BadModelFiles, VarnokiEndsWithOneMessageAndNoContourFileThatPassesForAResult)
{
    for (const BadModel& c : catalogue()) {
        for (Naming naming : {Naming::Prompt, Naming::CommandLine}) {
            const std::string what = describe(c, naming);
            // Seeds both varnoki outputs with stale text before the run.
            const auto run = runOn(VARNOKI_PATH, c.text, naming, {"finite.out", "finite.con"});
            expectEnding(run, naming, c.varnoki, what, true);
            const std::string report = output("finite.out");
            const std::string contour = output("finite.con");
            // Status 0 covers both the normal and the reported outcomes, so a dropped record must
            // still leave complete results.
            if (c.varnoki.status == 0) {
                EXPECT_NE(report.find(kEndOfResults), std::string::npos) << what;
                // An rfind starting at 0 can match only at the start, so this is a starts-with
                // test for the contour header.
                EXPECT_EQ(contour.rfind("%1%\n5 8 1\n", 0), 0u) << what;
            } else {
                // Both files are emptied when the model opens; a fatal stop
                // leaves the contour file empty and the report without results.
                EXPECT_EQ(report.find(kEndOfResults), std::string::npos) << what;
                // Text from an earlier run must be gone, which shows the report was truncated,
                // even if it holds some output from this run.
                EXPECT_EQ(report.find(kStale), std::string::npos) << what;
                // The contour file must be completely empty, not merely lacking results.
                EXPECT_EQ(contour, "") << what;
            }
        }
    }
}

// For each bad model, checks talmerion's console and exit status and that neither of its output
// files can pass for the result of a failed run.
TEST_F(BadModelFiles, TalmerionEndsWithOneMessageAndNoMeshFileThatPassesForAResult)
{
    for (const BadModel& c : catalogue()) {
        for (Naming naming : {Naming::Prompt, Naming::CommandLine}) {
            const std::string what = describe(c, naming);
            const auto run = runOn(TALMERION_PATH, c.text, naming, {"finite.out", "MeshData.con"});
            // No equilibrium line is expected, so the console is compared exactly.
            expectEnding(run, naming, c.talmerion, what);
            const std::string report = output("finite.out");
            const std::string mesh = output("MeshData.con");
            if (c.talmerion.status == 0) {
                EXPECT_NE(report.find("Nodal Data"), std::string::npos) << what;
                // Starts-with test for the mesh header, done the same way as for the contour file.
                EXPECT_EQ(mesh.rfind("%1%\n1 8 1\nDUM\n", 0), 0u) << what;
            } else {
                // Every fault of talmerion comes while reading, before either
                // file is written.
                EXPECT_EQ(report, "") << what;
                // Both files must be empty, so the seeded stale text must have been removed as
                // well.
                EXPECT_EQ(mesh, "") << what;
            }
        }
    }
}

// Names that open no model file. At the prompt it says so and asks again,
// and the end of the console input then ends the run quietly; named on the
// command line the run ends with the message. No output file is made.
TEST_F(BadModelFiles, NamesThatAreNoModelFileAreRefused)
{
    // Makes "folder" and "folder/" name an existing directory rather than a missing file.
    std::filesystem::create_directory(dir_ / "folder");
    const struct {
        const char* what;
        std::string name;
    } cases[] = {
        {"a directory", "folder"},
        {"a directory with a trailing slash", "folder/"},
        {"a missing file", "missing.txt"},
        {"a name of 5000 characters", std::string(5000, 'n')},
        {"a path through a missing directory", "nowhere/model.txt"},
        // An endless line without a line end: read as a title, it would grow
        // without limit.
        {"a device", "/dev/zero"},
    };
    // Every name is tried against both programs, in both ways of naming.
    for (const char* program : {VARNOKI_PATH, TALMERION_PATH}) {
        for (const auto& c : cases) {
            const std::string what = std::string(program) + ": " + c.what;
            // One name followed by the end of input: the program refuses the name, prompts again,
            // reads nothing and exits with 0.
            const auto prompted = hardening::runBounded(program, {}, c.name + "\n", dir_, kTimeLimit);
            EXPECT_EQ(ending(prompted), "status 0") << what;
            // Exactly two prompts with the message between them, which shows the second prompt
            // ended the run quietly.
            EXPECT_EQ(prompted.console, kPrompt + "No such file.\n" + kPrompt) << what;
            EXPECT_EQ(prompted.errors, "") << what;
            // The same name given as an argument, with standard input empty.
            const auto named = hardening::runBounded(program, {c.name}, "", dir_, kTimeLimit);
            EXPECT_EQ(ending(named), "status 1") << what;
            // The console must hold only the message, with no prompt and no line end.
            EXPECT_EQ(named.console, "No such file.") << what;
            EXPECT_EQ(named.errors, "") << what;
            // The check comes after both runs; nothing removes files between cases, so an output
            // made by any earlier case would also fail every case that follows.
            for (const char* file : {"finite.out", "finite.con", "MeshData.con"})
                EXPECT_FALSE(std::filesystem::exists(dir_ / file)) << what;
        }
    }
}

// An output file's name taken by a directory: the run ends before anything
// is analysed, and the other output file holds nothing.
TEST_F(BadModelFiles, OutputNamesTakenByDirectoriesEndTheRun)
{
    const struct {
        const char* program;
        const char* taken;
        const char* other;
    } cases[] = {
        {VARNOKI_PATH, "finite.out", "finite.con"},
        {VARNOKI_PATH, "finite.con", "finite.out"},
        {TALMERION_PATH, "finite.out", "MeshData.con"},
        {TALMERION_PATH, "MeshData.con", "finite.out"},
    };
    // The valid model is written once, and every case below uses it.
    std::ofstream(dir_ / "model.txt", std::ios::binary) << ModelSections().text();
    for (const auto& c : cases) {
        const std::string what = std::string(c.program) + ": " + c.taken;
        // Both names are cleared before each case so that the directory made by an earlier case is
        // gone. For example, the second varnoki case takes finite.con, so the finite.out directory
        // left by the first case must be removed.
        for (const char* name : {c.taken, c.other})
            std::filesystem::remove_all(dir_ / name);
        // A directory now holds the output name, so the program cannot create a file there.
        std::filesystem::create_directory(dir_ / c.taken);
        const auto run = hardening::runBounded(c.program, {"model.txt"}, "", dir_, kTimeLimit);
        EXPECT_EQ(ending(run), "status 1") << what;
        // The console must be exactly "Cannot create " followed by the taken name and a full stop.
        EXPECT_EQ(run.console, std::string("Cannot create ") + c.taken + ".") << what;
        EXPECT_EQ(run.errors, "") << what;
        // The directory must still be there after the run, neither removed nor replaced.
        EXPECT_TRUE(std::filesystem::is_directory(dir_ / c.taken)) << what;
        // Reads as "" whether the other output is absent or empty, so either result is accepted.
        EXPECT_EQ(output(c.other), "") << what;
    }
}

} // namespace
