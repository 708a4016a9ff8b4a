#include "Cholesky.h"

#include <cholmod.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <thread>
#include <vector>

#include "backgroundtask.h"
#include "Ordering.h"
#include "SymmetricMatrix.h"
#include "Subtrees.h"
#include "Supernodes.h"
#include "systemMemory.h"

namespace sparse {

// OpenBLAS's own documented call for its thread count.
extern "C" void openblas_set_num_threads(int threads);

namespace {

// The dense kernels of the factorization run in the BLAS, on as many threads
// as the program sets for each step: the count is part of the arithmetic
// (OpenBLAS's Cholesky kernel blocks its matrix by its thread count), so it
// is chosen from the problem alone, never from the environment, the machine
// or its load, and the same model gives the same bytes everywhere.
void setBlasThreads(int threads)
{
    openblas_set_num_threads(threads);
}

// CHOLMOD's own parallel loops (copying and assembling supernodes) always ask
// for four OpenMP threads, whatever the machine has; on two cores shared
// with other work their start-up and wake-ups cost more than they save,
// while the dense kernels inside (BLAS) keep their own threads. So no
// OpenMP region becomes active in the library's work. The setting belongs
// to the calling thread (max-active-levels is an OpenMP data-environment
// setting: each thread has its own, and a new thread starts with the
// runtime's default): each of the library's calls makes it on its thread
// and puts the caller's back afterwards, and each thread the library
// starts makes it for itself.
class SerialOpenMpRegions {
public:
    SerialOpenMpRegions() : levels_(omp_get_max_active_levels()) { omp_set_max_active_levels(0); }
    ~SerialOpenMpRegions() { omp_set_max_active_levels(levels_); }
    SerialOpenMpRegions(const SerialOpenMpRegions&) = delete;
    SerialOpenMpRegions& operator=(const SerialOpenMpRegions&) = delete;

private:
    int levels_;
};

} // namespace

// The dense kernels for the separator's block, from the BLAS and LAPACK that
// CHOLMOD runs on.
extern "C" {
void dlauum_(const char* uplo, const int* n, double* a, const int* lda, int* info);
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info);
void dtrsv_(const char* uplo, const char* trans, const char* diag, const int* n, const double* a, const int* lda,
            double* x, const int* incx);
void dtrsm_(const char* side, const char* uplo, const char* trans, const char* diag, const int* m, const int* n,
            const double* alpha, const double* a, const int* lda, double* b, const int* ldb);
void dtrmm_(const char* side, const char* uplo, const char* trans, const char* diag, const int* m, const int* n,
            const double* alpha, const double* a, const int* lda, double* b, const int* ldb);
void dsyrk_(const char* uplo, const char* trans, const int* n, const int* k, const double* alpha, const double* a,
            const int* lda, const double* beta, double* c, const int* ldc);
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k, const double* alpha,
            const double* a, const int* lda, const double* b, const int* ldb, const double* beta, double* c,
            const int* ldc);
void dgemv_(const char* trans, const int* m, const int* n, const double* alpha, const double* a, const int* lda,
            const double* x, const int* incx, const double* beta, double* y, const int* incy);
}

// Factors whose values take at least this many bytes give their pages
// back piece by piece when freed.
constexpr std::size_t kDiscardFactorBytes = std::size_t(64) << 20;

namespace {

// The library's allocation: a block of that size is the factor's values,
// which the numeric factorization clears from end to end at once, so its
// pages are made present in one call instead of one fault each.
void* allocateLibraryBlock(std::size_t bytes)
{
    void* block = std::malloc(bytes);
    if (block && bytes >= kDiscardFactorBytes)
        systemMemory::populatePages(block, bytes);
    return block;
}

void useLibraryAllocation()
{
    static const bool set = (SuiteSparse_config.malloc_func = allocateLibraryBlock, true);
    (void)set;
}

} // namespace

// A matrix CHOLMOD factorizes, with its own workspace: the whole stiffness,
// or one half of it bordered by the separator (see Subtrees.h).
struct Cholesky::Part {
    cholmod_common common;
    cholmod_factor* factor = nullptr;
    // Row and column k of the part's matrix and factor are equation
    // equation[k]: for the whole stiffness the factor's permutation (the
    // analysis's ordering followed by its postorder), for a half its own
    // equations, then the separator's from column own on.
    std::vector<int> equation;
    int own = 0;
    // The loaded matrix in that order, K(equation, equation), as its lower
    // triangle in compressed columns: column j holds its rows i >= j in
    // increasing order, so its diagonal entry first. CHOLMOD factorizes
    // exactly this form without copying it. Empty until loaded.
    std::vector<int> lowerStart;
    std::vector<int> lowerRow;
    std::vector<double> lowerValue;

    Part()
    {
        useLibraryAllocation();
        cholmod_start(&common);
        // The program reports faults in its own words; the library stays quiet.
        common.print = 0;
        common.supernodal = CHOLMOD_SUPERNODAL;
    }
    ~Part()
    {
        freeFactor();
        cholmod_finish(&common);
    }
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    void freeFactor()
    {
        if (!factor)
            return;
        // A large factor's values go back a piece at a time first (see
        // systemMemory::discardPages): the factor is freed on a thread of
        // its own while the results' arrays are made.
        if (factor->x && factor->xsize * sizeof(double) >= kDiscardFactorBytes)
            systemMemory::discardPages(factor->x, factor->xsize * sizeof(double));
        cholmod_free_factor(&factor, &common);
    }
    void clear()
    {
        freeFactor();
        std::vector<int>().swap(equation);
        std::vector<int>().swap(lowerStart);
        std::vector<int>().swap(lowerRow);
        std::vector<double>().swap(lowerValue);
        own = 0;
    }
};


// The factorization's parts and what the solves need of them.
struct Cholesky::Library {
    // The whole stiffness in parts[0], or its two halves.
    Part parts[2];
    int partCount = 1;
    // The separator's equations, those of both halves' last columns; none
    // when whole. Its block of the whole factor, LSS, takes the place of the
    // first half's own separator block, the second half's holds the
    // identity (see factorizeHalves).
    int separator = 0;
    int equations = 0;
    // The stiffness whose pattern the factor holds, analysed but not yet
    // loaded; null otherwise.
    const SymmetricMatrix* analyzed = nullptr;
    bool loaded = false;
    // The largest row sum of |K|.
    double stiffnessNorm = 0.0;

    Library() { setBlasThreads(1); }

    // The columns of part h that stand for the whole factor's: all of the
    // first's (the separator's block there is LSS), the second half's own.
    int factorColumns(int h) const
    {
        return h == 0 ? static_cast<int>(parts[0].equation.size()) : parts[1].own;
    }
    void clear()
    {
        for (Part& part : parts)
            part.clear();
        partCount = 1;
        separator = 0;
    }
};

namespace {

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
cholmod_sparse patternOf(const SymmetricMatrix& K)
{
    return sparseView(K.getEquations(), K.getNonZeros(), K.colStart().data(), K.rowIndex().data(), nullptr, 1);
}

// A lower triangle as CHOLMOD sees it: the pattern alone when value is empty.
cholmod_sparse lowerView(const std::vector<int>& start, const std::vector<int>& row, const std::vector<double>& value)
{
    return sparseView(static_cast<long long>(start.size()) - 1, static_cast<long long>(row.size()), start.data(),
                      row.data(), value.empty() ? nullptr : value.data(), -1);
}

// Sorts the rows of each column of a compressed-column matrix, keeping what
// goes with each row beside it; the columns are short (a few dozen entries).
template <class T>
void sortColumns(const std::vector<int>& start, std::vector<int>& row, std::vector<T>& beside)
{
    for (std::size_t j = 0; j + 1 < start.size(); ++j) {
        const int first = start[j];
        const int last = start[j + 1];
        for (int a = first + 1; a < last; ++a) {
            const int r = row[static_cast<std::size_t>(a)];
            const T v = beside[static_cast<std::size_t>(a)];
            int b = a;
            for (; b > first && row[static_cast<std::size_t>(b) - 1] > r; --b) {
                row[static_cast<std::size_t>(b)] = row[static_cast<std::size_t>(b) - 1];
                beside[static_cast<std::size_t>(b)] = beside[static_cast<std::size_t>(b) - 1];
            }
            row[static_cast<std::size_t>(b)] = r;
            beside[static_cast<std::size_t>(b)] = v;
        }
    }
}

// Calls f(i, j, at) for each entry (p, q), p <= q, of K whose equations
// both have a place, i = local[p] and j = local[q]; `at` is its position in
// K's arrays. The columns without a place are skipped whole.
template <class F>
void forLocalEntries(const SymmetricMatrix& K, const std::vector<int>& local, F f)
{
    const int n = K.getEquations();
    const std::vector<int>& colStart = K.colStart();
    const std::vector<int>& rowIndex = K.rowIndex();
    for (int q = 0; q < n; ++q) {
        const int j = local[static_cast<std::size_t>(q)];
        if (j < 0)
            continue;
        for (int at = colStart[static_cast<std::size_t>(q)]; at < colStart[static_cast<std::size_t>(q) + 1]; ++at) {
            const int i = local[static_cast<std::size_t>(rowIndex[static_cast<std::size_t>(at)])];
            if (i >= 0)
                f(i, j, at);
        }
    }
}

// K(e, e) as a lower triangle in compressed columns, for the equations e
// with local[e] >= 0 (their row and column there, of `size`): entry (p, q),
// p <= q, of K goes to (i, j) = (max, min) of local[p] and local[q], and
// beside it take(at), from the entry's position in K's arrays.
template <class T, class Take>
void lowerTriangle(const SymmetricMatrix& K, const std::vector<int>& local, int size, std::vector<int>& start,
                   std::vector<int>& row, std::vector<T>& beside, Take take)
{
    std::vector<int>().swap(start);
    std::vector<int>().swap(row);
    std::vector<T>().swap(beside);
    start.assign(static_cast<std::size_t>(size) + 1, 0);
    forLocalEntries(K, local, [&start](int i, int j, int) { ++start[static_cast<std::size_t>(std::min(i, j)) + 1]; });
    for (std::size_t j = 0; j < static_cast<std::size_t>(size); ++j)
        start[j + 1] += start[j];
    systemMemory::assignPresent(row, static_cast<std::size_t>(start[static_cast<std::size_t>(size)]), 0);
    systemMemory::assignPresent(beside, row.size(), T());
    std::vector<int> next(start.begin(), start.end() - 1);
    forLocalEntries(K, local, [&](int i, int j, int at) {
        const auto to = static_cast<std::size_t>(next[static_cast<std::size_t>(std::min(i, j))]++);
        row[to] = std::max(i, j);
        beside[to] = take(at);
    });
    sortColumns(start, row, beside);
}

// The place of each equation in a part's order; -1 for one not in it.
std::vector<int> localPlaces(const std::vector<int>& equation, int equations)
{
    std::vector<int> local(static_cast<std::size_t>(equations), -1);
    for (std::size_t k = 0; k < equation.size(); ++k)
        local[static_cast<std::size_t>(equation[k])] = static_cast<int>(k);
    return local;
}

// Element (i, j) of an n x n block changes places with (n-1-i, n-1-j): a
// lower triangle becomes an upper one, and back.
void reverseBlock(double* A, int n, int ld)
{
    for (int j = 0; j < n; ++j) {
        const int jj = n - 1 - j;
        if (j > jj)
            break;
        double* column = A + static_cast<std::ptrdiff_t>(j) * ld;
        double* mirror = A + static_cast<std::ptrdiff_t>(jj) * ld;
        const int rows = j == jj ? n / 2 : n;
        for (int i = 0; i < rows; ++i)
            std::swap(column[i], mirror[n - 1 - i]);
    }
}

// M M^T in place of the lower triangle M of an n x n block: reversed, M is
// upper triangular, and LAPACK's U U^T in place gives the reversed product.
void squareInPlace(double* A, int n, int ld)
{
    if (n <= 0)
        return;
    reverseBlock(A, n, ld);
    int info = 0;
    dlauum_("U", &n, A, &ld, &info);
    reverseBlock(A, n, ld);
}

// The supernodes of a supernodal symbolic factor.
Supernodes supernodesOf(const cholmod_factor& L)
{
    Supernodes s;
    const auto* super = static_cast<const int*>(L.super);
    const auto* pi = static_cast<const int*>(L.pi);
    const auto* ls = static_cast<const int*>(L.s);
    s.super.assign(super, super + L.nsuper + 1);
    s.start.assign(pi, pi + L.nsuper + 1);
    s.row.assign(ls, ls + pi[L.nsuper]);
    return s;
}

// Writes the supernodes into a symbolic factor whose arrays hold as many
// (L.nsuper, L.ssize), with the values' places and sizes that follow.
void writeSupernodes(cholmod_factor& L, const Supernodes& supernodes)
{
    const std::vector<std::size_t> values = supernodes.valueStarts();
    std::copy(supernodes.super.begin(), supernodes.super.end(), static_cast<int*>(L.super));
    std::copy(supernodes.start.begin(), supernodes.start.end(), static_cast<int*>(L.pi));
    auto* px = static_cast<int*>(L.px);
    for (std::size_t s = 0; s < values.size(); ++s)
        px[s] = static_cast<int>(values[s]);
    std::copy(supernodes.row.begin(), supernodes.row.end(), static_cast<int*>(L.s));
    L.xsize = values.back();
    L.maxcsize = supernodes.largestUpdate();
    L.maxesize = static_cast<std::size_t>(supernodes.largestBelow());
}

// The symbolic factor L with its supernodes cut to at most `width` columns
// (any width when 0) and one beginning at column `boundary` (none when -1;
// see Supernodes): a factor of fewer values, whose factorization needs a
// far smaller update buffer. Left as it is unless the library's own buffer
// sizes for L are the ones Supernodes finds for it: the factorization
// trusts them.
void narrowFactor(cholmod_factor& L, int width, int boundary, cholmod_common& c)
{
    if (!L.is_super || L.xtype != CHOLMOD_PATTERN || L.nsuper == 0)
        return;
    const Supernodes wide = supernodesOf(L);
    if (wide.largestUpdate() != L.maxcsize || static_cast<std::size_t>(wide.largestBelow()) != L.maxesize)
        return;
    const Supernodes narrow = narrowSupernodes(wide, width > 0 ? width : std::numeric_limits<int>::max(), boundary);
    if (narrow.count() == wide.count())
        return;
    const auto count = static_cast<std::size_t>(narrow.count());
    auto* super = static_cast<int*>(cholmod_malloc(count + 1, sizeof(int), &c));
    auto* pi = static_cast<int*>(cholmod_malloc(count + 1, sizeof(int), &c));
    auto* px = static_cast<int*>(cholmod_malloc(count + 1, sizeof(int), &c));
    auto* ls = static_cast<int*>(cholmod_malloc(narrow.row.size(), sizeof(int), &c));
    if (!super || !pi || !px || !ls) {
        cholmod_free(count + 1, sizeof(int), super, &c);
        cholmod_free(count + 1, sizeof(int), pi, &c);
        cholmod_free(count + 1, sizeof(int), px, &c);
        cholmod_free(narrow.row.size(), sizeof(int), ls, &c);
        throw std::bad_alloc();
    }
    cholmod_free(L.nsuper + 1, sizeof(int), L.super, &c);
    cholmod_free(L.nsuper + 1, sizeof(int), L.pi, &c);
    cholmod_free(L.nsuper + 1, sizeof(int), L.px, &c);
    cholmod_free(L.ssize, sizeof(int), L.s, &c);
    L.super = super;
    L.pi = pi;
    L.px = px;
    L.s = ls;
    L.nsuper = count;
    L.ssize = narrow.row.size();
    writeSupernodes(L, narrow);
}

// The lower triangle of the node blocks of a half: its nodes in elimination
// order, halfNodes[b] the stiffness's node at place b, and node b's column
// holding b and every coupled node after it (from K's node graph); the block
// of the nodes from place denseFrom on is dense.
void nodeBlockPattern(const ordering::Graph& graph, const std::vector<int>& halfNodes, int denseFrom,
                      std::vector<int>& nodeStart, std::vector<int>& nodeRow)
{
    const int nodes = static_cast<int>(halfNodes.size());
    std::vector<int> place(graph.start.size() - 1, -1);
    for (int b = 0; b < nodes; ++b)
        place[static_cast<std::size_t>(halfNodes[static_cast<std::size_t>(b)])] = b;
    nodeStart.assign(static_cast<std::size_t>(nodes) + 1, 0);
    nodeRow.clear();
    nodeRow.reserve(graph.adjacency.size() / 2 + static_cast<std::size_t>(nodes));
    for (int b = 0; b < nodes; ++b) {
        const auto first = nodeRow.size();
        nodeRow.push_back(b);
        if (b >= denseFrom) {
            for (int a = b + 1; a < nodes; ++a)
                nodeRow.push_back(a);
        } else {
            const auto u = static_cast<std::size_t>(halfNodes[static_cast<std::size_t>(b)]);
            for (int e = graph.start[u]; e < graph.start[u + 1]; ++e) {
                const int a = place[static_cast<std::size_t>(graph.adjacency[static_cast<std::size_t>(e)])];
                if (a > b)
                    nodeRow.push_back(a);
            }
            std::sort(nodeRow.begin() + static_cast<std::ptrdiff_t>(first) + 1, nodeRow.end());
        }
        nodeStart[static_cast<std::size_t>(b) + 1] = static_cast<int>(nodeRow.size());
    }
}

// The symbolic factor of a half whose equations come node by node, node b's
// from nodeFirst[b] to nodeFirst[b + 1] - 1, worked out on the nodes: the
// library analyses the lower triangle of the node blocks (nodeStart,
// nodeRow: a quarter of the equations' entries, in a quarter of the time),
// and each node column and row of its supernodes becomes its equations'.
// Two coupled nodes are a full block in the stiffness, so the factor holds
// every entry the equations' own analysis would give. Then cut as
// narrowFactor cuts. Throws std::bad_alloc when the memory cannot be had;
// nullptr when the library does not give a supernodal factor in the order
// given.
cholmod_factor* analyzeNodeBlocks(const std::vector<int>& nodeStart, const std::vector<int>& nodeRow,
                                  const std::vector<int>& nodeFirst, int width, int boundary, cholmod_common& c)
{
    const int nodes = static_cast<int>(nodeFirst.size()) - 1;
    const int n = nodeFirst.back();

    // The library relaxes its supernodes (takes in zeros to make them
    // wider) up to counts of columns: here each column is a node of two
    // equations, so half those counts.
    cholmod_sparse A = lowerView(nodeStart, nodeRow, {});
    const std::size_t relaxed[3] = {c.nrelax[0], c.nrelax[1], c.nrelax[2]};
    for (int k = 0; k < 3; ++k)
        c.nrelax[k] = std::max<std::size_t>(1, relaxed[k] / 2);
    cholmod_factor* byNode = cholmod_analyze(&A, &c);
    std::copy(relaxed, relaxed + 3, c.nrelax);
    if (!byNode)
        throw std::bad_alloc();
    const auto* perm = static_cast<const int*>(byNode->Perm);
    bool natural = byNode->is_super && byNode->nsuper > 0;
    for (int k = 0; k < nodes && natural; ++k)
        natural = perm[k] == k;
    if (!natural) {
        cholmod_free_factor(&byNode, &c);
        return nullptr;
    }
    // The same supernodes on the equations.
    Supernodes wide;
    {
        const Supernodes nodeBlocks = supernodesOf(*byNode);
        cholmod_free_factor(&byNode, &c);
        wide.super.reserve(nodeBlocks.super.size());
        wide.start.reserve(nodeBlocks.start.size());
        wide.row.reserve(2 * nodeBlocks.row.size());
        wide.start.push_back(0);
        for (int s = 0; s < nodeBlocks.count(); ++s) {
            wide.super.push_back(nodeFirst[static_cast<std::size_t>(nodeBlocks.super[static_cast<std::size_t>(s)])]);
            for (int p = nodeBlocks.start[static_cast<std::size_t>(s)]; p < nodeBlocks.start[static_cast<std::size_t>(s) + 1]; ++p) {
                const auto a = static_cast<std::size_t>(nodeBlocks.row[static_cast<std::size_t>(p)]);
                for (int e = nodeFirst[a]; e < nodeFirst[a + 1]; ++e)
                    wide.row.push_back(e);
            }
            wide.start.push_back(static_cast<int>(wide.row.size()));
        }
        wide.super.push_back(n);
    }
    const Supernodes narrow = narrowSupernodes(wide, width > 0 ? width : std::numeric_limits<int>::max(), boundary);
    std::vector<int>().swap(wide.row);

    // A symbolic factor of the equations made supernodal with room for
    // these supernodes, as the library's own analysis makes it.
    cholmod_factor* L = cholmod_allocate_factor(static_cast<std::size_t>(n), &c);
    if (!L)
        throw std::bad_alloc();
    L->nsuper = static_cast<std::size_t>(narrow.count());
    L->ssize = narrow.row.size();
    L->xsize = narrow.valueStarts().back();
    if (!cholmod_change_factor(CHOLMOD_PATTERN, 1, 1, 1, 1, L, &c) || !L->is_super) {
        cholmod_free_factor(&L, &c);
        throw std::bad_alloc();
    }
    writeSupernodes(*L, narrow);
    // Each column's count and the operations they make, as the analysis
    // gives them (here with the relaxed supernodes' zeros).
    auto* colCount = static_cast<int*>(L->ColCount);
    double lnz = 0.0;
    double fl = 0.0;
    for (int s = 0; s < narrow.count(); ++s)
        for (int j = narrow.super[static_cast<std::size_t>(s)]; j < narrow.super[static_cast<std::size_t>(s) + 1]; ++j) {
            const int below = narrow.rows(s) - (j - narrow.super[static_cast<std::size_t>(s)]);
            colCount[j] = below;
            lnz += below;
            fl += static_cast<double>(below) * below;
        }
    c.lnz = lnz;
    c.fl = fl;
    return L;
}

// The separator's block of a half's factor L, its last `size` columns
// (counted from 0 here), where supernodes hold it whole: each such supernode
// begins at a separator column and has the rows from there to the last, so
// that the block is a dense lower triangle. Panel p holds its columns
// first .. first + columns - 1, column-major from entry (first, first) with
// leading dimension size - first.
struct SeparatorPanel {
    double* at = nullptr;
    int first = 0;
    int columns = 0;
    int ld = 0;
};
struct SeparatorBlock {
    std::vector<SeparatorPanel> panels;

    // Entry (j, j), with the column's entries below it after it.
    double* column(int j) const
    {
        auto p = std::upper_bound(panels.begin(), panels.end(), j,
                                  [](int k, const SeparatorPanel& panel) { return k < panel.first; });
        --p;
        const int local = j - p->first;
        return p->at + local + static_cast<std::ptrdiff_t>(local) * p->ld;
    }
};

// The block's panels (without values when L has none yet); none when the
// separator's supernodes are not of that form.
SeparatorBlock separatorBlock(const cholmod_factor& L, int size)
{
    SeparatorBlock block;
    const int n = static_cast<int>(L.n);
    if (!L.is_super || L.nsuper == 0 || size <= 0 || size > n)
        return block;
    const auto* super = static_cast<const int*>(L.super);
    const auto* pi = static_cast<const int*>(L.pi);
    const auto* px = static_cast<const int*>(L.px);
    auto* x = static_cast<double*>(L.x);
    std::size_t s = L.nsuper;
    while (s > 0 && super[s - 1] > n - size)
        --s;
    if (s == 0 || super[s - 1] != n - size)
        return block;
    for (--s; s < L.nsuper; ++s) {
        if (pi[s + 1] - pi[s] != n - super[s])
            return SeparatorBlock{};
        SeparatorPanel panel;
        panel.at = x ? x + px[s] : nullptr;
        panel.first = super[s] - (n - size);
        panel.columns = super[s + 1] - super[s];
        panel.ld = n - super[s];
        block.panels.push_back(panel);
    }
    return block;
}

// M M^T in place of the lower triangle M of the block. Panel p's columns of
// the product take those of M's panels before it, unchanged until then, and
// its own: with its columns of M as [T; B], T its lower triangle on the
// diagonal, its own part is [T T^T; B T^T].
void squareBlock(const SeparatorBlock& M)
{
    const double one = 1.0;
    for (auto p = M.panels.rbegin(); p != M.panels.rend(); ++p) {
        const int below = p->ld - p->columns;
        double* T = p->at;
        double* B = p->at + p->columns;
        dtrmm_("R", "L", "T", "N", &below, &p->columns, &one, T, &p->ld, B, &p->ld);
        squareInPlace(T, p->columns, p->ld);
        for (auto q = M.panels.begin(); q->first < p->first; ++q) {
            const double* rows = q->at + (p->first - q->first);
            dsyrk_("L", "N", &p->columns, &q->columns, &one, rows, &q->ld, &one, T, &p->ld);
            dgemm_("N", "T", &below, &p->columns, &q->columns, &one, rows + p->columns, &q->ld, rows, &q->ld, &one,
                   B, &p->ld);
        }
    }
}

// The block's Cholesky factor in place, a panel at a time; false when a
// pivot is not positive.
bool factorBlock(const SeparatorBlock& A)
{
    const double one = 1.0;
    const double minusOne = -1.0;
    for (auto p = A.panels.begin(); p != A.panels.end(); ++p) {
        int info = 0;
        dpotrf_("L", &p->columns, p->at, &p->ld, &info);
        if (info != 0)
            return false;
        const int below = p->ld - p->columns;
        dtrsm_("R", "L", "T", "N", &below, &p->columns, &one, p->at, &p->ld, p->at + p->columns, &p->ld);
        for (auto q = p + 1; q != A.panels.end(); ++q) {
            const double* rows = p->at + (q->first - p->first);
            const int rest = q->ld - q->columns;
            dsyrk_("L", "N", &q->columns, &p->columns, &minusOne, rows, &p->ld, &one, q->at, &q->ld);
            dgemm_("N", "T", &rest, &q->columns, &p->columns, &minusOne, rows + q->columns, &p->ld, rows, &p->ld,
                   &one, q->at + q->columns, &q->ld);
        }
    }
    return true;
}

// y := L^-1 y, or L^-T y when transposed, with the block's factor L.
void solveBlock(const SeparatorBlock& L, double* y, bool transposed)
{
    const int step = 1;
    const double one = 1.0;
    const double minusOne = -1.0;
    if (!transposed) {
        for (const SeparatorPanel& p : L.panels) {
            const int below = p.ld - p.columns;
            dtrsv_("L", "N", "N", &p.columns, p.at, &p.ld, y + p.first, &step);
            dgemv_("N", &below, &p.columns, &minusOne, p.at + p.columns, &p.ld, y + p.first, &step, &one,
                   y + p.first + p.columns, &step);
        }
        return;
    }
    for (auto p = L.panels.rbegin(); p != L.panels.rend(); ++p) {
        const int below = p->ld - p->columns;
        dgemv_("T", &below, &p->columns, &minusOne, p->at + p->columns, &p->ld, y + p->first + p->columns, &step,
               &one, y + p->first, &step);
        dtrsv_("L", "T", "N", &p->columns, p->at, &p->ld, y + p->first, &step);
    }
}

// y := L^-1 y, or L^-T y when transposed, with a numeric supernodal
// factor L in its own order, in place: a supernode at a time, its diagonal
// block by a triangular solve and its rows below by a product, gathered
// from or scattered to y's entries through `below`, of L.maxesize entries
// (the library's solve makes two copies of y instead).
void solveSupernodes(const cholmod_factor& L, double* y, bool transposed, double* below)
{
    const auto* super = static_cast<const int*>(L.super);
    const auto* pi = static_cast<const int*>(L.pi);
    const auto* px = static_cast<const int*>(L.px);
    const auto* ls = static_cast<const int*>(L.s);
    const auto* x = static_cast<const double*>(L.x);
    const int step = 1;
    const double one = 1.0;
    const double minusOne = -1.0;
    const double zero = 0.0;
    const auto count = static_cast<std::ptrdiff_t>(L.nsuper);
    for (std::ptrdiff_t k = 0; k < count; ++k) {
        const std::ptrdiff_t s = transposed ? count - 1 - k : k;
        const int first = super[s];
        const int columns = super[s + 1] - first;
        const int rows = pi[s + 1] - pi[s];
        const int under = rows - columns;
        const double* block = x + px[s];
        const int* row = ls + pi[s] + columns;
        if (!transposed) {
            dtrsv_("L", "N", "N", &columns, block, &rows, y + first, &step);
            if (under > 0) {
                dgemv_("N", &under, &columns, &one, block + columns, &rows, y + first, &step, &zero, below, &step);
                for (int i = 0; i < under; ++i)
                    y[row[i]] -= below[i];
            }
        } else {
            if (under > 0) {
                for (int i = 0; i < under; ++i)
                    below[i] = y[row[i]];
                dgemv_("T", &under, &columns, &minusOne, block + columns, &rows, below, &step, &one, y + first,
                       &step);
            }
            dtrsv_("L", "T", "N", &columns, block, &rows, y + first, &step);
        }
    }
}

// f(h) for each part h, the halves at once: the second on a thread of its
// own. True when it ran there (not at once, for want of a thread).
template <class F>
bool forEachPart(int partCount, F f)
{
    if (partCount == 1) {
        f(0);
        return false;
    }
    background::Task second([&f] {
        omp_set_max_active_levels(0); // this thread's own (see SerialOpenMpRegions)
        f(1);
    });
    f(0);
    second.wait();
    return second.ranBeside();
}

double normInf(const double* v, int n)
{
    double largest = 0.0;
    for (int i = 0; i < n; ++i)
        largest = std::max(largest, std::abs(v[i]));
    return largest;
}

} // namespace

Cholesky::Cholesky() : library_(std::make_unique<Library>()) {}

Cholesky::~Cholesky() = default;

int Cholesky::getSeparator() const
{
    return library_->partCount == 2 ? library_->separator : 0;
}

Cholesky::Outcome Cholesky::analyze(const SymmetricMatrix& K)
{
    Library& lib = *library_;
    lib.equations = K.getEquations();
    lib.analyzed = nullptr;
    lib.loaded = false;
    lib.clear();
    minPivotRatio_ = 1.0;
    factorNonZeros_ = 0.0;
    factorFlops_ = 0.0;
    if (K.getEquations() == 0) {
        lib.analyzed = &K;
        return Outcome::Factorized;
    }

    const SerialOpenMpRegions serial;
    Outcome outcome = Outcome::OutOfMemory;
    try {
        outcome = analyzeOrdered(K);
    } catch (const std::bad_alloc&) {
        outcome = Outcome::OutOfMemory;
    }
    nodeGraph_.reset();
    // With overcommitted memory a factor too large for the machine would be
    // granted and the process killed while filling it: refuse it up front.
    const auto available = systemMemory::available();
    if (outcome == Outcome::Factorized && available &&
        factorNonZeros_ * sizeof(double) > static_cast<double>(*available))
        outcome = Outcome::OutOfMemory;
    if (outcome != Outcome::Factorized) {
        lib.clear();
        minPivotRatio_ = 0.0;
        return outcome;
    }
    lib.analyzed = &K;
    return Outcome::Factorized;
}

Cholesky::Ordering Cholesky::chosenOrdering(int nodes) const
{
    if (ordering_ != Ordering::Automatic)
        return ordering_;
    // Small models keep the library's own choice, minimum degree on the
    // equations there: as cheap as on the nodes and the same fill (it finds
    // the equations that go together itself), and so the same results to
    // the last digit as before the node orderings existed.
    return strategy::orderingFor(nodes);
}

bool Cholesky::wantsHalves(int equations) const
{
    // By the model's size alone: on one core the halves take turns, with
    // the same arithmetic.
    return subtrees_ == Subtrees::Always ||
           (subtrees_ == Subtrees::Automatic && strategy::splitsIntoHalves(equations));
}

bool Cholesky::ordersMeshCorners(int nodes) const
{
    // Each node with a free DOF has one equation or two.
    const Ordering ordering = chosenOrdering(nodes);
    return ordering == Ordering::CornerNestedDissection ||
           (ordering == Ordering::NodeAdaptive && wantsHalves(nodes));
}

void Cholesky::prepareNodeGraph(const SymmetricMatrix& K)
{
    nodeGraph_.reset();
    if (chosenOrdering(K.getNodes()) == Ordering::LibraryDefault || !wantsHalves(K.getEquations()))
        return;
    K.awaitPattern();
    nodeGraph_ = std::make_unique<ordering::Graph>(ordering::nodeGraph(K));
}

Cholesky::Outcome Cholesky::analyzeOrdered(const SymmetricMatrix& K)
{
    Library& lib = *library_;
    Part& whole = lib.parts[0];
    cholmod_common& c = whole.common;
    const Ordering ordering = chosenOrdering(K.getNodes());
    // A mesh corner order given beforehand serves this analysis only.
    std::vector<int> meshCorners;
    meshCorners.swap(meshCorners_);
    if (ordering == Ordering::LibraryDefault) {
        K.awaitPattern();
        cholmod_sparse A = patternOf(K);
        c.nmethods = 0;
        // The library's own choice may try METIS too.
        if (!ordering::metisFits(A.nrow, 2 * static_cast<std::size_t>(K.getNonZeros())))
            throw std::bad_alloc();
        const auto metis = ordering::lockMetis();
        whole.factor = cholmod_analyze(&A, &c);
    } else {
        using Method = ordering::Method;
        Method method = ordering == Ordering::NodeMinimumDegree      ? Method::MinimumDegree
                              : ordering == Ordering::NodeNestedDissection ? Method::NestedDissection
                              : ordering == Ordering::CornerNestedDissection ? Method::CornerNestedDissection
                                                                             : Method::Adaptive;
        const bool halves = wantsHalves(K.getEquations());
        // Nested dissection splits every model into halves of equal work
        // under a small separator; minimum degree, which the adaptive choice
        // keeps along long strips for its fewer operations, gives a tree
        // whose top need not split at all.
        if (halves && method == Method::Adaptive)
            method = Method::CornerNestedDissection;
        // The corners' nested dissection needs the mesh alone, and may run
        // while the matrix's pattern is still being built (see
        // SymmetricMatrix::PatternLater).
        if (method != Method::CornerNestedDissection)
            K.awaitPattern();
        std::vector<int> perm = ordering::order(K, method, meshCorners.empty() ? nullptr : &meshCorners);
        std::vector<int>().swap(meshCorners);
        K.awaitPattern();
        if (halves && analyzeHalves(K, perm))
            return Outcome::Factorized;
        cholmod_sparse A = patternOf(K);
        // The given permutation only, followed by the elimination tree's
        // postorder, which keeps the fill and makes the supernodes contiguous.
        c.nmethods = 1;
        c.method[0].ordering = CHOLMOD_GIVEN;
        c.postorder = 1;
        whole.factor = cholmod_analyze_p(&A, perm.data(), nullptr, 0, &c);
    }
    if (!whole.factor)
        return Outcome::OutOfMemory;
    // The library's own ordering (small models) keeps its supernodes too,
    // and so its results to the last digit.
    if (ordering != Ordering::LibraryDefault)
        narrowFactor(*whole.factor, supernodeWidth_, -1, c);
    factorNonZeros_ = std::max(c.lnz, static_cast<double>(whole.factor->xsize));
    factorFlops_ = c.fl;
    const auto* perm = static_cast<const int*>(whole.factor->Perm);
    whole.equation.assign(perm, perm + K.getEquations());
    whole.own = K.getEquations();
    return Outcome::Factorized;
}

bool Cholesky::analyzeHalves(const SymmetricMatrix& K, const std::vector<int>& perm)
{
    subtrees::Split split;
    // The split and the halves' analyses work on the node graph; one
    // worked out beforehand serves this analysis only.
    std::unique_ptr<ordering::Graph> graph = std::move(nodeGraph_);
    if (!graph)
        graph = std::make_unique<ordering::Graph>(ordering::nodeGraph(K));
    if (!subtrees::split(K, perm, split, graph.get()))
        return false;
    Library& lib = *library_;
    const int ns = split.separator;
    const int own[2] = {split.first, split.second};
    const int offset[2] = {0, split.first};
    // Each half's analysis on a thread of its own: true when it kept the
    // order given and its separator's block whole in its last supernode.
    bool usable[2] = {false, false};
    auto analyzeHalf = [&](int h) {
        Part& part = lib.parts[h];
        part.own = own[h];
        part.equation.reserve(static_cast<std::size_t>(own[h] + ns));
        part.equation.assign(split.order.begin() + offset[h], split.order.begin() + offset[h] + own[h]);
        part.equation.insert(part.equation.end(), split.order.end() - ns, split.order.end());
        // Analysed in the order given, without a postorder of its own: the
        // halves are postordered already, and the separator must stay last.
        cholmod_common& c = part.common;
        c.nmethods = 1;
        c.method[0].ordering = CHOLMOD_NATURAL;
        c.postorder = 0;
        // The half's nodes: a node's equations are one after the other.
        std::vector<int> nodeFirst;
        std::vector<int> halfNodes;
        nodeFirst.reserve(part.equation.size() / 2 + 2);
        halfNodes.reserve(part.equation.size() / 2 + 1);
        const std::vector<int>& equationNode = K.equationNode();
        int ownNodes = 0;
        for (std::size_t k = 0; k < part.equation.size(); ++k) {
            const int node = equationNode[static_cast<std::size_t>(part.equation[k])];
            if (k > 0 && node == halfNodes.back())
                continue;
            if (static_cast<int>(k) < own[h])
                ++ownNodes;
            nodeFirst.push_back(static_cast<int>(k));
            halfNodes.push_back(node);
        }
        nodeFirst.push_back(static_cast<int>(part.equation.size()));
        std::vector<int> nodeStart;
        std::vector<int> nodeRow;
        auto analyzeHere = [&](int denseFrom) {
            nodeBlockPattern(*graph, halfNodes, denseFrom, nodeStart, nodeRow);
            part.freeFactor();
            part.factor = analyzeNodeBlocks(nodeStart, nodeRow, nodeFirst, supernodeWidth_, own[h], c);
        };
        analyzeHere(static_cast<int>(halfNodes.size()));
        // The separator's work needs its block whole in supernodes of its
        // own (see factorizeHalves). Nested dissection of a large model
        // leaves it so; elsewhere the block is analysed as dense (the
        // factor holds its zeros), as its elimination mostly makes it anyway.
        if (part.factor && ns > 0 && separatorBlock(*part.factor, ns).panels.empty())
            analyzeHere(ownNodes);
        // analyzeNodeBlocks gives a supernodal factor in the order given, or
        // none.
        usable[h] = part.factor && (ns == 0 || !separatorBlock(*part.factor, ns).panels.empty());
        // The analysis's workspace: the factorization makes its own, of
        // another size.
        cholmod_free_work(&c);
    };
    forEachPart(2, analyzeHalf);
    if (!usable[0] || !usable[1]) {
        lib.clear();
        return false;
    }
    double nonZeros = 0.0;
    double flops = 0.0;
    for (const Part& part : lib.parts) {
        nonZeros += std::max(part.common.lnz, static_cast<double>(part.factor->xsize));
        flops += part.common.fl;
    }
    lib.partCount = 2;
    lib.separator = ns;
    // Beside the halves: the products of their separator blocks (a third
    // of size^3 pairs each) and the whole factor's block (another third).
    const double size = ns;
    factorNonZeros_ = nonZeros;
    factorFlops_ = flops + size * size * size;
    return true;
}

Cholesky::Outcome Cholesky::load(const SymmetricMatrix& K, double stiffnessNorm)
{
    Library& lib = *library_;
    if (K.getEquations() != lib.equations || (lib.analyzed != &K && !lib.loaded))
        return analyze(K) == Outcome::Factorized ? load(K, stiffnessNorm) : Outcome::OutOfMemory;
    lib.analyzed = nullptr;
    const int n = K.getEquations();
    const std::vector<double>& values = K.values();
    auto fill = [&K, &values, n](Part& part) {
        lowerTriangle(K, localPlaces(part.equation, n), static_cast<int>(part.equation.size()), part.lowerStart,
                      part.lowerRow, part.lowerValue, [&values](int at) { return values[static_cast<std::size_t>(at)]; });
    };
    try {
        forEachPart(lib.partCount, [&lib, &fill](int h) { fill(lib.parts[h]); });
    } catch (const std::bad_alloc&) {
        lib.loaded = false;
        minPivotRatio_ = 0.0;
        return Outcome::OutOfMemory;
    }
    lib.loaded = true;
    lib.stiffnessNorm = stiffnessNorm >= 0.0 ? stiffnessNorm : K.normInf();
    return Outcome::Factorized;
}

Cholesky::Outcome Cholesky::factorize(const SymmetricMatrix& K)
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

namespace {

// The outcome of one CHOLMOD factorization.
Cholesky::Outcome libraryOutcome(int ok, const cholmod_common& c, const cholmod_factor& L)
{
    if (c.status == CHOLMOD_OUT_OF_MEMORY)
        return Cholesky::Outcome::OutOfMemory;
    if (!ok || c.status == CHOLMOD_NOT_POSDEF || L.minor < L.n)
        return Cholesky::Outcome::NotPositiveDefinite;
    return Cholesky::Outcome::Factorized;
}

// Address space a BLAS takes for its work on the first call from each
// thread: OpenBLAS maps a buffer of 128 MiB then and, where the mapping is
// refused, tries again without end. Under an address-space limit the
// factorization is refused unless that is left beside the factor.
constexpr double kBlasWorkBytesPerThread = 160.0 * (1 << 20);

// Whether the numeric factors of the parts, their largest update blocks
// and the BLAS's work buffers fit in what an address-space limit leaves.
bool factorsFitTheLimit(const std::vector<cholmod_factor*>& factors)
{
    if (!systemMemory::addressSpaceLimited())
        return true;
    double bytes = 0.0;
    for (const cholmod_factor* L : factors)
        bytes += kBlasWorkBytesPerThread +
                 sizeof(double) * (static_cast<double>(L->xsize) + static_cast<double>(L->maxcsize)) +
                 4.0 * sizeof(double) * static_cast<double>(L->n);
    const auto available = systemMemory::available();
    return !available || bytes <= static_cast<double>(*available);
}

} // namespace

Cholesky::Outcome Cholesky::factorize()
{
    Library& lib = *library_;
    if (lib.equations == 0)
        return Outcome::Factorized;
    if (!lib.loaded || !lib.parts[0].factor) {
        minPivotRatio_ = 0.0;
        return Outcome::NotPositiveDefinite;
    }
    const SerialOpenMpRegions serial;
    {
        std::vector<cholmod_factor*> factors;
        for (int p = 0; p < lib.partCount; ++p)
            factors.push_back(lib.parts[p].factor);
        if (!factorsFitTheLimit(factors)) {
            minPivotRatio_ = 0.0;
            return Outcome::OutOfMemory;
        }
    }

    if (lib.partCount == 2) {
        const Outcome outcome = factorizeHalves();
        if (outcome != Outcome::Factorized) {
            minPivotRatio_ = 0.0;
            return outcome;
        }
        recordPivots();
        return Outcome::Factorized;
    }

    Part& whole = lib.parts[0];
    cholmod_common& c = whole.common;
    cholmod_sparse S = lowerView(whole.lowerStart, whole.lowerRow, whole.lowerValue);
    cholmod_factor* L = whole.factor;
    factorThreads_ = strategy::blasThreadsFor(factorFlops_, factorNonZeros_);
    if (factorThreads_ > 1)
        setBlasThreads(factorThreads_);
    // S is already in the factor's order: told so, the library factorizes
    // S as it stands instead of making its own permuted copy of K. The
    // factor keeps its permutation for the solves.
    const int ordering = L->ordering;
    L->ordering = CHOLMOD_NATURAL;
    const int ok = cholmod_factorize(&S, L, &c);
    L->ordering = ordering;
    if (factorThreads_ > 1)
        setBlasThreads(1);
    const Outcome outcome = libraryOutcome(ok, c, *L);
    if (outcome != Outcome::Factorized) {
        minPivotRatio_ = 0.0;
        return outcome;
    }
    recordPivots();
    return Outcome::Factorized;
}

// Both halves at once, each on one thread with a one-thread BLAS. Each
// half's factor ends in the block M with M M^T = KSS - LS LS^T, LS its own
// rows of the separator; the whole factor's block follows from
// LSS LSS^T = M1 M1^T + M2 M2^T - KSS. Each half turns its M into M M^T in
// place as soon as it is done; then the first half's block takes the sum
// and LSS, and the second's becomes the identity: the solves then go
// through both halves as they stand (see solveHalves). Added up only once
// both are there, and each step on a fixed number of BLAS threads, the same
// model gives the same factor to the last bit whichever half ends first and
// however busy the machine is.
Cholesky::Outcome Cholesky::factorizeHalves()
{
    Library& lib = *library_;
    const int ns = lib.separator;
    Outcome outcomes[2] = {Outcome::Factorized, Outcome::Factorized};
    auto run = [&lib, &outcomes, ns](int h) {
        Part& part = lib.parts[h];
        cholmod_sparse M = lowerView(part.lowerStart, part.lowerRow, part.lowerValue);
        const int ok = cholmod_factorize(&M, part.factor, &part.common);
        outcomes[h] = libraryOutcome(ok, part.common, *part.factor);
        // The library's workspace (a few vectors of the half's size) goes
        // at once: nothing of it is needed again, and the solve comes next.
        cholmod_free_work(&part.common);
        if (outcomes[h] == Outcome::Factorized)
            squareBlock(separatorBlock(*part.factor, ns));
    };
    factorThreads_ = forEachPart(2, run) ? 2 : 1;
    for (const Outcome outcome : outcomes)
        if (outcome == Outcome::NotPositiveDefinite)
            return outcome;
    for (const Outcome outcome : outcomes)
        if (outcome != Outcome::Factorized)
            return outcome;
    if (ns == 0)
        return Outcome::Factorized;

    const SeparatorBlock T = separatorBlock(*lib.parts[0].factor, ns);
    const SeparatorBlock other = separatorBlock(*lib.parts[1].factor, ns);
    for (int j = 0; j < ns; ++j) {
        double* t = T.column(j);
        double* o = other.column(j);
        for (int i = 0; i < ns - j; ++i) {
            t[i] += o[i];
            o[i] = i == 0 ? 1.0 : 0.0;
        }
    }
    const Part& first = lib.parts[0];
    for (int j = 0; j < ns; ++j) {
        const auto column = static_cast<std::size_t>(first.own + j);
        double* t = T.column(j);
        for (int at = first.lowerStart[column]; at < first.lowerStart[column + 1]; ++at) {
            const int i = first.lowerRow[static_cast<std::size_t>(at)] - first.own;
            t[i - j] -= first.lowerValue[static_cast<std::size_t>(at)];
        }
    }
    // On a fixed count of BLAS threads (see setBlasThreads).
    setBlasThreads(strategy::kSeparatorBlasThreads);
    const bool factorized = factorBlock(T);
    setBlasThreads(1);
    return factorized ? Outcome::Factorized : Outcome::NotPositiveDefinite;
}

void Cholesky::recordPivots()
{
    const Library& lib = *library_;
    // The smallest ratio of each part (the halves on two threads); none for
    // a part without columns.
    double smallest[2] = {1.0, 1.0};
    bool any[2] = {false, false};
    forEachPart(lib.partCount, [&lib, &smallest, &any](int h) {
        const Part& part = lib.parts[h];
        // K(P_j, P_j) leads column j of a loaded lower triangle.
        auto record = [&](int column, double pivot) {
            const double original =
                part.lowerValue[static_cast<std::size_t>(part.lowerStart[static_cast<std::size_t>(column)])];
            const double ratio = std::isfinite(pivot) && std::isfinite(original) && original != 0.0
                                     ? std::abs(pivot) / std::abs(original)
                                     : 0.0;
            smallest[h] = any[h] ? std::min(smallest[h], ratio) : ratio;
            any[h] = true;
        };
        const cholmod_factor* L = part.factor;
        const auto* x = static_cast<const double*>(L->x);
        // The separator's pivots are those of the first half's block, LSS;
        // the second's holds the identity.
        const int columns = lib.factorColumns(h);
        if (L->is_super) {
            // Supernode s holds columns super[s] ... super[s + 1] - 1 as a dense
            // column-major block of pi[s + 1] - pi[s] rows starting at x[px[s]].
            const auto* super = static_cast<const int*>(L->super);
            const auto* pi = static_cast<const int*>(L->pi);
            const auto* px = static_cast<const int*>(L->px);
            for (std::size_t s = 0; s < L->nsuper; ++s) {
                const int rows = pi[s + 1] - pi[s];
                for (int k = super[s]; k < std::min(super[s + 1], columns); ++k) {
                    const int local = k - super[s];
                    const double l = x[px[s] + local + static_cast<std::ptrdiff_t>(local) * rows];
                    record(k, l * l);
                }
            }
        } else {
            // Simplicial: the diagonal entry leads each column; it is L(j, j) of
            // L L^T or D(j) of L D L^T.
            const auto* p = static_cast<const int*>(L->p);
            for (int k = 0; k < columns; ++k) {
                const double d = x[p[k]];
                record(k, L->is_ll ? d * d : d);
            }
        }
    });
    double result = 1.0;
    bool first = true;
    for (int h = 0; h < lib.partCount; ++h)
        if (any[h]) {
            result = first ? smallest[h] : std::min(result, smallest[h]);
            first = false;
        }
    minPivotRatio_ = result;
}

void Cholesky::releaseMatrix()
{
    Library& lib = *library_;
    lib.loaded = false;
    for (Part& part : lib.parts) {
        std::vector<int>().swap(part.lowerStart);
        std::vector<int>().swap(part.lowerRow);
        std::vector<double>().swap(part.lowerValue);
    }
}

bool Cholesky::solve(const double* b, double* x)
{
    initialResidual_ = residual_ = 0.0;
    refinements_ = 0;
    const int n = library_->equations;
    if (n == 0)
        return true;
    const SerialOpenMpRegions serial;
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

double Cholesky::relativeResidual(const double* b, const double* x, double bNorm, double* r) const
{
    const Library& lib = *library_;
    const int n = lib.equations;
    // r := K x from the loaded lower triangles, whose row and column k are
    // equation equation[k]; the separator's own block counts once, from the
    // first half. The halves on two threads: each adds into its own rows,
    // the second half's products in the separator's rows go to a vector of
    // their own, added afterwards.
    std::fill(r, r + n, 0.0);
    const int ns = lib.partCount == 2 ? lib.separator : 0;
    std::vector<double> separatorRows(static_cast<std::size_t>(ns), 0.0);
    auto product = [&lib, &separatorRows, x, r](int h) {
        const Part& part = lib.parts[h];
        const std::vector<int>& eq = part.equation;
        const int columns = lib.factorColumns(h);
        auto add = [&](int i, double v) {
            if (i < columns)
                r[eq[static_cast<std::size_t>(i)]] += v;
            else
                separatorRows[static_cast<std::size_t>(i - columns)] += v;
        };
        for (int j = 0; j < columns; ++j) {
            const int pj = eq[static_cast<std::size_t>(j)];
            const double xj = x[pj];
            double sum = 0.0;
            const int last = part.lowerStart[static_cast<std::size_t>(j) + 1];
            for (int at = part.lowerStart[static_cast<std::size_t>(j)]; at < last; ++at) {
                const int i = part.lowerRow[static_cast<std::size_t>(at)];
                const double v = part.lowerValue[static_cast<std::size_t>(at)];
                if (i == j) {
                    sum += v * xj;
                } else {
                    add(i, v * xj);
                    sum += v * x[eq[static_cast<std::size_t>(i)]];
                }
            }
            r[pj] += sum;
        }
    };
    forEachPart(lib.partCount, product);
    if (ns > 0) {
        const Part& other = lib.parts[1];
        for (int k = 0; k < ns; ++k)
            r[other.equation[static_cast<std::size_t>(other.own + k)]] += separatorRows[static_cast<std::size_t>(k)];
    }
    for (int i = 0; i < n; ++i)
        r[i] = b[i] - r[i];
    const double scale = lib.stiffnessNorm * normInf(x, n) + bNorm;
    const double rNorm = normInf(r, n);
    return scale > 0.0 ? rNorm / scale : (rNorm > 0.0 ? 1.0 : 0.0);
}

namespace {

// A column vector on memory of our own, as CHOLMOD reads it.
cholmod_dense denseView(double* x, int n)
{
    cholmod_dense B;
    std::memset(&B, 0, sizeof B);
    B.nrow = B.d = B.nzmax = static_cast<std::size_t>(n);
    B.ncol = 1;
    B.x = x;
    B.xtype = CHOLMOD_REAL;
    B.dtype = CHOLMOD_DOUBLE;
    return B;
}

} // namespace

bool Cholesky::solveOnce(const double* b, double* x)
{
    Library& lib = *library_;
    if (lib.partCount == 2)
        return solveHalves(b, x);
    const int n = lib.equations;
    cholmod_dense B = denseView(const_cast<double*>(b), n);
    cholmod_dense* X = cholmod_solve(CHOLMOD_A, lib.parts[0].factor, &B, &lib.parts[0].common);
    if (!X)
        return false;
    std::copy_n(static_cast<const double*>(X->x), n, x);
    cholmod_free_dense(&X, &lib.parts[0].common);
    return true;
}

// L y = b and L^T x = y with the whole factor in its three blocks, through
// both halves' factors at once: the first ends in LSS, the second in the
// identity (see factorizeHalves). The first half's forward solve gives its
// own y1 and LSS^-1 (bS - LS1 y1), the second's its own y2 and -LS2 y2 (the
// separator's part of b taken as 0 there), and together they give
// yS = LSS^-1 (bS - LS1 y1 - LS2 y2) and xS = LSS^-T yS. The backward solves
// then take yS into the first half (whose LSS^-T makes it xS) and xS into
// the second, and each gives back its own equations of x.
bool Cholesky::solveHalves(const double* b, double* x)
{
    Library& lib = *library_;
    const int ns = lib.separator;
    try {
        std::vector<double> w[2];
        std::vector<double> below[2];
        for (int h = 0; h < 2; ++h) {
            const Part& part = lib.parts[h];
            below[h].resize(part.factor->maxesize);
            w[h].resize(part.equation.size());
            for (std::size_t k = 0; k < part.equation.size(); ++k)
                w[h][k] = h == 1 && k >= static_cast<std::size_t>(part.own) ? 0.0 : b[part.equation[k]];
        }
        // One triangular solve of each half in place, both at once.
        auto solveBoth = [&lib, &w, &below](bool transposed) {
            forEachPart(2, [&lib, &w, &below, transposed](int h) {
                solveSupernodes(*lib.parts[h].factor, w[h].data(), transposed, below[h].data());
            });
        };
        solveBoth(false);
        double* first = w[0].data() + lib.parts[0].own;
        double* second = w[1].data() + lib.parts[1].own;
        if (ns > 0) {
            const SeparatorBlock LSS = separatorBlock(*lib.parts[0].factor, ns);
            solveBlock(LSS, second, false);
            for (int k = 0; k < ns; ++k)
                first[k] += second[k];
            std::copy_n(first, ns, second);
            solveBlock(LSS, second, true);
        }
        solveBoth(true);
        for (int h = 0; h < 2; ++h) {
            const Part& part = lib.parts[h];
            const int columns = lib.factorColumns(h);
            for (int k = 0; k < columns; ++k)
                x[part.equation[static_cast<std::size_t>(k)]] = w[h][static_cast<std::size_t>(k)];
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace sparse
