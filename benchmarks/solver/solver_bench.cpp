// Whole varnoki analyses of generated cantilever strips of eight-node
// elements: read the model text, echo, assemble, solve, stresses, report and
// contour file (both written to files, as the program does), on the dense
// and the sparse path. A second benchmark times the two files alone, which
// must not take longer than the solve; a third the contour file and the VTU
// file each alone from the same results, the VTU file being meant to take no
// longer than the contour file. ElementStiffness times the element matrices
// alone, the assembly's own arithmetic.
//
// Arguments: elements along, elements across, path (0 dense, 1 sparse).
//   125 x 2    2,000 equations      357 x 4    9,996 equations
//   180 x 45  49,320 equations      364 x 91 200,200 equations
//
// Peak resident memory of the process so far (getrusage) is reported as a
// counter; it only grows, so run one size alone for its own peak, or time
// the built program with /usr/bin/time -v (see benchmarks/solver/README.md).

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "feModel.h"
#include "feResults.h"
#include "feSolverKind.h"
#include "feSystem.h"
#include "modelgen.h"
#include "outputfile.h"
#include "progress.h"

namespace {

const std::string& modelText(int nx, int ny)
{
    static std::map<std::pair<int, int>, std::string> texts;
    auto& text = texts[{nx, ny}];
    if (text.empty())
        text = modelgen::toText(modelgen::cantilever(nx, ny, 4.0 * nx / ny, 1.0, 2.1e5, 0.3, 1.0));
    return text;
}

feSolverKind kindOf(const benchmark::State& state)
{
    return state.range(2) == 0 ? feSolverKind::Dense : feSolverKind::Sparse;
}

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

std::filesystem::path outputFile(const char* name)
{
    return std::filesystem::temp_directory_path() / (std::string("solver_bench_") + name);
}

void WholeAnalysis(benchmark::State& state)
{
    const std::string& text = modelText(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int equations = 0;
    for (auto _ : state) {
        std::istringstream in(text);
        std::ofstream report(outputFile("finite.out"));
        std::ofstream contour(outputFile("finite.con"));
        feModel model;
        feSystem system(kindOf(state));
        model.read(in);
        model.printInput(report);
        system.analyze(model, report);
        model.printResults(report);
        model.writeContourFile(contour);
        equations = model.getEquations();
    }
    state.counters["equations"] = equations;
    state.counters["peak_MB"] = peakResidentMegabytes();
}
// The element matrices alone, every element of a 364 x 91 strip once per
// iteration: the arithmetic the assembly spends most of its time in.
void ElementStiffness(benchmark::State& state)
{
    std::istringstream in(modelText(364, 91));
    feModel model;
    model.read(in);
    double ke[16 * 16];
    feDof* dofs[16];
    for (auto _ : state) {
        for (int e = 0; e < model.getNumElements(); ++e) {
            model.getElement(e).computeStiffnessRows(ke, dofs);
            benchmark::DoNotOptimize(ke[0]);
        }
    }
    state.counters["per_element"] = benchmark::Counter(
        static_cast<double>(model.getNumElements()) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(ElementStiffness)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeAnalysis)->Args({125, 2, 0})->Args({125, 2, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(WholeAnalysis)->Args({357, 4, 0})->Args({357, 4, 1})->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(WholeAnalysis)->Args({180, 45, 1})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WholeAnalysis)->Args({364, 91, 1})->Unit(benchmark::kMillisecond)->Iterations(2);

// The model of the first three arguments, read and analysed. Path 2 is no
// analysis: the displacements of a bent beam are set and the stresses
// computed from them, for the files of a model too large to solve here.
std::unique_ptr<feModel> analysedModel(const benchmark::State& state)
{
    std::istringstream in(modelText(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    auto model = std::make_unique<feModel>();
    model->read(in);
    if (state.range(2) == 2) {
        for (int i = 0; i < model->getNumNodes(); ++i) {
            feNode& node = model->getNode(i);
            node.getDof(0).setValue(-1e-3 * node.getX() * (node.getY() - 0.5));
            node.getDof(1).setValue(5e-4 * node.getX() * node.getX());
        }
        for (int e = 0; e < model->getNumElements(); ++e)
            model->getElement(e).computeStresses();
        return model;
    }
    feSystem system(kindOf(state));
    std::ostringstream discard;
    system.analyze(*model, discard);
    return model;
}

void ReportAndContourFile(benchmark::State& state)
{
    const auto analysed = analysedModel(state);
    const feModel& model = *analysed;
    for (auto _ : state) {
        std::ofstream report(outputFile("finite.out"));
        std::ofstream contour(outputFile("finite.con"));
        model.printInput(report);
        model.printResults(report);
        model.writeContourFile(contour);
    }
    state.counters["equations"] = model.getEquations();
}
BENCHMARK(ReportAndContourFile)->Args({125, 2, 0})->Args({364, 91, 1})->Unit(benchmark::kMillisecond);

// Fourth argument: 0 the contour file, 1 the VTU file; both written as
// varnoki writes them (whole lines, and a temporary file renamed at the end)
// from the same results.
void ResultFile(benchmark::State& state)
{
    const auto model = analysedModel(state);
    const results::AnalysisResults results = recoverResults(*model);
    const bool vtu = state.range(3) == 1;
    for (auto _ : state) {
        if (vtu) {
            outfile::ReplacedFile file;
            file.open(outputFile("finite.vtu"));
            writeVtuFile(file.stream(), results);
            if (!file.commit())
                state.SkipWithError("cannot write the VTU file");
        } else {
            outfile::LineFile file;
            file.open(outputFile("finite.con"));
            writeContourFile(file, results);
            if (!file.close())
                state.SkipWithError("cannot write the contour file");
        }
    }
    state.counters["nodes"] = model->getNumNodes();
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(outputFile(vtu ? "finite.vtu" : "finite.con"))) / 1e6;
}
BENCHMARK(ResultFile)->Args({364, 91, 1, 0})->Args({364, 91, 1, 1})->Unit(benchmark::kMillisecond);
// About 2 million equations (997,343 nodes), not solved.
BENCHMARK(ResultFile)->Args({1151, 288, 2, 0})->Args({1151, 288, 2, 1})->Unit(benchmark::kMillisecond)->Iterations(3);
// Wall-clock and processor seconds (of all the process's threads) of each
// phase the analysis names, and the process's peak memory at its end; on a machine shared with other work the
// processor time is the steadier measure of the work done.
class PhaseTimer : public progress::Observer {
public:
    using Clock = std::chrono::steady_clock;
    void phase(const char* name, double) override
    {
        stop();
        current_ = name;
        start_ = Clock::now();
        startCpu_ = processSeconds();
    }
    void advance(double) override {}
    void stop()
    {
        if (!current_.empty()) {
            seconds_[current_] += std::chrono::duration<double>(Clock::now() - start_).count();
            seconds_[current_ + "_cpu"] += processSeconds() - startCpu_;
            seconds_[current_ + "_peak_MB"] = peakResidentMegabytes();
        }
        current_.clear();
    }
    const std::map<std::string, double>& seconds() const { return seconds_; }

private:
    static double processSeconds()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    }
    std::string current_;
    Clock::time_point start_;
    double startCpu_ = 0.0;
    std::map<std::string, double> seconds_;
};

// One whole sparse analysis, phase by phase, as varnoki runs it: reading the
// model text, the echo, assembling (numbering, the sparse pattern and the
// element matrices), ordering, factorization (with the solve), stresses,
// and writing the results and the contour file. Counters: each phase's
// seconds and, with "_us_per_eq", its microseconds per equation, so sizes
// can be compared for linear growth. Squares 182 x 182, 365 x 365, 577 x 577
// and strips 364 x 91, 1455 x 91, 3636 x 91 (200,000, 800,000 and 2 million
// equations); the large ones take gigabytes: pick rows with
// --benchmark_filter, one at a time.
void Phases(benchmark::State& state)
{
    const int nx = static_cast<int>(state.range(0));
    const int ny = static_cast<int>(state.range(1));
    const std::string text = modelgen::toText(modelgen::cantilever(nx, ny, 4.0 * nx / ny, 1.0, 2.1e5, 0.3, 1.0));
    PhaseTimer timer;
    int equations = 0;
    for (auto _ : state) {
        std::istringstream in(text);
        std::ofstream report(outputFile("finite.out"));
        std::ofstream contour(outputFile("finite.con"));
        feModel model;
        feSystem system(feSolverKind::Sparse);
        system.setProgress(&timer);
        timer.phase("reading", 0.0);
        // As varnoki reads: a large model's mesh is ordered beside the reading.
        model.read(in, std::cout, [&] { system.startMeshOrdering(model); });
        timer.phase("echo", 0.0);
        system.prepare(model);
        model.printInput(report);
        system.analyze(model, report);
        timer.phase("writing", 0.0);
        model.printResults(report);
        model.writeContourFile(contour);
        report.close();
        contour.close();
        timer.stop();
        equations = model.getEquations();
    }
    const double runs = static_cast<double>(state.iterations());
    for (const auto& [name, seconds] : timer.seconds()) {
        if (name.find("_peak_MB") != std::string::npos) {
            state.counters[name] = seconds;
            continue;
        }
        state.counters[name] = seconds / runs;
        state.counters[name + "_us_per_eq"] = 1e6 * seconds / runs / equations;
    }
    state.counters["equations"] = equations;
    state.counters["peak_MB"] = peakResidentMegabytes();
}
BENCHMARK(Phases)
    ->Args({182, 182})
    ->Args({364, 91})
    ->Args({365, 365})
    ->Args({1455, 91})
    ->Args({577, 577})
    ->Args({3636, 91})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
