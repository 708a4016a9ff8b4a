/*
 * Finds two halves of an elimination order that can be factorized at the same time. split maps the
 * equation order perm onto K's nodes and builds the node graph's elimination tree with
 * eliminationTree. It weighs each node by its equation count and hands the tree to splitTree,
 * which picks a separator path and deals the subtrees hanging off it into two halves. split then
 * checks on the graph that no edge joins the halves, and expands the chosen node places back into
 * equations: first half, second half, separator. A false return leaves result as it was.
 */
#include "Subtrees.h"

#include <algorithm>
#include <numeric>

#include "Ordering.h"
#include "Strategy.h"
#include "SymmetricMatrix.h"

namespace sparse {

namespace subtrees {

std::vector<int> eliminationTree(const std::vector<int>& start, const std::vector<int>& adjacency,
                                 const std::vector<int>& position)
{
    // Each vertex's earlier neighbours in elimination order: the root of
    // the subtree that holds one becomes a child of the vertex (Liu's
    // algorithm; the ancestor links are compressed on the way up).
    const int n = static_cast<int>(position.size());
    // at is the inverse of position: at[k] is the vertex eliminated k-th, so position must be a
    // permutation of 0 .. n - 1.
    std::vector<int> at(static_cast<std::size_t>(n));
    for (int v = 0; v < n; ++v)
        at[static_cast<std::size_t>(position[static_cast<std::size_t>(v)])] = v;
    std::vector<int> parent(static_cast<std::size_t>(n), -1);
    std::vector<int> ancestor(static_cast<std::size_t>(n), -1);
    for (int k = 0; k < n; ++k) {
        const int v = at[static_cast<std::size_t>(k)];
        for (int e = start[static_cast<std::size_t>(v)]; e < start[static_cast<std::size_t>(v) + 1]; ++e) {
            int i = position[static_cast<std::size_t>(adjacency[static_cast<std::size_t>(e)])];
            // Climbs from the neighbour's place through ancestor links to the current root of its
            // subtree, pointing every place passed straight at k, so a later climb from the same
            // subtree stops at k at once; neighbours at later places wait for their own turn.
            while (i != -1 && i < k) {
                const int next = ancestor[static_cast<std::size_t>(i)];
                ancestor[static_cast<std::size_t>(i)] = k;
                // A place without an ancestor was a root, and k becomes its parent: a path 0-1-2
                // eliminated in that order gives parent = {1, 2, -1}.
                if (next == -1)
                    parent[static_cast<std::size_t>(i)] = k;
                i = next;
            }
        }
    }
    return parent;
}

bool splitTree(const std::vector<int>& parent, const std::vector<int>& weight, double maxShare,
               int maxSeparatorWeight, TreeSplit& split)
{
    const int n = static_cast<int>(parent.size());
    // Reset first; on a false return the separator may still hold the path found so far.
    split = TreeSplit();
    // Children in increasing place, and the weight of each subtree (a
    // parent always comes after its children).
    std::vector<int> firstChild(static_cast<std::size_t>(n), -1);
    std::vector<int> nextSibling(static_cast<std::size_t>(n), -1);
    std::vector<int> roots;
    std::vector<long long> subtree(weight.begin(), weight.end());
    // Walking places downwards and prepending each child leaves every child list in increasing
    // place.
    for (int k = n - 1; k >= 0; --k) {
        const int p = parent[static_cast<std::size_t>(k)];
        if (p < 0)
            continue;
        nextSibling[static_cast<std::size_t>(k)] = firstChild[static_cast<std::size_t>(p)];
        firstChild[static_cast<std::size_t>(p)] = k;
    }
    // One forward pass sums the subtrees only because a parent's place exceeds its children's, as
    // eliminationTree builds them.
    for (int k = 0; k < n; ++k) {
        const int p = parent[static_cast<std::size_t>(k)];
        if (p < 0)
            roots.push_back(k);
        else
            subtree[static_cast<std::size_t>(p)] += subtree[static_cast<std::size_t>(k)];
    }

    // Down the path while one subtree outweighs everything else found so far.
    std::vector<int> pieces;
    long long shared = 0;
    long long separatorWeight = 0;
    std::vector<int> kids = roots;
    // kids starts as the roots, the children of the virtual root; total is the weight set aside as
    // pieces plus the kids' subtrees, the path's own weight left out.
    while (!kids.empty()) {
        long long total = shared;
        int heaviest = kids.front();
        for (int kid : kids) {
            total += subtree[static_cast<std::size_t>(kid)];
            if (subtree[static_cast<std::size_t>(kid)] > subtree[static_cast<std::size_t>(heaviest)])
                heaviest = kid;
        }
        // No kid is above maxShare of total, so all become pieces and the descent stops. With
        // maxShare 0.65, root r (weight 2) over a (subtree 5) and b (4): r's 11 of 11 joins the
        // path, then a's 5 of 9 is under 5.85, so a and b become pieces.
        if (static_cast<double>(subtree[static_cast<std::size_t>(heaviest)]) <= maxShare * static_cast<double>(total)) {
            for (int kid : kids) {
                pieces.push_back(kid);
                shared += subtree[static_cast<std::size_t>(kid)];
            }
            break;
        }
        // The heaviest subtree alone is too big: its siblings become pieces, it joins the path and
        // its children come next; ties keep the earliest kid, as only a strictly heavier one
        // replaces it.
        for (int kid : kids)
            if (kid != heaviest) {
                pieces.push_back(kid);
                shared += subtree[static_cast<std::size_t>(kid)];
            }
        split.separator.push_back(heaviest);
        separatorWeight += weight[static_cast<std::size_t>(heaviest)];
        // Only the path's own vertices count against maxSeparatorWeight, not the subtrees below
        // them.
        if (separatorWeight > maxSeparatorWeight)
            return false;
        kids.clear();
        for (int c = firstChild[static_cast<std::size_t>(heaviest)]; c >= 0; c = nextSibling[static_cast<std::size_t>(c)])
            kids.push_back(c);
    }
    // A single piece cannot be shared between two halves, and an empty tree gives none.
    if (pieces.size() < 2)
        return false;

    // The pieces into two halves, the heaviest first into the lighter half.
    std::stable_sort(pieces.begin(), pieces.end(), [&](int a, int b) {
        return subtree[static_cast<std::size_t>(a)] > subtree[static_cast<std::size_t>(b)];
    });
    std::vector<int> half[2];
    long long load[2] = {0, 0};
    for (int piece : pieces) {
        const int to = load[0] <= load[1] ? 0 : 1;
        half[to].push_back(piece);
        load[to] += subtree[static_cast<std::size_t>(piece)];
    }
    // Measured against the pieces' total only; the separator's weight is not part of it.
    if (static_cast<double>(std::max(load[0], load[1])) > maxShare * static_cast<double>(shared))
        return false;

    // Each half in the postorder of its subtrees, taken in increasing place.
    std::vector<int>* out[2] = {&split.first, &split.second};
    std::vector<int> stack;
    for (int h = 0; h < 2; ++h) {
        std::sort(half[h].begin(), half[h].end());
        for (int root : half[h]) {
            // A vertex is written once all its children are: the stack holds
            // vertices whose next child is still to be visited.
            stack.push_back(root);
            while (!stack.empty()) {
                const int v = stack.back();
                // firstChild doubles as each vertex's cursor and is advanced in place, consuming
                // the child lists; each subtree is walked once, as the pieces are disjoint.
                int& c = firstChild[static_cast<std::size_t>(v)];
                if (c >= 0) {
                    const int child = c;
                    c = nextSibling[static_cast<std::size_t>(child)];
                    stack.push_back(child);
                } else {
                    out[h]->push_back(v);
                    stack.pop_back();
                }
            }
        }
    }
    // The path was gathered top down, at falling places; reversed, it is in increasing place, the
    // order in which the separator is eliminated.
    std::reverse(split.separator.begin(), split.separator.end());
    return true;
}

bool split(const SymmetricMatrix& K, const std::vector<int>& perm, Split& result,
           const ordering::Graph* nodeGraph)
{
    const int nodes = K.getNodes();
    const std::vector<int>& equationNode = K.equationNode();
    // The nodes in elimination order, each with the place of its first
    // equation in perm and its count.
    std::vector<int> position(static_cast<std::size_t>(nodes), -1);
    std::vector<int> nodeAt;
    std::vector<int> firstEquation;
    nodeAt.reserve(static_cast<std::size_t>(nodes));
    firstEquation.reserve(static_cast<std::size_t>(nodes) + 1);
    // A node's equations must be consecutive in perm: a repeat of the previous node is skipped,
    // and a node met again after another one fails the split.
    for (std::size_t k = 0; k < perm.size(); ++k) {
        const int node = equationNode[static_cast<std::size_t>(perm[k])];
        if (!nodeAt.empty() && nodeAt.back() == node)
            continue;
        if (position[static_cast<std::size_t>(node)] >= 0)
            return false; // the node's equations are apart
        position[static_cast<std::size_t>(node)] = static_cast<int>(nodeAt.size());
        nodeAt.push_back(node);
        firstEquation.push_back(static_cast<int>(k));
    }
    // Every node must appear so that position is a full permutation for eliminationTree.
    if (static_cast<int>(nodeAt.size()) != nodes)
        return false;
    // Sentinel, so that firstEquation[k + 1] - firstEquation[k] is the equation count of the node
    // at place k; as that is the weight given to splitTree, kMaxSeparator is counted in equations.
    firstEquation.push_back(static_cast<int>(perm.size()));

    ordering::Graph ownGraph;
    // The caller's graph is used when given; ownGraph is built only otherwise and lives until the
    // call returns.
    if (!nodeGraph)
        ownGraph = ordering::nodeGraph(K);
    const ordering::Graph& graph = nodeGraph ? *nodeGraph : ownGraph;
    const std::vector<int> parent = eliminationTree(graph.start, graph.adjacency, position);
    std::vector<int> weight(static_cast<std::size_t>(nodes));
    for (int k = 0; k < nodes; ++k)
        weight[static_cast<std::size_t>(k)] = firstEquation[static_cast<std::size_t>(k) + 1] - firstEquation[static_cast<std::size_t>(k)];
    TreeSplit tree;
    if (!splitTree(parent, weight, strategy::kMaxHalfShare, strategy::kMaxSeparator, tree))
        return false;

    // The halves never touch; checked on the graph itself, so that a fault
    // here can only cost the split, never the solution.
    std::vector<char> side(static_cast<std::size_t>(nodes), 0);
    for (int k : tree.first)
        side[static_cast<std::size_t>(nodeAt[static_cast<std::size_t>(k)])] = 1;
    for (int k : tree.second)
        side[static_cast<std::size_t>(nodeAt[static_cast<std::size_t>(k)])] = 2;
    // An edge from one half to the other would break the zero blocks the halves rely on; separator
    // nodes (side 0) may touch either.
    for (int a = 0; a < nodes; ++a) {
        if (side[static_cast<std::size_t>(a)] == 0)
            continue;
        for (int e = graph.start[static_cast<std::size_t>(a)]; e < graph.start[static_cast<std::size_t>(a) + 1]; ++e) {
            const char other = side[static_cast<std::size_t>(graph.adjacency[static_cast<std::size_t>(e)])];
            if (other != 0 && other != side[static_cast<std::size_t>(a)])
                return false;
        }
    }

    result = Split();
    result.order.reserve(perm.size());
    // Expands node places into their equations in perm's order and returns how many were added,
    // the size of that block.
    auto append = [&](const std::vector<int>& places) {
        const std::size_t before = result.order.size();
        for (int k : places)
            for (int at = firstEquation[static_cast<std::size_t>(k)]; at < firstEquation[static_cast<std::size_t>(k) + 1]; ++at)
                result.order.push_back(perm[static_cast<std::size_t>(at)]);
        return static_cast<int>(result.order.size() - before);
    };
    result.first = append(tree.first);
    result.second = append(tree.second);
    result.separator = append(tree.separator);
    return true;
}

} // namespace subtrees

} // namespace sparse
