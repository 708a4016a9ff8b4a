/*
 * Runs the varnoki program in a per-test folder and checks its exit status, console, standard
 * error and written files for each way of naming the model, the output folder, the solver and the
 * VTU file. Most tests loop over a table of cases and clear the outputs before each run, so that a
 * file left by an earlier case cannot make a later one pass. Expected report and contour text come
 * from stored data files or from solvertest::runFiles run in-process on the same model text, and
 * are compared byte for byte. The last test calls cli::CommandLine::parse directly, with no
 * process.
 */
#include <gtest/gtest.h>

#include <sched.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "Blas.h"
#include "analysis_run.h"
#include "commandline.h"
#include "modelgen.h"
#include "printed_numbers.h"
#include "program_run.h"

namespace {

using solvertest::dataFile;
using solvertest::readFile;
using solvertest::writeFile;
using Arguments = std::vector<std::string>;

// The prompt has no line end, so a run that reads its model name from the input shows exactly this
// text on the console before anything else.
const std::string kPrompt = "Enter file name (Cntrl Z to end)\n: ";

// Builds the two lines expected on standard error for a usage error: the message, then the pointer
// to --help.
std::string usageError(const std::string& error)
{
    return "varnoki: " + error + "\nTry 'varnoki --help' for more information.\n";
}

class CommandLineRun : public solvertest::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // Every test starts from the same model, plate.txt, whose expected outputs are the
        // plate_tension data files.
        writeFile(path("plate.txt"), dataFile("plate_tension.txt"));
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
    // Called before each case so that each finite.out and finite.con a case reads back was written
    // by that case's own run.
    void removeOutputs()
    {
        std::filesystem::remove(path("finite.out"));
        std::filesystem::remove(path("finite.con"));
    }
};

TEST_F(CommandLineRun, NamedModelRunsWithoutThePromptAndWritesTheSameFiles)
{
    // Each of these forms must name plate.txt as the model, so no prompt appears and the files
    // match the stored ones; "--" ends the options and "--output-dir=." is the working folder
    // itself.
    const Arguments cases[] = {
        {"plate.txt"},
        {"--solver", "dense", "plate.txt"},
        {"-sauto", "plate.txt"},
        {"--", "plate.txt"},
        {"--output-dir=.", "plate.txt"},
    };
    for (const auto& arguments : cases) {
        removeOutputs();
        const auto result = run("", arguments);
        EXPECT_EQ(result.status, 0) << arguments.front();
        // Apart from what withoutEquilibriumLine takes out, the console must be empty, because no
        // prompt is shown when the model is named.
        EXPECT_EQ(solvertest::withoutEquilibriumLine(result.console), "") << arguments.front();
        EXPECT_EQ(result.errors, "") << arguments.front();
        EXPECT_EQ(readFile(path("finite.out")), dataFile("plate_tension.out")) << arguments.front();
        EXPECT_EQ(readFile(path("finite.con")), dataFile("plate_tension.con")) << arguments.front();
    }
}

TEST_F(CommandLineRun, OutputFolderTakesBothFiles)
{
    std::filesystem::create_directory(path("out"));
    const struct {
        Arguments arguments;
        std::string input;
        std::string console;
    } cases[] = {
        {{"-o", "out", "plate.txt"}, "", ""},
        {{"--output-dir", "out", "plate.txt"}, "", ""},
        {{"-oout", "plate.txt"}, "", ""},
        {{"--output-dir=out"}, "plate.txt\n", kPrompt}, // the prompt, then the folder
    };
    for (const auto& c : cases) {
        // The folder is emptied and made again for each case, so files left by the previous case
        // cannot satisfy the checks.
        std::filesystem::remove_all(path("out"));
        std::filesystem::create_directory(path("out"));
        const auto result = run(c.input, c.arguments);
        EXPECT_EQ(result.status, 0) << c.arguments.front();
        // The last case names no model, so the prompt is printed and plate.txt is read from the
        // input; the other cases expect an empty console.
        EXPECT_EQ(solvertest::withoutEquilibriumLine(result.console), c.console) << c.arguments.front();
        EXPECT_EQ(readFile(path("out/finite.out")), dataFile("plate_tension.out")) << c.arguments.front();
        EXPECT_EQ(readFile(path("out/finite.con")), dataFile("plate_tension.con")) << c.arguments.front();
        // With an output folder, nothing may land in the working folder.
        EXPECT_FALSE(exists("finite.out") || exists("finite.con")) << c.arguments.front();
    }
}

TEST_F(CommandLineRun, FaultsOfTheRunEndWithStatusOne)
{
    std::filesystem::create_directory(path("folder"));
    std::filesystem::create_directory(path("blocked"));
    // A directory called finite.out blocks the report file, so the run must fail when it creates
    // it.
    std::filesystem::create_directory(path("blocked/finite.out")); // no file can take its place
    const struct {
        Arguments arguments;
        std::string console;
    } cases[] = {
        {{"missing.txt"}, "No such file."},
        {{"folder"}, "No such file."},
        {{"-o", "nowhere", "plate.txt"}, "No such output folder: nowhere"},
        {{"-o", "plate.txt", "missing.txt"}, "No such output folder: plate.txt"},
        {{"-o", "blocked", "plate.txt"}, "Cannot create blocked/finite.out."},
    };
    for (const auto& c : cases) {
        // The input holds a model name, so any case that fell back to the prompt would put the
        // prompt on the console and fail the exact comparison.
        const auto result = run("plate.txt\n", c.arguments);
        EXPECT_EQ(result.status, 1) << c.console;
        EXPECT_EQ(result.console, c.console);
        EXPECT_EQ(result.errors, "") << c.console;
        // No case may leave partial outputs in the working folder.
        EXPECT_FALSE(exists("finite.out") || exists("finite.con")) << c.console;
    }
}

TEST_F(CommandLineRun, LostWritesAreAFault)
{
    std::filesystem::create_directory(path("out"));
    // On Linux, /dev/full opens for writing but each write fails with "no space", so finite.con
    // opens and then loses its data; the run must report this and end with status 1.
    std::filesystem::create_symlink("/dev/full", path("out/finite.con"));
    const auto result = run("", {"-o", "out", "plate.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.console, "Cannot write out/finite.con.");
}

// A model of more than 50,000 nodes ends without taking itself apart: every
// file and the console must still be complete, the prompt (which has no line
// end) included.
TEST_F(CommandLineRun, LargeModelEndsWithEveryFileAndTheConsoleComplete)
{
    const std::string text = modelgen::toText(modelgen::cantilever(320, 52, 320.0, 52.0, 2.1e5, 0.3, 1.0));
    writeFile(path("large.txt"), text);
    // The expected report and contour text are produced in-process from the same model text; the
    // subprocess below must match them exactly.
    const solvertest::RunFiles expected = solvertest::runFiles(text, feSolverKind::Auto);
    ASSERT_EQ(expected.fatal, "");
    const auto result = run("large.txt\n", {"--vtu"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(solvertest::withoutEquilibriumLine(result.console), kPrompt);
    // Besides the prompt, the console must hold the text that withoutEquilibriumLine removes, so
    // that text too survives the end of a large run.
    EXPECT_NE(result.console, kPrompt);
    EXPECT_EQ(result.errors, "");
    // The node count confirms the model really exceeds 50,000 nodes.
    EXPECT_NE(expected.report.find("     Nodes = 50665 "), std::string::npos);
    // EXPECT_TRUE on == keeps gtest from printing both multi-megabyte strings if they differ.
    EXPECT_TRUE(readFile(path("finite.out")) == expected.report);
    EXPECT_TRUE(readFile(path("finite.con")) == expected.contour);
    const std::string vtu = readFile(path("finite.vtu"));
    // The VTU file must end with its closing tag and line end, showing it was written out to the
    // last byte.
    EXPECT_EQ(vtu.substr(vtu.size() - 11), "</VTKFile>\n");
}

// A model large enough to be factorized in two halves at once, on more than
// one BLAS thread for the separator: the same files to the byte whatever
// the thread settings of the environment, and on one core as on two.
TEST_F(CommandLineRun, TheSameFilesWhateverTheThreadSettingsAndCores)
{
    const std::string text = modelgen::toText(modelgen::cantilever(300, 60, 15.0, 3.0, 2.1e5, 0.3, 1.0));
    writeFile(path("large.txt"), text);
    // One of the cores this process may run on.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // sched_getaffinity with pid 0 reads the mask of this process; the loop below takes the lowest
    // core in it, and taskset -c then pins the run to that one core.
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int core = 0;
    while (core < CPU_SETSIZE && !CPU_ISSET(core, &allowed))
        ++core;
    const std::string oneCore = "taskset -c " + std::to_string(core) + " ";
    const struct {
        const char* what;
        std::vector<std::string> environment;
        std::string shellSetup;
    } cases[] = {
        {"the default", {}, ""},
        {"OMP_NUM_THREADS=4", {"OMP_NUM_THREADS=4"}, ""},
        {"OMP_NUM_THREADS=2", {"OMP_NUM_THREADS=2"}, ""},
        {"OPENBLAS_NUM_THREADS=2", {"OPENBLAS_NUM_THREADS=2"}, ""},
        {"every count 1", {"OMP_NUM_THREADS=1", "OPENBLAS_NUM_THREADS=1", "GOTO_NUM_THREADS=1"}, ""},
        {"one core", {}, oneCore},
    };
    // Empty until the first case has run; that case's files then become the reference for every
    // later case.
    std::string report;
    std::string contour;
    for (const auto& c : cases) {
        removeOutputs();
        // shellSetup is taken per case, so only the "one core" case runs under taskset and the
        // others start with an empty prefix.
        shellSetup = c.shellSetup;
        const auto result = run("", {"-q", "large.txt"}, c.environment);
        // ASSERT stops the test at the first failed run, since comparing files from a failed run
        // would only add noise.
        ASSERT_EQ(result.status, 0) << c.what << result.console << result.errors;
        if (report.empty()) {
            report = readFile(path("finite.out"));
            contour = readFile(path("finite.con"));
            // A check on the reference report itself, so that a wrong reference does not let every
            // later case pass.
            ASSERT_NE(report.find("Equations = 1"), std::string::npos);
            continue;
        }
        EXPECT_TRUE(readFile(path("finite.out")) == report) << c.what;
        EXPECT_TRUE(readFile(path("finite.con")) == contour) << c.what;
    }
}

// Where the BLAS runs kernels below what the processor allows (here asked
// for through OpenBLAS's own variable), a run of the sparse path says so on
// one line of standard error; the dense path, which uses no BLAS, does not.
TEST_F(CommandLineRun, SlowBlasKernelsAreToldOnce)
{
    // An empty name means the generic kernels are already the best this processor can run, so the
    // forced kernels would not be slower and no warning is expected.
    const std::string best = sparse::blas::bestKernel(sparse::blas::thisProcessor());
    if (best.empty())
        GTEST_SKIP() << "a processor without AVX: the generic kernels are its best";
    writeFile(path("strip.txt"), modelgen::toText(modelgen::cantilever(100, 10, 10.0, 1.0, 2.1e5, 0.3, 1.0)));
    // The warning names the kernels in use and the best ones for this processor, so it is built
    // from bestKernel's result.
    const std::string warning =
        "varnoki: the BLAS runs its Prescott kernels, below what this processor allows (" + best +
        "); large models solve several times slower\n";
    const struct {
        const char* what;
        Arguments arguments;
        std::vector<std::string> environment;
        std::string errors;
    } cases[] = {
        {"sparse, generic kernels", {"strip.txt"}, {"OPENBLAS_CORETYPE=Prescott"}, warning},
        {"dense, generic kernels", {"plate.txt"}, {"OPENBLAS_CORETYPE=Prescott"}, ""},
        {"sparse, the processor's own kernels", {"strip.txt"}, {}, ""},
    };
    for (const auto& c : cases) {
        removeOutputs();
        const auto result = run("", c.arguments, c.environment);
        EXPECT_EQ(result.status, 0) << c.what;
        // Standard error must hold the warning exactly once or not at all.
        EXPECT_EQ(result.errors, c.errors) << c.what;
    }
}

// finite.vtu on request, from the option or the environment, at the prompt
// too; the same bytes each time, and the report and contour file unchanged.
// (What the VTU file holds is read back by VTK in tests/results.)
TEST_F(CommandLineRun, VtuFileOnRequest)
{
    std::filesystem::create_directory(path("out"));
    const struct {
        const char* what;
        Arguments arguments;
        std::vector<std::string> environment;
        std::string input;
        // Case order matters: the first case that writes a VTU file sets the bytes every later one
        // must equal, and --vtu must win over VARNOKI_VTU=0.
        const char* vtu; // where it must appear, or nullptr for nowhere
    } cases[] = {
        {"--vtu", {"--vtu", "plate.txt"}, {}, "", "finite.vtu"},
        {"VARNOKI_VTU=1", {"plate.txt"}, {"VARNOKI_VTU=1"}, "", "finite.vtu"},
        {"VARNOKI_VTU=1 at the prompt", {}, {"VARNOKI_VTU=1"}, "plate.txt\n", "finite.vtu"},
        {"--vtu before VARNOKI_VTU=0", {"--vtu", "plate.txt"}, {"VARNOKI_VTU=0"}, "", "finite.vtu"},
        {"into the output folder", {"-o", "out", "--vtu", "plate.txt"}, {}, "", "out/finite.vtu"},
        {"VARNOKI_VTU=0", {"plate.txt"}, {"VARNOKI_VTU=0"}, "", nullptr},
        {"VARNOKI_VTU empty", {"plate.txt"}, {"VARNOKI_VTU="}, "", nullptr},
        {"not asked for", {"plate.txt"}, {}, "", nullptr},
    };
    std::string first;
    for (const auto& c : cases) {
        // Both possible VTU places are cleared, so a file left by an earlier case cannot satisfy a
        // later one or break the "nowhere" checks.
        for (const char* name : {"finite.vtu", "out/finite.vtu"})
            std::filesystem::remove(path(name));
        removeOutputs();
        const auto result = run(c.input, c.arguments, c.environment);
        EXPECT_EQ(result.status, 0) << c.what;
        EXPECT_EQ(solvertest::withoutEquilibriumLine(result.console), c.input.empty() ? "" : kPrompt) << c.what;
        // rfind with position 0 is a starts-with test: the report and contour files are looked for
        // in out/ only when the VTU file is expected there.
        const std::string folder = c.vtu && std::string(c.vtu).rfind("out/", 0) == 0 ? "out/" : "";
        EXPECT_EQ(readFile(path(folder + "finite.out")), dataFile("plate_tension.out")) << c.what;
        EXPECT_EQ(readFile(path(folder + "finite.con")), dataFile("plate_tension.con")) << c.what;
        // A leftover .part file would show the VTU file was not completed and moved into place.
        EXPECT_FALSE(exists("finite.vtu.part") || exists("out/finite.vtu.part")) << c.what;
        if (!c.vtu) {
            EXPECT_FALSE(exists("finite.vtu") || exists("out/finite.vtu")) << c.what;
            continue;
        }
        const std::string vtu = readFile(path(c.vtu));
        // Only the start of the file is checked here; the tag must come right after the XML
        // declaration.
        EXPECT_EQ(vtu.rfind("<?xml version=\"1.0\"?>\n<VTKFile type=\"UnstructuredGrid\" version=\"1.0\"", 0), 0u)
            << c.what;
        if (first.empty())
            first = vtu;
        // Every case that writes a VTU file must produce the same bytes as the first one, wherever
        // the request came from.
        EXPECT_TRUE(vtu == first) << c.what;
    }
}

TEST_F(CommandLineRun, UsageErrorsEndWithStatusTwoAndTouchNoFile)
{
    const struct {
        Arguments arguments;
        std::vector<std::string> environment;
        std::string errors;
    } cases[] = {
        {{"--bogus"}, {}, usageError("unknown option '--bogus'")},
        {{"-x", "plate.txt"}, {}, usageError("unknown option '-x'")},
        {{"--solver", "fast", "plate.txt"}, {}, usageError("unknown solver 'fast' in --solver (dense, sparse or auto)")},
        {{"plate.txt", "other.txt"}, {}, usageError("unexpected argument 'other.txt'")},
        {{"plate.txt", "-o"}, {}, usageError("option '-o' needs a value (DIR)")},
        {{"--help=yes"}, {}, usageError("option '--help' takes no value")},
        {{}, {"VARNOKI_SOLVER=Sparse"}, usageError("unknown solver 'Sparse' in VARNOKI_SOLVER (dense, sparse or auto)")},
        {{"--vtu=yes", "plate.txt"}, {}, usageError("option '--vtu' takes no value")},
        {{}, {"VARNOKI_VTU=yes"}, usageError("unknown value 'yes' in VARNOKI_VTU (1 or 0)")},
        {{"plate.txt", "--summary"}, {}, usageError("option '--summary' needs a value (FILE)")},
        {{"--summary=", "plate.txt"}, {}, usageError("option '--summary' needs a file name")},
        // A summary never takes the place of the model or of a file the run writes.
        {{"--summary", "plate.txt", "plate.txt"}, {}, usageError("option '--summary' names plate.txt, a file the run reads or writes")},
        {{"--summary", "./finite.out", "plate.txt"}, {}, usageError("option '--summary' names ./finite.out, a file the run reads or writes")},
        {{"-o", "out", "--summary", "out/../out/finite.vtu", "plate.txt"}, {}, usageError("option '--summary' names out/../out/finite.vtu, a file the run reads or writes")},
    };
    for (const auto& c : cases) {
        const auto result = run("plate.txt\n", c.arguments, c.environment);
        EXPECT_EQ(result.status, 2) << c.errors;
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_EQ(result.console, "") << c.errors;
        EXPECT_FALSE(exists("finite.out") || exists("finite.con")) << c.errors;
    }
}

TEST_F(CommandLineRun, HelpAndVersion)
{
    // --help must also win when a model is named, and then no analysis may run, which the missing
    // finite.out confirms.
    for (const Arguments& arguments : {Arguments{"--help"}, Arguments{"-h"}, Arguments{"plate.txt", "--help"}}) {
        const auto result = run("", arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.errors, "");
        EXPECT_EQ(result.console.rfind("Usage: varnoki [OPTION]... [MODEL]\n", 0), 0u);
        for (const char* documented : {"-o, --output-dir DIR", "-s, --solver KIND", "dense", "sparse", "auto",
                                       "VARNOKI_SOLVER", "--vtu", "finite.vtu", "VARNOKI_VTU", "--summary FILE", "-h, --help",
                                       "-V, --version", "Exit status"})
            EXPECT_NE(result.console.find(documented), std::string::npos) << documented;
        EXPECT_FALSE(exists("finite.out"));
    }
    for (const Arguments& arguments : {Arguments{"--version"}, Arguments{"-V"}}) {
        const auto result = run("", arguments);
        EXPECT_EQ(result.status, 0);
        // The version, then the BLAS and the kernels it runs.
        const std::string first = std::string("varnoki ") + TOOLSET_VERSION + "\n";
        EXPECT_EQ(result.console.substr(0, first.size()), first);
        EXPECT_TRUE(std::regex_match(result.console.substr(first.size()),
                                     std::regex("BLAS: OpenBLAS [0-9.]+, kernel [A-Za-z0-9_]+\n")))
            << result.console;
    }
}

// A strip of 16,320 equations under a 1 GB address-space limit: its
// dense matrix (2 GB) is refused up front, the sparse path needs little.
TEST_F(CommandLineRun, SolverChoiceFromTheOptionOrTheEnvironment)
{
#ifdef __SANITIZE_ADDRESS__
    // The skip sits at the top, because under an address-space limit a sanitized run would fail
    // for reasons of its own.
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
    writeFile(path("strip.txt"), modelgen::toText(modelgen::cantilever(480, 5, 384.0, 1.0, 2.1e5, 0.3, 1.0)));
    // ulimit -v counts in kilobytes, so 1000000 caps the run's address space near 1 GB, below the
    // dense matrix's size.
    shellSetup = "ulimit -v 1000000; ";
    const std::string refused =
        "Not enough memory for the dense stiffness matrix of 16320 equations (2033 MB); the sparse solver needs far "
        "less.";
    const std::string oneThread = "OPENBLAS_NUM_THREADS=1";
    const struct {
        const char* what;
        std::string input;
        Arguments arguments;
        std::vector<std::string> environment;
        std::string console;
    } cases[] = {
        {"auto by default", "", {"strip.txt"}, {oneThread}, ""},
        {"--solver dense", "", {"--solver", "dense", "strip.txt"}, {oneThread}, refused},
        {"the environment", "", {"strip.txt"}, {oneThread, "VARNOKI_SOLVER=dense"}, refused},
        {"the option before the environment", "", {"-s", "auto", "strip.txt"}, {oneThread, "VARNOKI_SOLVER=dense"}, ""},
        {"the environment at the prompt", "strip.txt\n", {}, {oneThread, "VARNOKI_SOLVER=dense"}, kPrompt + refused},
        {"sparse at the prompt", "strip.txt\n", {}, {oneThread, "VARNOKI_SOLVER=sparse"}, kPrompt},
    };
    for (const auto& c : cases) {
        removeOutputs();
        const auto result = run(c.input, c.arguments, c.environment);
        // A case counts as solved when its expected console holds no refusal; a refusal must end
        // with status 1.
        const bool solved = c.console.find(refused) == std::string::npos;
        EXPECT_EQ(solvertest::withoutEquilibriumLine(result.console), c.console) << c.what;
        EXPECT_EQ(result.status, solved ? 0 : 1) << c.what;
        const std::string report = readFile(path("finite.out"));
        // The equation line must be in the report exactly when the model was solved.
        EXPECT_EQ(report.find("     Equations = 16320    Bandwidth = 40\n") != std::string::npos, solved) << c.what;
    }
}

TEST(CommandLine, OptionFormsOperandsAndValues)
{
    // One parser with a value option (-o, --output-dir, taking DIR) and a flag (-q, --quiet)
    // serves every case below.
    cli::CommandLine commandLine("prog", "1.0", "[MODEL]", 1, "", "");
    commandLine.addOption({'o', "output-dir", "DIR", ""});
    commandLine.addOption({'q', "quiet", "", ""});
    using Action = cli::Invocation::Action;
    const struct {
        Arguments arguments;
        Action action;
        std::string operand; // the one operand, if any
        std::string outputDir;
    } cases[] = {
        {{}, Action::Run, "", ""},
        {{"-o", "d", "m"}, Action::Run, "m", "d"},
        {{"-od", "m"}, Action::Run, "m", "d"},
        {{"--output-dir=d", "m"}, Action::Run, "m", "d"},
        {{"--output-dir", "-x", "m"}, Action::Run, "m", "-x"}, // a value may start with a dash
        {{"-o", "a", "-o", "b"}, Action::Run, "", "b"},        // the last one counts
        {{"-"}, Action::Run, "-", ""},                         // a lone dash is an operand
        {{"--", "-o"}, Action::Run, "-o", ""},
        {{"m", "-q"}, Action::Run, "m", ""},                   // options after the operand
        {{"-V", "--help"}, Action::Help, "", ""},
        {{"-q", "-V"}, Action::Version, "", ""},
        {{"-qV"}, Action::UsageError, "", ""},                 // a flag takes no attached value
        {{"--quiet=1"}, Action::UsageError, "", ""},
        {{"--out", "d"}, Action::UsageError, "", ""},          // no abbreviations
        {{"--help", "--bogus"}, Action::UsageError, "", ""},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"prog"};
        // The pointers stay valid for the whole case, because the strings they point into belong
        // to c.arguments, which outlives argv.
        for (const std::string& a : c.arguments)
            argv.push_back(a.c_str());
        const cli::Invocation invocation = commandLine.parse(static_cast<int>(argv.size()), argv.data());
        const std::string what = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(invocation.action, c.action) << what << " " << invocation.error;
        // Operands and values are only defined for a Run; for Help, Version and UsageError only
        // the action is checked.
        if (c.action != Action::Run)
            continue;
        EXPECT_EQ(invocation.operands, c.operand.empty() ? Arguments{} : Arguments{c.operand}) << what;
        EXPECT_EQ(invocation.value("output-dir"), c.outputDir) << what;
    }
}

} // namespace
