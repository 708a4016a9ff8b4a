// The sparse solve alone, on one stiffness matrix assembled once: the
// solver's sparse::Cholesky (ordering, supernodal factorization, pivot check
// and solve) against CHOLMOD called directly (cholmod_analyze,
// cholmod_factorize, cholmod_solve) on the same matrix and load vector.
//
// The thread settings are part of what is compared, and OpenBLAS keeps its
// thread count for the whole process: each row names its settings, sets them
// before it runs and puts back those the process started with afterwards, so
// no row inherits another's. For figures free of any such doubt run each row
// in its own process (benchmarks/solver/README.md shows the loop).
//
//   SolverCholesky/varnoki_settings       varnoki's own choice
//   DirectCholmod/library_defaults        OpenBLAS's default thread count
//                                         (every core), CHOLMOD's OpenMP
//                                         loops as the library asks (four)
//   DirectCholmod/blas_1_thread_omp_serial  one BLAS thread, OpenMP loops on
//                                         the calling thread (varnoki's
//                                         settings up to now)
//
// Arguments: elements along and across a generated cantilever strip,
// 180 x 45 (49,320 equations) and 364 x 91 (200,200 equations).

#include <benchmark/benchmark.h>

#include <cholmod.h>
#include <omp.h>


#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "feModel.h"
#include "feNumbering.h"
#include "Cholesky.h"
#include "feSparseStiffness.h"
#include "modelgen.h"
#include "utlMatrix.h"

namespace {

// A strip's global system, put together as the solver does: prescribed DOFs
// out, equations numbered node by node, point loads, element matrices.
struct StripSystem {
    std::unique_ptr<feModel> model = std::make_unique<feModel>();
    std::unique_ptr<feSparseStiffness> K;
    std::vector<double> f;
};

// The last strip asked for is kept (only one: the large ones take gigabytes).
const StripSystem& stripSystem(int nx, int ny)
{
    static std::pair<int, int> size;
    static StripSystem s;
    if (s.K && size == std::make_pair(nx, ny))
        return s;
    s = StripSystem();
    size = {nx, ny};
    std::istringstream in(modelgen::toText(modelgen::cantilever(nx, ny, 4.0 * nx / ny, 1.0, 2.1e5, 0.3, 1.0)));
    feModel& m = *s.model;
    m.read(in);
    const int equations = numberEquations(m);
    s.f.assign(static_cast<std::size_t>(equations), 0.0);
    for (int i = 0; i < m.getNumPointBCs(); ++i)
        s.f[static_cast<std::size_t>(m.getPointBC(i).getNode().getDof(m.getPointBC(i).getDirection()).getEquation())] +=
            m.getPointBC(i).getValue();
    s.K = std::make_unique<feSparseStiffness>(m, equations);
    utlMatrix Ke(16, 16);
    feDof* dofs[16];
    for (int e = 0; e < m.getNumElements(); ++e) {
        m.getElement(e).computeStiffness(Ke, dofs);
        s.K->addElement(Ke, dofs, 16);
    }
    return s;
}

// OpenBLAS's own documented calls for its thread count.
extern "C" int openblas_get_num_threads();
extern "C" void openblas_set_num_threads(int threads);

int blasThreads()
{
    return openblas_get_num_threads();
}

// The BLAS's thread count the process started with, taken before any row ran.
int startBlasThreads()
{
    static const int threads = blasThreads();
    return threads;
}

// One row's settings for its life; the process's own come back after. blas
// 0: the process's starting count (the solver's own rows set theirs as the
// program does); serialOmp: CHOLMOD's OpenMP loops on the calling thread,
// else as many as it asks for (the library run directly).
class RowSettings {
public:
    RowSettings(int blas, bool serialOmp) : ompActiveLevels_(omp_get_max_active_levels())
    {
        openblas_set_num_threads(blas > 0 ? blas : startBlasThreads());
        omp_set_max_active_levels(serialOmp ? 0 : 1);
    }
    ~RowSettings()
    {
        openblas_set_num_threads(startBlasThreads());
        omp_set_max_active_levels(ompActiveLevels_);
    }
    RowSettings(const RowSettings&) = delete;
    RowSettings& operator=(const RowSettings&) = delete;

private:
    int ompActiveLevels_;
};

void SolverCholesky(benchmark::State& state)
{
    const StripSystem& s = stripSystem(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<double> x(s.f.size());
    // The wrapper sets what it needs itself; whatever it leaves set is undone
    // when the row ends.
    const RowSettings settings(0, true);
    for (auto _ : state) {
        sparse::Cholesky cholesky;
        if (cholesky.factorize(*s.K) != sparse::Cholesky::Outcome::Factorized || !cholesky.solve(s.f.data(), x.data()))
            state.SkipWithError("the factorization failed");
        state.counters["factor_nnz"] = cholesky.getFactorNonZeros();
        state.counters["factor_gflop"] = cholesky.getFactorFlops() / 1e9;
        state.counters["residual_first"] = cholesky.getInitialResidual();
        state.counters["residual"] = cholesky.getResidual();
        state.counters["refinements"] = cholesky.getRefinements();
        state.counters["factor_threads"] = cholesky.getFactorThreads();
    }
    // The residual relative to the load alone, |K x - b| / |b|.
    std::vector<double> r(x.size());
    s.K->multiply(x.data(), r.data());
    double rNorm = 0.0;
    double bNorm = 0.0;
    for (std::size_t i = 0; i < r.size(); ++i) {
        rNorm = std::max(rNorm, std::abs(r[i] - s.f[i]));
        bNorm = std::max(bNorm, std::abs(s.f[i]));
    }
    state.counters["residual_to_load"] = bNorm > 0.0 ? rNorm / bNorm : rNorm;
    state.counters["equations"] = static_cast<double>(s.f.size());
    state.counters["matrix_nnz"] = static_cast<double>(s.K->getNonZeros());
}
// Counters: the residual |b - K x| / (|K| |x| + |b|) of the first solve and
// after refinement, the refinement steps, |K x - b| / |b| at the end, and
// the factorization's operations (in 10^9). The
// two-million rows (577 x 577 and 3636 x 91) take gigabytes: pick them
// with --benchmark_filter.
BENCHMARK(SolverCholesky)
    ->Name("SolverCholesky/varnoki_settings")
    ->Args({180, 45})
    ->Args({364, 91})
    ->Args({365, 365})
    ->Args({577, 577})
    ->Args({3636, 91})
    ->Unit(benchmark::kMillisecond);

// The ordering and symbolic analysis alone (varnoki's ordering phase), by
// the ordering of argument 3: 0 CHOLMOD's own choice on the equations' graph
// (varnoki's ordering up to now), 1 minimum degree on the node graph, 2
// nested dissection on the node graph, 3 nested dissection on the corner
// nodes' graph, the other nodes placed by their edges, 4 minimum degree on
// the node graph where cheap and 3 otherwise, 5 varnoki's automatic choice
// (0 up to 120,000 nodes, 4 above). Counters: the factor's entries and
// the factorization's operations that the ordering leads to.
void Ordering(benchmark::State& state)
{
    const StripSystem& s = stripSystem(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const sparse::Cholesky::Ordering orderings[] = {sparse::Cholesky::Ordering::LibraryDefault,
                                                    sparse::Cholesky::Ordering::NodeMinimumDegree,
                                                    sparse::Cholesky::Ordering::NodeNestedDissection,
                                                    sparse::Cholesky::Ordering::CornerNestedDissection,
                                                    sparse::Cholesky::Ordering::NodeAdaptive,
                                                    sparse::Cholesky::Ordering::Automatic};
    for (auto _ : state) {
        sparse::Cholesky cholesky;
        cholesky.setOrdering(orderings[state.range(2)]);
        if (cholesky.analyze(*s.K) != sparse::Cholesky::Outcome::Factorized)
            state.SkipWithError("the analysis failed");
        state.counters["factor_nnz"] = cholesky.getFactorNonZeros();
        state.counters["factor_gflop"] = cholesky.getFactorFlops() / 1e9;
    }
    state.counters["equations"] = static_cast<double>(s.f.size());
}
// Squares 182 x 182, 365 x 365 and 577 x 577 (199,472, 800,810 and
// 1,999,882 equations), strips 364 x 91, 1455 x 91 and 3636 x 91 (200,200,
// 800,250 and 1,999,800). The largest take gigabytes and, with CHOLMOD's own
// choice, tens of seconds: pick rows with --benchmark_filter.
BENCHMARK(Ordering)
    ->ArgNames({"nx", "ny", "ordering"})
    ->ArgsProduct({{182}, {182}, {0, 1, 2, 3, 5}})
    ->ArgsProduct({{364}, {91}, {0, 1, 2, 3, 5}})
    ->ArgsProduct({{365}, {365}, {0, 1, 2, 3, 5}})
    ->ArgsProduct({{1455}, {91}, {0, 1, 2, 3, 5}})
    ->ArgsProduct({{250}, {250}, {1, 3}})
    ->ArgsProduct({{577}, {577}, {0, 1, 2, 3, 5}})
    ->ArgsProduct({{3636}, {91}, {0, 1, 2, 3, 5}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The numeric factorization alone, as varnoki runs it (the analysis before
// it untimed), and its rate in 10^9 operations per wall-clock second; the
// widest supernodes it cuts the factor into (0: the library's).
void Factorization(benchmark::State& state)
{
    const StripSystem& s = stripSystem(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const RowSettings settings(0, true);
    double flops = 0.0;
    double seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        sparse::Cholesky cholesky;
        cholesky.setSupernodeWidth(static_cast<int>(state.range(2)));
        if (cholesky.analyze(*s.K) != sparse::Cholesky::Outcome::Factorized ||
            cholesky.load(*s.K) != sparse::Cholesky::Outcome::Factorized)
            state.SkipWithError("the analysis failed");
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (cholesky.factorize() != sparse::Cholesky::Outcome::Factorized)
            state.SkipWithError("the factorization failed");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        flops += cholesky.getFactorFlops();
        state.counters["factor_threads"] = cholesky.getFactorThreads();
        state.counters["factor_nnz"] = cholesky.getFactorNonZeros();
    }
    state.counters["gflop_per_s"] = seconds > 0.0 ? flops / seconds / 1e9 : 0.0;
}
BENCHMARK(Factorization)
    ->ArgNames({"nx", "ny", "width"})
    ->Args({364, 91, sparse::strategy::kSupernodeWidth})
    ->Args({365, 365, 0})
    ->Args({365, 365, sparse::strategy::kSupernodeWidth})
    ->Args({577, 577, 0})
    ->Args({577, 577, 128})
    ->Args({577, 577, sparse::strategy::kSupernodeWidth})
    ->Args({577, 577, 512})
    ->Args({3636, 91, 0})
    ->Args({3636, 91, sparse::strategy::kSupernodeWidth})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// blas: BLAS threads (0 for OpenBLAS's default); serialOmp: CHOLMOD's
// OpenMP loops on the calling thread.
void DirectCholmod(benchmark::State& state, int blas, bool serialOmp)
{
    const RowSettings settings(blas, serialOmp);
    const StripSystem& s = stripSystem(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const feSparseStiffness& K = *s.K;
    cholmod_sparse A;
    std::memset(&A, 0, sizeof A);
    A.nrow = A.ncol = static_cast<std::size_t>(K.getEquations());
    A.nzmax = static_cast<std::size_t>(K.getNonZeros());
    A.p = const_cast<int*>(K.colStart().data());
    A.i = const_cast<int*>(K.rowIndex().data());
    A.x = const_cast<double*>(K.values().data());
    A.stype = 1;
    A.itype = CHOLMOD_INT;
    A.xtype = CHOLMOD_REAL;
    A.dtype = CHOLMOD_DOUBLE;
    A.sorted = 1;
    A.packed = 1;
    cholmod_dense B;
    std::memset(&B, 0, sizeof B);
    B.nrow = B.d = B.nzmax = s.f.size();
    B.ncol = 1;
    B.x = const_cast<double*>(s.f.data());
    B.xtype = CHOLMOD_REAL;
    B.dtype = CHOLMOD_DOUBLE;
    for (auto _ : state) {
        cholmod_common c;
        cholmod_start(&c);
        cholmod_factor* L = cholmod_analyze(&A, &c);
        cholmod_factorize(&A, L, &c);
        cholmod_dense* X = cholmod_solve(CHOLMOD_A, L, &B, &c);
        benchmark::DoNotOptimize(X);
        if (c.status != CHOLMOD_OK)
            state.SkipWithError("the factorization failed");
        // As the wrapper counts it: the entries the factor holds.
        state.counters["factor_nnz"] = std::max(c.lnz, static_cast<double>(L->xsize));
        cholmod_free_dense(&X, &c);
        cholmod_free_factor(&L, &c);
        cholmod_finish(&c);
    }
    state.counters["blas_threads"] = blasThreads();
}
BENCHMARK_CAPTURE(DirectCholmod, library_defaults, 0, false)
    ->Args({180, 45})
    ->Args({364, 91})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DirectCholmod, blas_1_thread_omp_serial, 1, true)
    ->Args({180, 45})
    ->Args({364, 91})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    startBlasThreads(); // before any row changes it
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
