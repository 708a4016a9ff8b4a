// A whole varnoki analysis of a generated cantilever of 125 x 2 eight-node
// elements (2,000 equations): reading, assembly, dense solve, stresses,
// report and contour file, all in memory. A second benchmark times the two
// files alone, to show that writing them does not weigh on the run.
//
// Peak resident memory of the process (getrusage) is reported as a counter.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <sstream>
#include <string>

#include "feModel.h"
#include "feSystem.h"
#include "modelgen.h"

namespace {

const std::string& modelText()
{
    static const std::string text = modelgen::toText(modelgen::cantilever(125, 2, 125.0, 2.0, 2.1e5, 0.3, 1.0));
    return text;
}

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

void WholeAnalysis(benchmark::State& state)
{
    int equations = 0;
    for (auto _ : state) {
        std::istringstream in(modelText());
        std::ostringstream report;
        std::ostringstream contour;
        feModel model;
        feSystem system;
        model.read(in);
        model.printInput(report);
        system.analyze(model, report);
        model.printResults(report);
        model.writeContourFile(contour);
        equations = model.getEquations();
        benchmark::DoNotOptimize(contour.str().size());
    }
    state.counters["equations"] = equations;
    state.counters["peak_MB"] = peakResidentMegabytes();
}
BENCHMARK(WholeAnalysis)->Unit(benchmark::kMillisecond);

void ReportAndContourFile(benchmark::State& state)
{
    std::istringstream in(modelText());
    feModel model;
    feSystem system;
    model.read(in);
    std::ostringstream discard;
    system.analyze(model, discard);
    for (auto _ : state) {
        std::ostringstream report;
        std::ostringstream contour;
        model.printInput(report);
        model.printResults(report);
        model.writeContourFile(contour);
        benchmark::DoNotOptimize(report.str().size() + contour.str().size());
    }
}
BENCHMARK(ReportAndContourFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
