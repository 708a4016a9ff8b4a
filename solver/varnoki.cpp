// varnoki: two-dimensional linear elastic stress analysis of one model file.
//
//   varnoki [OPTION]... [MODEL]
//
// Reads the model file MODEL, or asks for its name on the console when none
// is given, and writes the report "finite.out" and the contour data file
// "finite.con" into the current folder or the one given by --output-dir,
// and with --vtu also "finite.vtu" for ParaView and other VTK-based tools.
// With --summary FILE it writes the run's summary as JSON into FILE.
// A run ends with the equilibrium line on the console: the sums of the
// support reactions beside those of the applied loads (not with --quiet).
// A fault ends the run with its message and exit status 1, the files keeping
// what was written up to then; a command line that cannot be understood ends
// it with status 2.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <system_error>

#include "Blas.h"
#include "backgroundtask.h"
#include "commandline.h"
#include "consolerun.h"
#include "fatal.h"
#include "feEcho.h"
#include "feModel.h"
#include "feErrorEstimate.h"
#include "feReactions.h"
#include "feResults.h"
#include "feSolverKind.h"
#include "feSummary.h"
#include "feSystem.h"
#include "outputfile.h"
#include "progressline.h"

namespace {

const char* const kSolverVariable = "VARNOKI_SOLVER";
const char* const kVtuVariable = "VARNOKI_VTU";
const char* const kMemoryFault = "Not enough memory to analyse the model.";

// A run of a model of this many nodes and more ends without taking its
// model, matrices and results apart object by object: once every file is
// closed and the console flushed, the system takes the process's memory
// back at once, instead of freeing millions of objects one by one.
constexpr int kNodesLeftToTheSystem = 50000;

cli::CommandLine varnokiCommandLine()
{
    cli::CommandLine commandLine(
        "varnoki", TOOLSET_VERSION, "[MODEL]", 1,
        "Two-dimensional linear elastic stress analysis of the model file MODEL:\n"
        "writes the report \"finite.out\" and the contour data file \"finite.con\"\n"
        "(with --vtu also \"finite.vtu\").\n"
        "Without MODEL, asks for the model file's name on the console.\n",
        "Environment:\n"
        "  VARNOKI_SOLVER  the solver KIND when --solver is not given\n"
        "  VARNOKI_VTU     1 writes \"finite.vtu\" as --vtu does, 0 (or empty) not;\n"
        "                  read when --vtu is not given\n"
        "\n"
        "Exit status: 0 on success, 1 on a fault in the model or its analysis (the\n"
        "message is written to the console), 2 on a command line not understood.\n");
    commandLine.addOption({'o', "output-dir", "DIR",
                           "write the output files into the folder DIR (which\n"
                           "must exist) instead of the current one"});
    commandLine.addOption({'s', "solver", "KIND",
                           "how to solve the equations: dense (the full matrix\n"
                           "by Gauss-Jordan elimination, for models of up to a\n"
                           "few thousand equations), sparse (sparse Cholesky\n"
                           "factorization, for large models) or auto (the\n"
                           "default: dense up to 2,000 equations, sparse above)"});
    commandLine.addOption({'\0', "vtu", "",
                           "also write \"finite.vtu\", mesh and results as a\n"
                           "VTK XML unstructured grid for ParaView and other\n"
                           "VTK-based tools (displacement vector, nodal and\n"
                           "element-centre stresses, von Mises stress SIGVM,\n"
                           "support reactions, material numbers)"});
    commandLine.addOption({'\0', "summary", "FILE",
                           "write a summary of the run into FILE as JSON:\n"
                           "counts, analysis kind, largest displacement and\n"
                           "stress extremes with their nodes, reaction and\n"
                           "load sums, strain energy, residual, phase times"});
    commandLine.addOption({'q', "quiet", "",
                           "show no progress line (shown on a terminal when a\n"
                           "run takes more than a second) and no closing line\n"
                           "of the reactions' and applied loads' sums"});
    return commandLine;
}

// Standard output passed through, remembering whether the last character
// written ended a line: the closing line goes on a line of its own after a
// message of the model reader, which ends without one.
class LineEndTracker : public std::streambuf {
public:
    explicit LineEndTracker(std::streambuf* target) : target_(target) {}
    bool atLineStart() const { return last_ == '\n'; }

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        last_ = traits_type::to_char_type(c);
        return target_->sputc(last_);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        if (n > 0)
            last_ = s[n - 1];
        return target_->sputn(s, n);
    }
    int sync() override { return target_->pubsync(); }

private:
    std::streambuf* target_;
    char last_ = '\n';
};

// The progress line of this run, erased before a fatal message is written.
progress::ProgressLine* g_progressLine = nullptr;

void eraseProgressLine(const char*, fatal::Stream)
{
    if (g_progressLine)
        g_progressLine->finish();
}

// Size of the model file, 0 when it cannot be told (the console prompt's
// answer is read the same way).
double modelFileSize(const std::vector<std::string>& operands)
{
    std::error_code error;
    const auto size = operands.empty() ? 0 : std::filesystem::file_size(operands.front(), error);
    return error ? 0.0 : static_cast<double>(size);
}

// The solver of --solver, else of the environment, else auto; an unknown
// word turns the invocation into a usage error.
feSolverKind chooseSolver(cli::Invocation& invocation)
{
    feSolverKind kind = feSolverKind::Auto;
    std::string word;
    std::string source;
    if (invocation.has("solver")) {
        word = invocation.value("solver");
        source = "--solver";
    } else if (const char* variable = std::getenv(kSolverVariable)) {
        word = variable;
        source = kSolverVariable;
    } else {
        return kind;
    }
    if (!parseSolverKind(word, kind)) {
        invocation.action = cli::Invocation::Action::UsageError;
        invocation.error = "unknown solver '" + word + "' in " + source + " (dense, sparse or auto)";
    }
    return kind;
}

// Whether to write the VTU file: --vtu, else the environment's 1 or 0; any
// other value turns the invocation into a usage error.
bool chooseVtu(cli::Invocation& invocation)
{
    if (invocation.has("vtu"))
        return true;
    const char* variable = std::getenv(kVtuVariable);
    if (!variable)
        return false;
    const std::string word = variable;
    if (word == "1")
        return true;
    if (word != "0" && !word.empty()) {
        invocation.action = cli::Invocation::Action::UsageError;
        invocation.error = "unknown value '" + word + "' in " + kVtuVariable + " (1 or 0)";
    }
    return false;
}

} // namespace

// Whether two paths name the same file: the same file where both exist
// (also through a link), else the same path once made absolute.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code ec;
    if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec))
        return std::filesystem::equivalent(a, b, ec);
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

// A summary may not take the place of the model it reads or of a file the
// run writes: the JSON would replace the report, say, once the run is done.
std::string summaryPathFault(const cli::Invocation& invocation)
{
    const std::string summary = invocation.value("summary");
    if (summary.empty())
        return "option '--summary' needs a file name";
    std::vector<std::filesystem::path> taken(invocation.operands.begin(), invocation.operands.end());
    const std::filesystem::path folder = invocation.has("output-dir") ? invocation.value("output-dir") : ".";
    for (const char* name : {"finite.out", "finite.con", "finite.vtu"})
        taken.push_back(folder / name);
    for (const auto& path : taken)
        if (sameFile(summary, path))
            return "option '--summary' names " + summary + ", a file the run reads or writes";
    return {};
}

int main(int argc, char** argv)
{
    // First of all: on a processor newer than the BLAS knows, the program
    // starts again on the vector kernels its features allow (see Blas.h).
    sparse::blas::restartOnVectorKernels(argv);
    cli::CommandLine commandLine = varnokiCommandLine();
    commandLine.addVersionLine("BLAS: " + sparse::blas::description());
    cli::Invocation invocation = commandLine.parse(argc, argv);
    const feSolverKind solver =
        invocation.action == cli::Invocation::Action::Run ? chooseSolver(invocation) : feSolverKind::Auto;
    const bool vtu = invocation.action == cli::Invocation::Action::Run && chooseVtu(invocation);
    if (invocation.action == cli::Invocation::Action::Run && invocation.has("summary")) {
        const std::string error = summaryPathFault(invocation);
        if (!error.empty()) {
            invocation.action = cli::Invocation::Action::UsageError;
            invocation.error = error;
        }
    }
    if (const auto status = console::answerWithoutRunning(commandLine, invocation, std::cout, std::cerr))
        return *status;
    console::OutputFolder folder(invocation.value("output-dir"));

    feModel model;
    feSystem system(solver);
    LineEndTracker readerTracker(std::cout.rdbuf());
    std::ostream readerConsole(&readerTracker);
    std::ifstream input;
    // A fatal stop leaves both text files ending after their last complete
    // line and no VTU file at all (see outputfile.h).
    outfile::LineFile report;
    outfile::LineFile contour;
    outfile::ReplacedFile vtuFile;

    if (!console::openModel(invocation.operands, std::cin, std::cout, input))
        return 0;
    folder.lock();
    folder.create(report, "finite.out");
    folder.create(contour, "finite.con");
    if (vtu)
        folder.clear("finite.vtu");
    const bool summary = invocation.has("summary");
    if (summary)
        clearSummary(invocation.value("summary"));

    progress::ProgressLine progressLine("varnoki",
                                        !invocation.has("quiet") && progress::ProgressLine::stderrIsTerminal());
    g_progressLine = &progressLine;
    fatal::setHandler(&eraseProgressLine);
    // The phases' times for the summary, told on to the progress line.
    fePhaseClock phases(&progressLine);
    system.setProgress(&phases);

    feErrorEstimate estimate;
    // Most of the run's allocations that fail have a message of their own;
    // any other ends the run here, with one message, as they do.
    try {
        phases.phase("reading", modelFileSize(invocation.operands));
        {
            progress::CountingReader counted(*input.rdbuf(), &phases);
            std::istream countedInput(&counted);
            // A large model's mesh is ordered beside the rest of the reading.
            model.read(countedInput, readerConsole, [&] { system.startMeshOrdering(model); });
        }
        input.close();

        // The ordering of a large model starts now, beside the assembly.
        system.prepare(model);
        if (system.getSolverUsed() == feSolverKind::Sparse)
            std::cerr << sparse::blas::slowKernelWarning("varnoki") << std::flush;
        // The report in its order: the model's echo, the first element's
        // stiffness matrix (from the assembly, held until the echo is
        // there), both written before the factorization; then the results,
        // with the contour file written beside them. The echo is formatted
        // on a core the ordering leaves free, or before the factorization.
        feEcho echo(model, report);
        system.assemble(model, echo);
        system.solve(model, echo);
        phases.phase("writing", 0.0);
        // The error estimate from the element stresses, beside the nodal
        // averages and the two files, which it changes nothing in.
        background::Task estimating([&] { estimate = estimateError(model); });
        results::AnalysisResults results = recoverResults(model);
        const int reactionFault = system.getReactions().firstNonFinite();
        if (reactionFault >= 0)
            fatal::fail("The reaction at node " + std::to_string(reactionFault + 1) +
                        " is too large to be written: it is not a finite number.");
        {
            // The two files come from the same finished results: the contour
            // file is written on a second thread while the report is.
            background::Task contourFile([&] { writeContourFile(contour, results); });
            printResults(report, results);
            contourFile.wait();
        }
        estimating.wait();

        folder.close({{report, "finite.out"}, {contour, "finite.con"}});
        if (vtu) {
            results.elementError = estimate.element;
            results.reactionX = system.getReactions().reactionX();
            results.reactionY = system.getReactions().reactionY();
            folder.create(vtuFile, "finite.vtu");
            writeVtuFile(vtuFile.stream(), results);
            folder.commit(vtuFile, "finite.vtu");
        }
        if (summary)
            writeSummary(invocation.value("summary"),
                         summaryJson(model, system, results,
                                     {TOOLSET_VERSION, &estimate, phases.durations(), phases.elapsed()}));
    } catch (const std::bad_alloc&) {
        fatal::fail(kMemoryFault);
    }
    progressLine.finish();
    if (!system.getReactions().anyLoad(model))
        std::cerr << "Warning: the model carries no load; the displacements are all zero.\n" << std::flush;
    if (!invocation.has("quiet"))
        std::cout << (readerTracker.atLineStart() ? "" : "\n") << equilibriumLine(system.getReactions())
                  << estimateLine(estimate) << std::flush;
    if (model.getNumNodes() >= kNodesLeftToTheSystem) {
        std::cout.flush();
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}
