#pragma once

#include <vector>

namespace sparse {

class SymmetricMatrix;
namespace ordering {
struct Graph;
}

// Two halves of a Cholesky factorization that can run at the same time.
//
// Column j of the factor L of K(P, P) has its entries in rows that are
// ancestors of j in the elimination tree (the parent of j is the first row
// below the diagonal in column j). Two disjoint subtrees therefore never meet:
// with the equations of one subtree group D1, of another D2 and the path
// above both S, eliminated in the order D1, D2, S,
//
//     K = [ K11  0    K1S ]        L = [ L11  0    0   ]
//         [ 0    K22  K2S ]            [ 0    L22  0   ]
//         [ KS1  KS2  KSS ]            [ LS1  LS2  LSS ]
//
// and the bordered matrices [K11 K1S; KS1 KSS] and [K22 K2S; KS2 KSS] can be
// factorized each on its own: their factors hold L11, LS1 and L22, LS2 as
// they are, with last blocks M1, M2 where M1 M1^T = KSS - LS1 LS1^T and
// M2 M2^T = KSS - LS2 LS2^T, so that the separator's own block follows from
// LSS LSS^T = M1 M1^T + M2 M2^T - KSS. The separator's equations couple to
// all others' once those are eliminated: that block is dense and kept small.
//
// Any order in which every equation comes before its ancestors (a
// topological order of the tree) gives the same factor; the halves are put
// in the postorder of their subtrees, which keeps each subtree's equations
// together and the factor's supernodes contiguous.
namespace subtrees {

struct Split {
    // The equations in their new elimination order: the first half's, the
    // second half's, then the separator's.
    std::vector<int> order;
    int first = 0;
    int second = 0;
    int separator = 0;
};

// The elimination tree of a symmetric pattern: the graph's vertices in
// elimination order, position[v] the place of vertex v; parent[k] is the
// place of the parent of the vertex at place k, -1 for a root.
std::vector<int> eliminationTree(const std::vector<int>& start, const std::vector<int>& adjacency,
                                 const std::vector<int>& position);

// The halves of a tree of this many vertices, with weight[k] the work of
// the vertex at place k: the path from the root down while one subtree
// outweighs all else beyond maxShare becomes the separator (a forest hangs
// under a path-less virtual root); the subtrees hanging off that path are
// shared out between two halves, heaviest first into the lighter. Returns
// the places in each half (in the halves' postorder) and on the path (in
// increasing order), or false when the heavier half would carry more than
// maxShare of the weight or the separator more than maxSeparatorWeight.
struct TreeSplit {
    std::vector<int> first;
    std::vector<int> second;
    std::vector<int> separator;
};
bool splitTree(const std::vector<int>& parent, const std::vector<int>& weight, double maxShare,
               int maxSeparatorWeight, TreeSplit& split);

// The split of K's equations ordered by perm (perm[k] the equation
// eliminated k-th), worked out on the node graph: a node's equations are
// one after the other in perm, as the node orderings give them. False when
// they are not, or when the tree has no split within the strategy's limits
// (kMaxHalfShare, kMaxSeparator).
// nodeGraph: K's node graph (ordering::nodeGraph) when it is already
// there, nullptr to have it worked out here. Throws std::bad_alloc when the
// memory cannot be had.
bool split(const SymmetricMatrix& K, const std::vector<int>& perm, Split& result,
           const ordering::Graph* nodeGraph = nullptr);

} // namespace subtrees

} // namespace sparse
