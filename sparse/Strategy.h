#pragma once

// How the sparse factorization goes about a given problem: which
// fill-reducing ordering, whether the factorization splits into two halves
// that run at once, where a long mesh is cut straight across, how wide the
// supernodes may be and on how many BLAS threads the dense kernels run.
// Every choice is made here, from measured properties of the problem (its
// size, the operations an elimination would take, the shape of its graph),
// never from the machine, its load or the environment: the same problem
// takes the same path, and gives the same bytes, everywhere.
//
// The figures behind the constants are counts of the problem (operations,
// factor entries, equations) on cantilevers of eight-node elements, strips
// (n x 91 elements) and squares (n x n).
namespace sparse::strategy {

// How the fill-reducing ordering is found.
enum class Ordering {
    Automatic,              // orderingFor(nodes) decides
    LibraryDefault,         // CHOLMOD's own choice on the equations' graph (minimum degree at these sizes)
    NodeMinimumDegree,      // approximate minimum degree on the node graph
    NodeNestedDissection,   // METIS nested dissection on the node graph
    CornerNestedDissection, // METIS nested dissection on the corner nodes' graph
    NodeAdaptive,           // minimum degree on the node graph where cheap, else the corners' nested dissection
};

// Up to this many nodes CHOLMOD's own ordering: the same fill as the node
// orderings at little cost there, and results that never depended on them.
constexpr int kLibraryOrderingNodes = 120000;

// Adaptive keeps minimum degree while its elimination takes fewer than this
// many multiply-subtract pairs per factor entry (a long strip's fronts stay
// small: 73 on 3636 x 91, where nested dissection costs 20 % more), else
// nested dissection (149 on 1455 x 91 and 248 on 365 x 365, where it costs
// a third to half as much).
constexpr double kCheapEliminationRatio = 110.0;
// Above this many pairs per entry on the corners' graph alone (a third of
// the trial's cost; about half the node graph's figure) nested dissection
// is taken without the trial: 89 to 167 on squares, 38 to 44 on strips.
constexpr double kCostlyCornerRatio = 60.0;

// Nested dissection of a graph of at least this many vertices finds its top
// separator first and dissects the two sides each on a thread of its own:
// below it the second thread costs more than it saves.
constexpr int kSidesApartVertices = 20000;
// A graph counts as long when it has this many times as many breadth-first
// levels as its narrowest middle level has vertices: that level is then a
// straight cut, as good as METIS's separator and found for almost nothing.
constexpr double kLongMeshRatio = 3.0;
// Below this many vertices the cut is not looked for: METIS's whole
// dissection costs little there.
constexpr int kCrossCutVertices = 5000;

// Factorizations of this many equations and more split into two halves
// that run at once (where the ordering's tree has a split): below it the
// halves' extra work on the separator outweighs the second core.
constexpr int kHalvesEquations = 100000;
// The largest share of the work one half may carry: a more lopsided split
// waits for its heavier half about as long as the whole would take.
constexpr double kMaxHalfShare = 0.65;
// The largest separator, in equations: its dense block has the square of
// this many entries, and each half adds its product once more (290 MB each
// at 6,000); squares of up to about 1,500 elements a side split.
constexpr int kMaxSeparator = 6000;

// Supernodes wider than this many columns are cut (see Supernodes.h): the
// widest update buffer shrinks (0.2 GiB less at the peak on the 577 x 577
// square), the operations stay; narrower cuts cost speed, wider ones memory.
constexpr int kSupernodeWidth = 192;

// A whole factorization is worth a second BLAS thread from this many
// operations, and this many per factor entry: below either the supernodes
// are too small (a long strip's stay as wide as the strip) to keep two
// threads busy, and the second only adds waiting.
constexpr double kThreadedFlops = 5e9;
constexpr double kThreadedFlopsPerEntry = 400.0;
// BLAS threads of a factorization worth them, and of the halves'
// separator block.
constexpr int kThreadedBlasThreads = 2;
constexpr int kSeparatorBlasThreads = 2;

// The ordering an Automatic choice takes for this many nodes with free DOFs.
Ordering orderingFor(int nodes);
// Whether an elimination of this many multiply-subtract pairs per factor
// entry (the node graph's minimum degree count) stays with minimum degree.
bool keepsMinimumDegree(double pairsPerEntry);
// Whether the corners' own count is high enough to take nested dissection
// without the trial.
bool skipsMinimumDegreeTrial(double cornerPairsPerEntry);
// Whether nested dissection of so many vertices dissects its sides apart.
bool dissectsSidesApart(int vertices);
// Whether a graph of so many vertices is looked at for a cut across, and
// whether one of so many levels, its narrowest middle level of so many
// vertices, is long.
bool looksForCrossCut(int vertices);
bool isLong(int levels, int narrowestMiddleLevel);
// Whether a factorization of so many equations splits into halves.
bool splitsIntoHalves(int equations);
// BLAS threads for a whole factorization of so many operations and entries.
int blasThreadsFor(double flops, double factorEntries);

} // namespace sparse::strategy
