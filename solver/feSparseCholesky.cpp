#include "feSparseCholesky.h"

#include <cholmod.h>
#include <omp.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "feNodeOrdering.h"
#include "feSparseStiffness.h"
#include "systemCores.h"
#include "systemMemory.h"

namespace {

// The dense kernels of the factorization run in the BLAS. OpenBLAS starts as
// many threads as the machine has cores, and its threads wait for work by
// spinning: on a two-core machine with anything else running, a 200,000-
// equation run took 5 to 9 s instead of 1.3 s. So the BLAS runs on one
// thread, except in a large factorization when the machine's other cores
// were free just before it (see systemCores), and a thread count the user
// gave through OpenBLAS's own environment variables is left as it is.
// Another BLAS (without openblas_set_num_threads) is left as it is too.
bool blasThreadsAskedFor()
{
    for (const char* name : {"OPENBLAS_NUM_THREADS", "GOTO_NUM_THREADS", "OMP_NUM_THREADS"})
        if (std::getenv(name))
            return true;
    return false;
}

// True when the thread count was set.
bool setBlasThreads(int threads)
{
    using SetThreads = void (*)(int);
    if (auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads"))) {
        set(threads);
        return true;
    }
    return false;
}

} // namespace

bool feSparseCholesky::threadsPay(double flops, double factorEntries)
{
    return flops >= kThreadedFlops && flops >= kThreadedFlopsPerEntry * factorEntries;
}

// CHOLMOD's workspace and the factor of the last factorization.
struct feSparseCholesky::Library {
    cholmod_common common;
    cholmod_factor* factor = nullptr;
    int equations = 0;
    // The stiffness whose pattern the factor holds, analysed but not yet
    // loaded; null otherwise.
    const feSparseStiffness* analyzed = nullptr;
    // The factor's permutation: row and column k of the factor are
    // equation perm[k] (the analysis's ordering followed by its postorder).
    std::vector<int> perm;
    // The loaded stiffness in the factor's order, K(perm, perm), as its lower
    // triangle in compressed columns: column j holds its rows i >= j in
    // increasing order, so its diagonal entry first. CHOLMOD factorizes
    // exactly this form without copying it. Empty until loaded.
    std::vector<int> lowerStart;
    std::vector<int> lowerRow;
    std::vector<double> lowerValue;
    bool loaded = false;
    // The largest row sum of |K|.
    double stiffnessNorm = 0.0;

    // The BLAS threads are ours to choose (not set by the user).
    bool chooseThreads = false;
    // The machine's load when the analysis began.
    systemCores::Sample beforeAnalysis;

    Library()
    {
        chooseThreads = !blasThreadsAskedFor() && setBlasThreads(1);
        cholmod_start(&common);
        // The program reports faults in its own words; the library stays quiet.
        common.print = 0;
        common.supernodal = CHOLMOD_SUPERNODAL;
    }
    ~Library()
    {
        if (factor)
            cholmod_free_factor(&factor, &common);
        cholmod_finish(&common);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

namespace {

// CHOLMOD's own parallel loops (copying and assembling supernodes) always ask
// for four OpenMP threads, whatever the machine has; on two cores shared with
// other work their start-up and wake-ups cost more than they save, while the
// dense kernels inside (BLAS) keep their own threads. For the object's life no
// parallel region becomes active, so those loops run on the calling thread.
class SerialOpenMpRegions {
public:
    SerialOpenMpRegions() : levels_(omp_get_max_active_levels()) { omp_set_max_active_levels(0); }
    ~SerialOpenMpRegions() { omp_set_max_active_levels(levels_); }
    SerialOpenMpRegions(const SerialOpenMpRegions&) = delete;
    SerialOpenMpRegions& operator=(const SerialOpenMpRegions&) = delete;

private:
    int levels_;
};

// Compressed columns with sorted rows as CHOLMOD's description, on arrays
// it only reads: the pattern alone when value is null; stype 1 for an
// upper triangle, -1 for a lower one.
cholmod_sparse sparseView(long long n, long long nonZeros, const int* start, const int* row, const double* value,
                          int stype)
{
    cholmod_sparse A;
    std::memset(&A, 0, sizeof A);
    A.nrow = A.ncol = static_cast<std::size_t>(n);
    A.nzmax = static_cast<std::size_t>(nonZeros);
    A.p = const_cast<int*>(start);
    A.i = const_cast<int*>(row);
    A.x = const_cast<double*>(value);
    A.stype = stype;
    A.itype = CHOLMOD_INT;
    A.xtype = value ? CHOLMOD_REAL : CHOLMOD_PATTERN;
    A.dtype = CHOLMOD_DOUBLE;
    A.sorted = 1;
    A.packed = 1;
    return A;
}

// K's upper triangle as CHOLMOD sees it, pattern only, on the stiffness's
// own arrays: nothing is copied, CHOLMOD only reads them, and the values
// are not touched (another thread may still be adding to them).
cholmod_sparse patternOf(const feSparseStiffness& K)
{
    return sparseView(K.getEquations(), K.getNonZeros(), K.colStart().data(), K.rowIndex().data(), nullptr, 1);
}

// The loaded lower triangle in the factor's order.
cholmod_sparse lowerView(const std::vector<int>& start, const std::vector<int>& row, const std::vector<double>& value)
{
    return sparseView(static_cast<long long>(start.size()) - 1, static_cast<long long>(row.size()), start.data(),
                      row.data(), value.data(), -1);
}

// Sorts the rows of each column of a compressed-column matrix, keeping each
// value with its row; the columns are short (a few dozen entries).
void sortColumns(const std::vector<int>& start, std::vector<int>& row, std::vector<double>& value)
{
    for (std::size_t j = 0; j + 1 < start.size(); ++j) {
        const int first = start[j];
        const int last = start[j + 1];
        for (int a = first + 1; a < last; ++a) {
            const int r = row[static_cast<std::size_t>(a)];
            const double v = value[static_cast<std::size_t>(a)];
            int b = a;
            for (; b > first && row[static_cast<std::size_t>(b) - 1] > r; --b) {
                row[static_cast<std::size_t>(b)] = row[static_cast<std::size_t>(b) - 1];
                value[static_cast<std::size_t>(b)] = value[static_cast<std::size_t>(b) - 1];
            }
            row[static_cast<std::size_t>(b)] = r;
            value[static_cast<std::size_t>(b)] = v;
        }
    }
}

} // namespace

feSparseCholesky::feSparseCholesky() : library_(std::make_unique<Library>()) {}

feSparseCholesky::~feSparseCholesky() = default;

feSparseCholesky::Outcome feSparseCholesky::analyze(const feSparseStiffness& K)
{
    cholmod_common& c = library_->common;
    library_->equations = K.getEquations();
    library_->analyzed = nullptr;
    library_->loaded = false;
    library_->perm.clear();
    minPivotRatio_ = 1.0;
    factorNonZeros_ = 0.0;
    factorFlops_ = 0.0;
    cholmod_factor*& L = library_->factor;
    if (L)
        cholmod_free_factor(&L, &c);
    if (K.getEquations() == 0) {
        library_->analyzed = &K;
        return Outcome::Factorized;
    }

    library_->beforeAnalysis = systemCores::sample();
    const SerialOpenMpRegions serial;
    cholmod_sparse A = patternOf(K);
    L = analyzePattern(A, K);
    if (!L) {
        minPivotRatio_ = 0.0;
        return Outcome::OutOfMemory;
    }
    // With overcommitted memory a factor too large for the machine would be
    // granted and the process killed while filling it: refuse it up front.
    factorNonZeros_ = std::max(c.lnz, static_cast<double>(L->xsize));
    factorFlops_ = c.fl;
    const auto available = systemMemory::available();
    if (available && factorNonZeros_ * sizeof(double) > static_cast<double>(*available)) {
        minPivotRatio_ = 0.0;
        return Outcome::OutOfMemory;
    }
    try {
        const auto* perm = static_cast<const int*>(L->Perm);
        library_->perm.assign(perm, perm + K.getEquations());
    } catch (const std::bad_alloc&) {
        minPivotRatio_ = 0.0;
        return Outcome::OutOfMemory;
    }
    library_->analyzed = &K;
    return Outcome::Factorized;
}

feSparseCholesky::Outcome feSparseCholesky::load(const feSparseStiffness& K)
{
    Library& lib = *library_;
    if (K.getEquations() != lib.equations || (lib.analyzed != &K && !lib.loaded))
        return analyze(K) == Outcome::Factorized ? load(K) : Outcome::OutOfMemory;
    lib.analyzed = nullptr;
    const int n = K.getEquations();
    const auto size = static_cast<std::size_t>(n);
    try {
        // Entry (p, q), p <= q, of K goes to (i, j) = (max, min) of the
        // equations' places in the factor's order.
        std::vector<int> place(size);
        for (int k = 0; k < n; ++k)
            place[static_cast<std::size_t>(lib.perm[static_cast<std::size_t>(k)])] = k;
        const std::vector<int>& colStart = K.colStart();
        const std::vector<int>& rowIndex = K.rowIndex();
        const std::vector<double>& values = K.values();
        std::vector<int>().swap(lib.lowerStart);
        std::vector<int>().swap(lib.lowerRow);
        std::vector<double>().swap(lib.lowerValue);
        lib.lowerStart.assign(size + 1, 0);
        for (int q = 0; q < n; ++q) {
            const int j = place[static_cast<std::size_t>(q)];
            for (int at = colStart[static_cast<std::size_t>(q)]; at < colStart[static_cast<std::size_t>(q) + 1]; ++at)
                ++lib.lowerStart[static_cast<std::size_t>(std::min(j, place[static_cast<std::size_t>(rowIndex[static_cast<std::size_t>(at)])])) + 1];
        }
        for (std::size_t j = 0; j < size; ++j)
            lib.lowerStart[j + 1] += lib.lowerStart[j];
        lib.lowerRow.resize(rowIndex.size());
        lib.lowerValue.resize(rowIndex.size());
        std::vector<int> next(lib.lowerStart.begin(), lib.lowerStart.end() - 1);
        for (int q = 0; q < n; ++q) {
            const int j = place[static_cast<std::size_t>(q)];
            for (int at = colStart[static_cast<std::size_t>(q)]; at < colStart[static_cast<std::size_t>(q) + 1]; ++at) {
                const int i = place[static_cast<std::size_t>(rowIndex[static_cast<std::size_t>(at)])];
                const auto to = static_cast<std::size_t>(next[static_cast<std::size_t>(std::min(i, j))]++);
                lib.lowerRow[to] = std::max(i, j);
                lib.lowerValue[to] = values[static_cast<std::size_t>(at)];
            }
        }
        sortColumns(lib.lowerStart, lib.lowerRow, lib.lowerValue);
    } catch (const std::bad_alloc&) {
        lib.loaded = false;
        minPivotRatio_ = 0.0;
        return Outcome::OutOfMemory;
    }
    lib.loaded = true;
    lib.stiffnessNorm = K.normInf();
    return Outcome::Factorized;
}

feSparseCholesky::Outcome feSparseCholesky::factorize(const feSparseStiffness& K)
{
    if (library_->analyzed != &K) {
        const Outcome analysed = analyze(K);
        if (analysed != Outcome::Factorized)
            return analysed;
    }
    const Outcome loaded = load(K);
    if (loaded != Outcome::Factorized)
        return loaded;
    return factorize();
}

feSparseCholesky::Outcome feSparseCholesky::factorize()
{
    Library& lib = *library_;
    if (lib.equations == 0)
        return Outcome::Factorized;
    if (!lib.loaded || !lib.factor) {
        minPivotRatio_ = 0.0;
        return Outcome::NotPositiveDefinite;
    }

    cholmod_common& c = lib.common;
    const SerialOpenMpRegions serial;
    cholmod_sparse S = lowerView(lib.lowerStart, lib.lowerRow, lib.lowerValue);
    cholmod_factor* L = lib.factor;
    factorThreads_ = 1;
    if (lib.chooseThreads && threadsPay(factorFlops_, factorNonZeros_)) {
        factorThreads_ = systemCores::freeBetween(lib.beforeAnalysis, systemCores::sample());
        if (factorThreads_ > 1)
            setBlasThreads(factorThreads_);
    }
    // S is already in the factor's order: told so, the library factorizes
    // S as it stands instead of making its own permuted copy of K. The
    // factor keeps its permutation for the solves.
    const int ordering = L->ordering;
    L->ordering = CHOLMOD_NATURAL;
    const int ok = cholmod_factorize(&S, L, &c);
    L->ordering = ordering;
    if (factorThreads_ > 1)
        setBlasThreads(1);
    if (c.status == CHOLMOD_OUT_OF_MEMORY) {
        minPivotRatio_ = 0.0;
        return Outcome::OutOfMemory;
    }
    if (!ok || c.status == CHOLMOD_NOT_POSDEF || L->minor < L->n) {
        minPivotRatio_ = 0.0;
        return Outcome::NotPositiveDefinite;
    }
    recordPivots();
    return Outcome::Factorized;
}

cholmod_factor* feSparseCholesky::analyzePattern(cholmod_sparse& A, const feSparseStiffness& K)
{
    cholmod_common& c = library_->common;
    Ordering ordering = ordering_;
    if (ordering == Ordering::Automatic)
        // Small models keep the library's own choice, minimum degree on the
        // equations there: as cheap as on the nodes and the same fill (it
        // finds the equations that go together itself), and so the same
        // results to the last digit as before the node orderings existed.
        ordering = K.getNodes() <= kMinimumDegreeNodes ? Ordering::LibraryDefault : Ordering::NodeAdaptive;
    if (ordering == Ordering::LibraryDefault) {
        c.nmethods = 0;
        return cholmod_analyze(&A, &c);
    }
    std::vector<int> perm;
    try {
        using Method = feNodeOrdering::Method;
        const Method method = ordering == Ordering::NodeMinimumDegree      ? Method::MinimumDegree
                              : ordering == Ordering::NodeNestedDissection ? Method::NestedDissection
                              : ordering == Ordering::CornerNestedDissection ? Method::CornerNestedDissection
                                                                             : Method::Adaptive;
        perm = feNodeOrdering::order(K, method);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The given permutation only, followed by the elimination tree's
    // postorder, which keeps the fill and makes the supernodes contiguous.
    c.nmethods = 1;
    c.method[0].ordering = CHOLMOD_GIVEN;
    c.postorder = 1;
    return cholmod_analyze_p(&A, perm.data(), nullptr, 0, &c);
}

void feSparseCholesky::recordPivots()
{
    const Library& lib = *library_;
    const cholmod_factor* L = lib.factor;
    const auto* x = static_cast<const double*>(L->x);
    double smallest = 1.0;
    bool first = true;
    // K(P_j, P_j) leads column j of the loaded lower triangle.
    auto record = [&](int column, double pivot) {
        const double original = lib.lowerValue[static_cast<std::size_t>(lib.lowerStart[static_cast<std::size_t>(column)])];
        const double ratio = std::isfinite(pivot) && std::isfinite(original) && original != 0.0
                                 ? std::abs(pivot) / std::abs(original)
                                 : 0.0;
        smallest = first ? ratio : std::min(smallest, ratio);
        first = false;
    };
    if (L->is_super) {
        // Supernode s holds columns super[s] ... super[s + 1] - 1 as a dense
        // column-major block of pi[s + 1] - pi[s] rows starting at x[px[s]].
        const auto* super = static_cast<const int*>(L->super);
        const auto* pi = static_cast<const int*>(L->pi);
        const auto* px = static_cast<const int*>(L->px);
        for (std::size_t s = 0; s < L->nsuper; ++s) {
            const int rows = pi[s + 1] - pi[s];
            for (int k = super[s]; k < super[s + 1]; ++k) {
                const int local = k - super[s];
                const double l = x[px[s] + local + static_cast<std::ptrdiff_t>(local) * rows];
                record(k, l * l);
            }
        }
    } else {
        // Simplicial: the diagonal entry leads each column; it is L(j, j) of
        // L L^T or D(j) of L D L^T.
        const auto* p = static_cast<const int*>(L->p);
        for (int k = 0; k < static_cast<int>(L->n); ++k) {
            const double d = x[p[k]];
            record(k, L->is_ll ? d * d : d);
        }
    }
    minPivotRatio_ = smallest;
}

namespace {

double normInf(const double* v, int n)
{
    double largest = 0.0;
    for (int i = 0; i < n; ++i)
        largest = std::max(largest, std::abs(v[i]));
    return largest;
}

} // namespace

bool feSparseCholesky::solve(const double* b, double* x)
{
    initialResidual_ = residual_ = 0.0;
    refinements_ = 0;
    const int n = library_->equations;
    if (n == 0)
        return true;
    if (!solveOnce(b, x))
        return false;
    if (!library_->loaded)
        return true;

    const auto size = static_cast<std::size_t>(n);
    std::vector<double> r(size);
    const double bNorm = normInf(b, n);
    residual_ = initialResidual_ = relativeResidual(b, x, bNorm, r.data());
    if (!(residual_ > kResidualGoal))
        return true;
    std::vector<double> correction(size);
    std::vector<double> candidate(size);
    std::vector<double> candidateResidual(size);
    while (refinements_ < kMaxRefinements && residual_ > kResidualGoal) {
        if (!solveOnce(r.data(), correction.data()))
            return false;
        for (std::size_t i = 0; i < size; ++i)
            candidate[i] = x[i] + correction[i];
        const double next = relativeResidual(b, candidate.data(), bNorm, candidateResidual.data());
        if (!(next < 0.5 * residual_))
            break;
        std::copy(candidate.begin(), candidate.end(), x);
        r.swap(candidateResidual);
        residual_ = next;
        ++refinements_;
    }
    return true;
}

double feSparseCholesky::relativeResidual(const double* b, const double* x, double bNorm, double* r) const
{
    const Library& lib = *library_;
    const int n = lib.equations;
    // r := K x from the loaded lower triangle, whose row and column k are
    // equation perm[k].
    std::fill(r, r + n, 0.0);
    for (int j = 0; j < n; ++j) {
        const int pj = lib.perm[static_cast<std::size_t>(j)];
        const double xj = x[pj];
        double sum = 0.0;
        const int last = lib.lowerStart[static_cast<std::size_t>(j) + 1];
        for (int at = lib.lowerStart[static_cast<std::size_t>(j)]; at < last; ++at) {
            const int i = lib.lowerRow[static_cast<std::size_t>(at)];
            const double v = lib.lowerValue[static_cast<std::size_t>(at)];
            if (i == j) {
                sum += v * xj;
            } else {
                const int pi = lib.perm[static_cast<std::size_t>(i)];
                r[pi] += v * xj;
                sum += v * x[pi];
            }
        }
        r[pj] += sum;
    }
    for (int i = 0; i < n; ++i)
        r[i] = b[i] - r[i];
    const double scale = lib.stiffnessNorm * normInf(x, n) + bNorm;
    const double rNorm = normInf(r, n);
    return scale > 0.0 ? rNorm / scale : (rNorm > 0.0 ? 1.0 : 0.0);
}

bool feSparseCholesky::solveOnce(const double* b, double* x)
{
    const int n = library_->equations;
    cholmod_dense B;
    std::memset(&B, 0, sizeof B);
    B.nrow = B.d = B.nzmax = static_cast<std::size_t>(n);
    B.ncol = 1;
    B.x = const_cast<double*>(b);
    B.xtype = CHOLMOD_REAL;
    B.dtype = CHOLMOD_DOUBLE;
    const SerialOpenMpRegions serial;
    cholmod_dense* X = cholmod_solve(CHOLMOD_A, library_->factor, &B, &library_->common);
    if (!X)
        return false;
    std::copy_n(static_cast<const double*>(X->x), n, x);
    cholmod_free_dense(&X, &library_->common);
    return true;
}
