/*
 * Each function compares one measured count of the problem against one constant from Strategy.h,
 * so every threshold is changed there alone.
 */
#include "Strategy.h"

namespace sparse::strategy {

Ordering orderingFor(int nodes)
{
    return nodes <= kLibraryOrderingNodes ? Ordering::LibraryDefault : Ordering::NodeAdaptive;
}

bool keepsMinimumDegree(double pairsPerEntry)
{
    return pairsPerEntry < kCheapEliminationRatio;
}

bool skipsMinimumDegreeTrial(double cornerPairsPerEntry)
{
    return cornerPairsPerEntry > kCostlyCornerRatio;
}

bool dissectsSidesApart(int vertices)
{
    return vertices >= kSidesApartVertices;
}

bool looksForCrossCut(int vertices)
{
    return vertices >= kCrossCutVertices;
}

bool isLong(int levels, int narrowestMiddleLevel)
{
    return levels >= kLongMeshRatio * narrowestMiddleLevel;
}

bool splitsIntoHalves(int equations)
{
    return equations >= kHalvesEquations;
}

int blasThreadsFor(double flops, double factorEntries)
{
    // Both limits must hold: 1e10 operations on 3e7 factor entries is about 333 per entry, under
    // 400, so the factorization keeps one thread.
    return flops >= kThreadedFlops && flops >= kThreadedFlopsPerEntry * factorEntries ? kThreadedBlasThreads : 1;
}

} // namespace sparse::strategy
