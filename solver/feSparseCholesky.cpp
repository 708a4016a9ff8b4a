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

// Factorizations of fewer operations run on one thread whatever the machine:
// they take a fraction of a second, and threads would gain little.
constexpr double kThreadedFlops = 5e9;

} // namespace

// CHOLMOD's workspace and the factor of the last factorization.
struct feSparseCholesky::Library {
    cholmod_common common;
    cholmod_factor* factor = nullptr;
    int equations = 0;
    // The stiffness whose pattern the factor holds, analysed but not yet
    // factorized; null otherwise.
    const feSparseStiffness* analyzed = nullptr;
    // The stiffness factorized, for the residual, and its norm.
    const feSparseStiffness* stiffness = nullptr;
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

// K's upper triangle as CHOLMOD sees it, on the stiffness's own arrays:
// nothing is copied, and CHOLMOD only reads them.
cholmod_sparse viewOf(const feSparseStiffness& K)
{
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
    return A;
}

} // namespace

feSparseCholesky::feSparseCholesky() : library_(std::make_unique<Library>()) {}

feSparseCholesky::~feSparseCholesky() = default;

feSparseCholesky::Outcome feSparseCholesky::analyze(const feSparseStiffness& K)
{
    cholmod_common& c = library_->common;
    library_->equations = K.getEquations();
    library_->analyzed = nullptr;
    library_->stiffness = nullptr;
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
    cholmod_sparse A = viewOf(K);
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
    library_->analyzed = &K;
    return Outcome::Factorized;
}

feSparseCholesky::Outcome feSparseCholesky::factorize(const feSparseStiffness& K)
{
    if (library_->analyzed != &K) {
        const Outcome analysed = analyze(K);
        if (analysed != Outcome::Factorized)
            return analysed;
    }
    library_->analyzed = nullptr;
    if (K.getEquations() == 0)
        return Outcome::Factorized;

    cholmod_common& c = library_->common;
    const SerialOpenMpRegions serial;
    cholmod_sparse A = viewOf(K);
    cholmod_factor* L = library_->factor;
    factorThreads_ = 1;
    if (library_->chooseThreads && factorFlops_ >= kThreadedFlops) {
        factorThreads_ = systemCores::freeBetween(library_->beforeAnalysis, systemCores::sample());
        if (factorThreads_ > 1)
            setBlasThreads(factorThreads_);
    }
    const int ok = cholmod_factorize(&A, L, &c);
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
    recordPivots(K);
    library_->stiffness = &K;
    library_->stiffnessNorm = K.normInf();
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

void feSparseCholesky::recordPivots(const feSparseStiffness& K)
{
    const cholmod_factor* L = library_->factor;
    const auto* perm = static_cast<const int*>(L->Perm);
    const auto* x = static_cast<const double*>(L->x);
    double smallest = 1.0;
    bool first = true;
    auto record = [&](int column, double pivot) {
        const double original = K.diagonal(perm[column]);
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
    const feSparseStiffness* K = library_->stiffness;
    if (!K)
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
    const feSparseStiffness& K = *library_->stiffness;
    const int n = library_->equations;
    K.multiply(x, r);
    for (int i = 0; i < n; ++i)
        r[i] = b[i] - r[i];
    const double scale = library_->stiffnessNorm * normInf(x, n) + bNorm;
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
