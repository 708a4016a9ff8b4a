// The dense Gauss–Jordan solve against a plain row-pointer loop compiled in
// this program, on random dense systems and on plane-stress stiffness
// matrices. One multiply-add counts as two floating-point operations; the
// elimination of an n × n system makes (n − 1) · n (n + 1) / 2 of them, so
// "GFLOP/s" is about n³ / time. The stiffness runs count the same nominal
// work, so their rate shows what the skipped updates save.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "PlaneStressGrid.h"
#include "utlMatrix.h"
#include "utlVector.h"

namespace {

double nominalFlops(double n)
{
    return (n - 1.0) * n * (n + 1.0);
}

// Row buffers of their own, reached through an array of pointers: the
// storage of utlMatrix, without the class around it.
class RowPointerSystem {
public:
    explicit RowPointerSystem(int n) : n_(n), rows_(n), b_(n)
    {
        for (auto& row : rows_)
            row = static_cast<double*>(std::calloc(n, sizeof(double)));
    }
    ~RowPointerSystem()
    {
        for (double* row : rows_)
            std::free(row);
    }
    RowPointerSystem(const RowPointerSystem&) = delete;
    RowPointerSystem& operator=(const RowPointerSystem&) = delete;

    void copyFrom(const utlMatrix& A)
    {
        for (int i = 0; i < n_; ++i)
            for (int j = 0; j < n_; ++j)
                rows_[i][j] = A.GetCoeff(i, j);
        for (int i = 0; i < n_; ++i)
            b_[i] = 1.0;
    }

    // The textbook loop: divide the pivot row, then subtract its multiples
    // from every other row from the pivot column on.
    void solve()
    {
        double* const* a = rows_.data();
        double* b = b_.data();
        for (int j = 0; j < n_; ++j) {
            double* __restrict pivotRow = a[j];
            const double p = pivotRow[j];
            for (int k = 0; k < n_; ++k)
                pivotRow[k] = pivotRow[k] / p;
            b[j] = b[j] / p;
            for (int i = 0; i < n_; ++i) {
                if (i == j)
                    continue;
                double* __restrict row = a[i];
                const double f = row[j];
                for (int k = j; k < n_; ++k)
                    row[k] = row[k] - f * pivotRow[k];
                b[i] += -f * b[j];
            }
        }
    }

    double solution(int i) const { return b_[i]; }

private:
    int n_;
    std::vector<double*> rows_;
    std::vector<double> b_;
};

// Random entries in [−1, 1] with a dominant diagonal, so that no pivot is small.
void fillRandom(utlMatrix& A)
{
    const int n = A.GetRows();
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            A.SetCoeff(i, j, i == j ? n + value(rng) : value(rng));
}

void fillStiffness(utlMatrix& A, int nx, int ny)
{
    A.Zero();
    PlaneStressGrid(nx, ny).assemble(A);
}

void setRates(benchmark::State& state, int n)
{
    state.counters["n"] = n;
    state.counters["GFLOP/s"] =
        benchmark::Counter(nominalFlops(n) / 1e9, benchmark::Counter::kIsIterationInvariantRate);
}

void runSolve(benchmark::State& state, utlMatrix& A, const std::function<void(utlMatrix&)>& fill)
{
    const int n = A.GetRows();
    utlVector b(n), x(n);
    for (auto _ : state) {
        state.PauseTiming();
        fill(A);
        for (int i = 0; i < n; ++i)
            b.SetCoeff(i, 1.0);
        state.ResumeTiming();
        A.Solve(b, x);
        benchmark::DoNotOptimize(x.GetCoeff(n - 1));
    }
    setRates(state, n);
}

void runPlain(benchmark::State& state, utlMatrix& A, const std::function<void(utlMatrix&)>& fill)
{
    const int n = A.GetRows();
    fill(A);
    RowPointerSystem plain(n);
    for (auto _ : state) {
        state.PauseTiming();
        plain.copyFrom(A);
        state.ResumeTiming();
        plain.solve();
        benchmark::DoNotOptimize(plain.solution(n - 1));
    }
    setRates(state, n);
}

void BM_PlainRowPointerLoop(benchmark::State& state)
{
    utlMatrix A(state.range(0), state.range(0));
    runPlain(state, A, fillRandom);
}

void BM_DenseSolve(benchmark::State& state)
{
    utlMatrix A(state.range(0), state.range(0));
    runSolve(state, A, fillRandom);
}

// Stiffness matrices of an nx × ny grid of plane-stress elements.
int stiffnessOrder(const benchmark::State& state)
{
    return PlaneStressGrid(state.range(0), state.range(1)).equations();
}

void BM_PlainRowPointerLoopStiffness(benchmark::State& state)
{
    const int nx = state.range(0), ny = state.range(1);
    const int n = stiffnessOrder(state);
    utlMatrix A(n, n);
    runPlain(state, A, [nx, ny](utlMatrix& M) { fillStiffness(M, nx, ny); });
}

void BM_DenseSolveStiffness(benchmark::State& state)
{
    const int nx = state.range(0), ny = state.range(1);
    const int n = stiffnessOrder(state);
    utlMatrix A(n, n);
    runSolve(state, A, [nx, ny](utlMatrix& M) { fillStiffness(M, nx, ny); });
}

} // namespace

BENCHMARK(BM_PlainRowPointerLoop)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainRowPointerLoop)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DenseSolve)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DenseSolve)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
// 2,000 equations (a 50 × 19 grid), where the plain loop is still quick enough.
BENCHMARK(BM_PlainRowPointerLoopStiffness)->Args({50, 19})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DenseSolveStiffness)->Args({50, 19})->Unit(benchmark::kMillisecond)->Iterations(1);
// 10,000 equations: a long strip (100 × 49) and a squarer block (50 × 99)
// with twice the bandwidth.
BENCHMARK(BM_DenseSolveStiffness)->Args({100, 49})->Args({50, 99})->Unit(benchmark::kSecond)->Iterations(1);
