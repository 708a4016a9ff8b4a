// The banded Gauss solve on the stiffness matrix of a long strip of
// plane-stress elements. One multiply-add counts as two floating-point
// operations; the count is that of the forward elimination.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>
#include <streambuf>

#include "PlaneStressGrid.h"
#include "utlBandMatrix.h"
#include "utlVector.h"

namespace {

double eliminationFlops(int n, int w)
{
    double multiplyAdds = 0.0;
    for (int j = 0; j + 1 < n; ++j) {
        const int e = std::min(j + w, n);
        const double m = e - j - 1; // rows below the pivot within the band
        multiplyAdds += m * (m + 1.0) / 2.0;
    }
    return 2.0 * multiplyAdds;
}

// Swallows the solver's progress lines while it is timed.
class DiscardingBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
};

void BM_BandSolveStrip(benchmark::State& state)
{
    const PlaneStressGrid grid(state.range(0), state.range(1));
    const int n = grid.equations();
    const int w = grid.halfBandwidth();
    utlBandMatrix A(n, w);
    utlVector b(n), x(n);
    DiscardingBuffer discard;
    std::streambuf* console = std::cout.rdbuf(&discard);
    for (auto _ : state) {
        state.PauseTiming();
        A.Zero();
        grid.assemble(A);
        b.Zero();
        b.SetCoeff(n - 1, -1000.0);
        state.ResumeTiming();
        A.Solve(b, x);
        benchmark::DoNotOptimize(x.GetCoeff(0));
    }
    std::cout.rdbuf(console);
    state.counters["n"] = n;
    state.counters["w"] = w;
    state.counters["GFLOP/s"] =
        benchmark::Counter(eliminationFlops(n, w) / 1e9, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_BandSolveStrip)->Args({2000, 24})->Args({500, 99})->Unit(benchmark::kMillisecond)->Iterations(3);
