#include "Ordering.h"

#include <amd.h>
#include <metis.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>

#include "backgroundtask.h"
#include "Strategy.h"
#include "SymmetricMatrix.h"
#include "systemMemory.h"

namespace sparse {

namespace ordering {

std::unique_lock<std::mutex> lockMetis()
{
    static std::mutex metis;
    return std::unique_lock<std::mutex>(metis);
}

Graph nodeGraph(const SymmetricMatrix& K)
{
    const int nodes = K.getNodes();
    const std::vector<int>& colStart = K.colStart();
    const std::vector<int>& rowIndex = K.rowIndex();
    const std::vector<int>& nodeStart = K.nodeStart();
    const std::vector<int>& nodeEquations = K.nodeEquations();
    const std::vector<int>& equationNode = K.equationNode();

    // The stored triangle gives each coupled pair of nodes from at least one
    // side: first each node's distinct neighbours found in its own columns ...
    std::vector<int> halfStart(static_cast<std::size_t>(nodes) + 1, 0);
    std::vector<int> half;
    half.reserve(rowIndex.size() / 3);
    std::vector<int> seen(static_cast<std::size_t>(nodes), -1);
    for (int a = 0; a < nodes; ++a) {
        for (int k = nodeStart[a]; k < nodeStart[a + 1]; ++k) {
            const int q = nodeEquations[k];
            for (int at = colStart[q]; at < colStart[q + 1]; ++at) {
                const int b = equationNode[rowIndex[at]];
                if (b != a && seen[b] != a) {
                    seen[b] = a;
                    half.push_back(b);
                }
            }
        }
        halfStart[a + 1] = static_cast<int>(half.size());
    }

    // ... then both directions of every pair, a pair found from both sides
    // kept once.
    std::vector<int> degree(static_cast<std::size_t>(nodes) + 1, 0);
    for (int a = 0; a < nodes; ++a)
        for (int k = halfStart[a]; k < halfStart[a + 1]; ++k) {
            ++degree[a + 1];
            ++degree[half[k] + 1];
        }
    for (int a = 0; a < nodes; ++a)
        degree[a + 1] += degree[a];
    std::vector<int> both;
    systemMemory::assignPresent(both, static_cast<std::size_t>(degree[nodes]), 0);
    std::vector<int> next(degree.begin(), degree.end() - 1);
    for (int a = 0; a < nodes; ++a)
        for (int k = halfStart[a]; k < halfStart[a + 1]; ++k) {
            both[next[a]++] = half[k];
            both[next[half[k]]++] = a;
        }
    std::vector<int>().swap(half);
    std::vector<int>().swap(halfStart);

    Graph graph;
    graph.start.assign(static_cast<std::size_t>(nodes) + 1, 0);
    graph.adjacency.reserve(both.size());
    std::fill(seen.begin(), seen.end(), -1);
    for (int a = 0; a < nodes; ++a) {
        for (int k = degree[a]; k < degree[a + 1]; ++k)
            if (seen[both[k]] != a) {
                seen[both[k]] = a;
                graph.adjacency.push_back(both[k]);
            }
        graph.start[a + 1] = static_cast<int>(graph.adjacency.size());
    }
    return graph;
}

namespace {

// Distances from a vertex by breadth-first search: the vertices level by
// level (level d is vertices[start[d] ... start[d + 1] - 1]), each level's
// neighbours in the levels beside it only. Reaches the vertex's component
// alone.
struct Levels {
    std::vector<int> vertices;
    std::vector<int> start;
};

Levels levelsFrom(const Graph& graph, int root, std::vector<int>& level)
{
    Levels levels;
    std::fill(level.begin(), level.end(), -1);
    levels.vertices.push_back(root);
    levels.start = {0, 1};
    level[static_cast<std::size_t>(root)] = 0;
    for (int d = 0; levels.start[static_cast<std::size_t>(d) + 1] > levels.start[static_cast<std::size_t>(d)]; ++d) {
        const int first = levels.start[static_cast<std::size_t>(d)];
        const int last = levels.start[static_cast<std::size_t>(d) + 1];
        for (int k = first; k < last; ++k) {
            const auto v = static_cast<std::size_t>(levels.vertices[static_cast<std::size_t>(k)]);
            for (int e = graph.start[v]; e < graph.start[v + 1]; ++e) {
                const int w = graph.adjacency[static_cast<std::size_t>(e)];
                if (level[static_cast<std::size_t>(w)] < 0) {
                    level[static_cast<std::size_t>(w)] = d + 1;
                    levels.vertices.push_back(w);
                }
            }
        }
        levels.start.push_back(static_cast<int>(levels.vertices.size()));
    }
    levels.start.pop_back();
    return levels;
}

// A cut across a long mesh (a strip): the level of vertices at one distance
// from an end separates the nearer levels from the farther ones, and in
// the middle of a strip it is a straight cross-section, the separator that
// METIS also finds there, for almost nothing. The end is found as the far
// end of the breadth-first search from a vertex, taken again from there
// while that lengthens the levels. The smallest level in the middle third
// is the separator of a long graph (strategy::isLong), side 0 the levels
// before it, side 1 those after. False, and no cut, for a graph that is not
// long or not connected (METIS dissects it whole), and for one the strategy
// does not look at.

bool crossCut(const Graph& graph, std::vector<int> (&side)[3])
{
    const int n = static_cast<int>(graph.start.size()) - 1;
    if (!strategy::looksForCrossCut(n))
        return false;
    std::vector<int> level(static_cast<std::size_t>(n), -1);
    Levels levels = levelsFrom(graph, 0, level);
    for (int tries = 0; tries < 4; ++tries) {
        Levels fromEnd = levelsFrom(graph, levels.vertices.back(), level);
        const bool longer = fromEnd.start.size() > levels.start.size();
        levels = std::move(fromEnd);
        if (!longer)
            break;
    }
    // The last search's levels stand in `level` as well.
    if (static_cast<int>(levels.vertices.size()) != n)
        return false;
    const int depth = static_cast<int>(levels.start.size()) - 1;
    auto size = [&levels](int d) {
        return levels.start[static_cast<std::size_t>(d) + 1] - levels.start[static_cast<std::size_t>(d)];
    };
    int cut = depth / 2;
    for (int d = depth / 3; d < depth - depth / 3; ++d)
        if (size(d) < size(cut) || (size(d) == size(cut) && std::abs(2 * d - depth) < std::abs(2 * cut - depth)))
            cut = d;
    if (cut <= 0 || cut >= depth - 1 || !strategy::isLong(depth, size(cut)))
        return false;
    for (auto& part : side)
        part.clear();
    for (int v = 0; v < n; ++v) {
        const int d = level[static_cast<std::size_t>(v)];
        side[d < cut ? 0 : d == cut ? 2 : 1].push_back(v);
    }
    return true;
}

Graph inducedGraph(const Graph& graph, const std::vector<int>& vertices, std::vector<int>& local);

// The sides' orders (by their own numbering) and then the separator, as
// one order of the graph's vertices.
void joinOrders(const std::vector<int> (&side)[3], const std::vector<int> (&subOrder)[2], std::vector<int>& order)
{
    order.clear();
    order.reserve(side[0].size() + side[1].size() + side[2].size());
    for (int h = 0; h < 2; ++h)
        for (int k : subOrder[h])
            order.push_back(side[h][static_cast<std::size_t>(k)]);
    order.insert(order.end(), side[2].begin(), side[2].end());
}

bool metisDissection(Graph& graph, std::vector<int>& order);

// Nested dissection of a graph in one thread: a long graph is cut across
// (see crossCut) and its sides dissected the same way, the separator last;
// any other graph by METIS in one run. order[k] is the vertex eliminated
// k-th. False when METIS refused (never expected of a valid graph).
bool wholeDissection(Graph& graph, std::vector<int>& order)
{
    std::vector<int> side[3];
    if (!crossCut(graph, side))
        return metisDissection(graph, order);
    std::vector<int> subOrder[2];
    {
        std::vector<int> local(graph.start.size() - 1, -1);
        for (int h = 0; h < 2; ++h) {
            Graph sub = inducedGraph(graph, side[h], local);
            if (!wholeDissection(sub, subOrder[h]))
                return false;
        }
    }
    joinOrders(side, subOrder, order);
    return true;
}

void checkMetisMemory(const Graph& graph)
{
    if (!metisFits(graph.start.size(), graph.adjacency.size()))
        throw std::bad_alloc();
}

// METIS nested dissection of a graph in one run.
bool metisDissection(Graph& graph, std::vector<int>& order)
{
    static_assert(sizeof(idx_t) == sizeof(int), "METIS with 32-bit indices");
    idx_t n = static_cast<idx_t>(graph.start.size()) - 1;
    order.resize(static_cast<std::size_t>(n));
    if (n == 0)
        return true;
    checkMetisMemory(graph);
    idx_t options[METIS_NOPTIONS];
    METIS_SetDefaultOptions(options);
    options[METIS_OPTION_NUMBERING] = 0;
    std::vector<idx_t> inverse(static_cast<std::size_t>(n));
    const auto metis = lockMetis();
    const int status =
        METIS_NodeND(&n, graph.start.data(), graph.adjacency.data(), nullptr, options, order.data(), inverse.data());
    if (status == METIS_ERROR_MEMORY)
        throw std::bad_alloc();
    return status == METIS_OK;
}

// The subgraph of graph on the vertices given, numbered as they are listed.
Graph inducedGraph(const Graph& graph, const std::vector<int>& vertices, std::vector<int>& local)
{
    Graph sub;
    sub.start.reserve(vertices.size() + 1);
    // At most the vertices' own degrees: no copies as the list grows.
    std::size_t degrees = 0;
    for (int v : vertices)
        degrees += static_cast<std::size_t>(graph.start[static_cast<std::size_t>(v) + 1] -
                                            graph.start[static_cast<std::size_t>(v)]);
    sub.adjacency.reserve(degrees);
    sub.start.push_back(0);
    for (std::size_t k = 0; k < vertices.size(); ++k)
        local[static_cast<std::size_t>(vertices[k])] = static_cast<int>(k);
    for (int v : vertices) {
        for (int e = graph.start[static_cast<std::size_t>(v)]; e < graph.start[static_cast<std::size_t>(v) + 1]; ++e) {
            const int w = local[static_cast<std::size_t>(graph.adjacency[static_cast<std::size_t>(e)])];
            if (w >= 0)
                sub.adjacency.push_back(w);
        }
        sub.start.push_back(static_cast<int>(sub.adjacency.size()));
    }
    for (int v : vertices)
        local[static_cast<std::size_t>(v)] = -1;
    return sub;
}

// Nested dissection of a graph: order[k] is the vertex eliminated k-th.
// Where the strategy dissects sides apart, the separator of the whole graph
// (a straight cut across a long graph, else METIS's vertex separator) comes
// first, and then the two sides, which do not touch, are dissected each on
// a thread of its own, before the separator: the level that METIS's own
// run would find first, and as good an order (as many operations on long
// strips, a few per cent fewer on squares). The sides' cuts run at the same
// time; their METIS runs take turns (see lockMetis). False when METIS
// refused (never expected of a valid graph).
bool nestedDissection(Graph& graph, std::vector<int>& order)
{
    const int n = static_cast<int>(graph.start.size()) - 1;
    if (!strategy::dissectsSidesApart(n))
        return wholeDissection(graph, order);
    // Sides 0 and 1, and the separator (2): across a long graph, else
    // METIS's.
    std::vector<int> side[3];
    if (!crossCut(graph, side)) {
        std::vector<idx_t> part(static_cast<std::size_t>(n));
        idx_t options[METIS_NOPTIONS];
        METIS_SetDefaultOptions(options);
        options[METIS_OPTION_NUMBERING] = 0;
        idx_t vertices = n;
        idx_t separatorSize = 0;
        checkMetisMemory(graph);
        const auto metis = lockMetis();
        const int status = METIS_ComputeVertexSeparator(&vertices, graph.start.data(), graph.adjacency.data(),
                                                        nullptr, options, &separatorSize, part.data());
        if (status == METIS_ERROR_MEMORY)
            throw std::bad_alloc();
        if (status != METIS_OK)
            return metisDissection(graph, order);
        for (int v = 0; v < n; ++v) {
            const idx_t p = part[static_cast<std::size_t>(v)];
            if (p < 0 || p > 2)
                return metisDissection(graph, order);
            side[p].push_back(v);
        }
    }
    if (side[0].empty() || side[1].empty())
        return metisDissection(graph, order);
    Graph sub[2];
    {
        std::vector<int> local(static_cast<std::size_t>(n), -1);
        for (int h = 0; h < 2; ++h)
            sub[h] = inducedGraph(graph, side[h], local);
    }
    std::vector<int> subOrder[2];
    bool done[2] = {false, false};
    if (systemMemory::addressSpaceLimited()) {
        // One at a time, each checked against what is left (see
        // checkMetisMemory): the same order.
        done[0] = wholeDissection(sub[0], subOrder[0]);
        done[1] = wholeDissection(sub[1], subOrder[1]);
    } else {
        background::Task second([&] { done[1] = wholeDissection(sub[1], subOrder[1]); });
        done[0] = wholeDissection(sub[0], subOrder[0]);
        second.wait();
    }
    if (!done[0] || !done[1])
        return metisDissection(graph, order);
    joinOrders(side, subOrder, order);
    return true;
}

// The graph of the corner nodes of a mesh given element by element
// (elementCorners[start[e] ... start[e + 1] - 1] the corners of element e):
// corners are adjacent when they belong to one element; cornerIndex maps a
// node to its corner number (0, 1, ... in node order), -1 for none.
Graph cornerGraph(const std::vector<int>& start, const std::vector<int>& elementCorners,
                  const std::vector<int>& cornerIndex, int corners)
{
    const int elements = static_cast<int>(start.size()) - 1;
    // Element lists of each corner, then each corner's distinct neighbours.
    std::vector<int> byCorner(static_cast<std::size_t>(corners) + 1, 0);
    for (int node : elementCorners)
        ++byCorner[static_cast<std::size_t>(cornerIndex[node]) + 1];
    for (int c = 0; c < corners; ++c)
        byCorner[c + 1] += byCorner[c];
    std::vector<int> elementsOf(elementCorners.size());
    std::vector<int> next(byCorner.begin(), byCorner.end() - 1);
    for (int e = 0; e < elements; ++e)
        for (int k = start[e]; k < start[e + 1]; ++k)
            elementsOf[next[cornerIndex[elementCorners[k]]]++] = e;

    Graph graph;
    graph.start.assign(static_cast<std::size_t>(corners) + 1, 0);
    graph.adjacency.reserve(elementCorners.size() * 2);
    std::vector<int> seen(static_cast<std::size_t>(corners), -1);
    for (int c = 0; c < corners; ++c) {
        seen[c] = c;
        for (int k = byCorner[c]; k < byCorner[c + 1]; ++k) {
            const int e = elementsOf[k];
            for (int j = start[e]; j < start[e + 1]; ++j) {
                const int other = cornerIndex[elementCorners[j]];
                if (seen[other] != c) {
                    seen[other] = c;
                    graph.adjacency.push_back(other);
                }
            }
        }
        graph.start[c + 1] = static_cast<int>(graph.adjacency.size());
    }
    return graph;
}

Graph cornerGraph(const SymmetricMatrix& K, const std::vector<int>& cornerIndex, int corners)
{
    return cornerGraph(K.elementCornerStart(), K.elementCorners(), cornerIndex, corners);
}

// The position of each of K's corners (by corner number) in a mesh's corner
// order, those of the mesh's corners that have no free DOF left out; false
// when that order does not hold every one of K's corners once.
bool positionsFromMesh(const SymmetricMatrix& K, const std::vector<int>& cornerIndex, int corners,
                       const std::vector<int>& meshCorners, std::vector<int>& position)
{
    const std::vector<int>& modelNode = K.nodeNumbers();
    std::vector<int> cornerOfModelNode;
    for (int a = 0; a < K.getNodes(); ++a) {
        if (cornerIndex[a] < 0)
            continue;
        const auto m = static_cast<std::size_t>(modelNode[a]);
        if (m >= cornerOfModelNode.size())
            cornerOfModelNode.resize(m + 1, -1);
        cornerOfModelNode[m] = cornerIndex[a];
    }
    position.assign(static_cast<std::size_t>(corners), -1);
    int next = 0;
    for (int m : meshCorners) {
        if (m < 0 || static_cast<std::size_t>(m) >= cornerOfModelNode.size() || cornerOfModelNode[m] < 0)
            continue;
        int& p = position[cornerOfModelNode[m]];
        if (p >= 0)
            return false;
        p = next++;
    }
    return next == corners;
}

// Nested dissection of the corners; every other node goes just before the
// earlier of its edge's two ends. An edge from a part to its separator then
// puts its node into the part, not the separator, which so stays as small as
// the corners' (the node's elements lie in the part and the separator, so
// its elimination fills nothing beyond them); a node without a free end goes
// first.
bool cornerNestedDissection(const SymmetricMatrix& K, const std::vector<int>* meshCorners,
                            std::vector<int>& nodeOrder)
{
    const int nodes = K.getNodes();
    const std::vector<int>& ends = K.edgeEnds();
    std::vector<int> cornerIndex(static_cast<std::size_t>(nodes), -1);
    std::vector<int> cornerNode;
    for (int a = 0; a < nodes; ++a)
        if (ends[2 * static_cast<std::size_t>(a)] == SymmetricMatrix::kCorner) {
            cornerIndex[a] = static_cast<int>(cornerNode.size());
            cornerNode.push_back(a);
        }
    const int corners = static_cast<int>(cornerNode.size());
    std::vector<int> position;
    if (!meshCorners || !positionsFromMesh(K, cornerIndex, corners, *meshCorners, position)) {
        std::vector<int> cornerOrder;
        {
            Graph graph = cornerGraph(K, cornerIndex, corners);
            if (!nestedDissection(graph, cornerOrder))
                return false;
        }
        position.assign(static_cast<std::size_t>(corners), 0);
        for (int k = 0; k < corners; ++k)
            position[cornerOrder[k]] = k;
    }

    // Key 2 p + 1 for the corner at position p, 2 p for a node placed just
    // before it, 0 for a node without a free end; a counting sort by key
    // keeps the node order among equal keys.
    std::vector<int> key(static_cast<std::size_t>(nodes));
    for (int a = 0; a < nodes; ++a) {
        const int first = ends[2 * static_cast<std::size_t>(a)];
        const int second = ends[2 * static_cast<std::size_t>(a) + 1];
        if (first == SymmetricMatrix::kCorner) {
            key[a] = 2 * position[cornerIndex[a]] + 1;
            continue;
        }
        int earliest = corners;
        for (int end : {first, second})
            if (end >= 0 && cornerIndex[end] >= 0)
                earliest = std::min(earliest, position[cornerIndex[end]]);
        key[a] = earliest == corners ? 0 : 2 * earliest;
    }
    std::vector<int> count(2 * static_cast<std::size_t>(corners) + 2, 0);
    for (int a = 0; a < nodes; ++a)
        ++count[key[a] + 1];
    for (std::size_t k = 1; k < count.size(); ++k)
        count[k] += count[k - 1];
    nodeOrder.resize(static_cast<std::size_t>(nodes));
    for (int a = 0; a < nodes; ++a)
        nodeOrder[count[key[a]]++] = a;
    return true;
}

// Minimum degree's multiply-subtract pairs per factor entry on the graph
// of the corners alone, a third of the nodes: a cheap first look, about
// half of what the whole node graph gives (strips 38 to 44, squares of
// 250 to 577 elements a side 89 to 167).
double cornerEliminationRatio(const SymmetricMatrix& K)
{
    const int nodes = K.getNodes();
    const std::vector<int>& ends = K.edgeEnds();
    std::vector<int> cornerIndex(static_cast<std::size_t>(nodes), -1);
    int corners = 0;
    for (int a = 0; a < nodes; ++a)
        if (ends[2 * static_cast<std::size_t>(a)] == SymmetricMatrix::kCorner)
            cornerIndex[a] = corners++;
    if (corners == 0)
        return 0.0;
    const Graph graph = cornerGraph(K, cornerIndex, corners);
    std::vector<int> order(static_cast<std::size_t>(corners));
    double info[AMD_INFO];
    if (amd_order(corners, graph.start.data(), graph.adjacency.data(), order.data(), nullptr, info) < 0)
        throw std::bad_alloc();
    return info[AMD_LNZ] > 0.0 ? info[AMD_NMULTSUBS_LDL] / info[AMD_LNZ] : 0.0;
}

} // namespace

std::vector<int> meshCornerOrder(const std::vector<int>& start, const std::vector<int>& elementCorners, int nodes)
{
    std::vector<int> cornerIndex(static_cast<std::size_t>(std::max(nodes, 0)), -1);
    std::vector<int> cornerNode;
    for (int node : elementCorners) {
        if (node < 0 || node >= nodes)
            return {};
        if (cornerIndex[node] < 0)
            cornerIndex[node] = 0;
    }
    for (int a = 0; a < nodes; ++a)
        if (cornerIndex[a] >= 0) {
            cornerIndex[a] = static_cast<int>(cornerNode.size());
            cornerNode.push_back(a);
        }
    std::vector<int> cornerOrder;
    {
        Graph graph = cornerGraph(start, elementCorners, cornerIndex, static_cast<int>(cornerNode.size()));
        if (!nestedDissection(graph, cornerOrder))
            return {};
    }
    for (int& c : cornerOrder)
        c = cornerNode[static_cast<std::size_t>(c)];
    return cornerOrder;
}

std::vector<int> order(const SymmetricMatrix& K, Method method, const std::vector<int>* meshCorners)
{
    const int nodes = K.getNodes();
    std::vector<int> nodeOrder(static_cast<std::size_t>(nodes));
    // Where even the corners' elimination is costly the whole graph's is
    // too, and the trial of minimum degree on it (the longer part of the
    // choice) can be left out.
    if (nodes > 0 && method == Method::Adaptive && strategy::skipsMinimumDegreeTrial(cornerEliminationRatio(K)))
        method = Method::CornerNestedDissection;
    if (nodes > 0 && method != Method::CornerNestedDissection) {
        Graph graph = nodeGraph(K);
        double info[AMD_INFO];
        if (method == Method::MinimumDegree || method == Method::Adaptive) {
            if (amd_order(nodes, graph.start.data(), graph.adjacency.data(), nodeOrder.data(), nullptr, info) < 0)
                throw std::bad_alloc();
            // Minimum degree stays when each factor entry costs few
            // operations: the elimination keeps its fronts small, as along
            // a long strip.
            if (method == Method::Adaptive)
                method = strategy::keepsMinimumDegree(info[AMD_NMULTSUBS_LDL] / info[AMD_LNZ])
                             ? Method::MinimumDegree
                             : Method::CornerNestedDissection;
        } else if (!nestedDissection(graph, nodeOrder)) {
            // The minimum degree ordering is always there.
            if (amd_order(nodes, graph.start.data(), graph.adjacency.data(), nodeOrder.data(), nullptr, nullptr) < 0)
                throw std::bad_alloc();
        }
    }
    if (nodes > 0 && method == Method::CornerNestedDissection && !cornerNestedDissection(K, meshCorners, nodeOrder)) {
        K.awaitPattern();
        Graph graph = nodeGraph(K);
        if (amd_order(nodes, graph.start.data(), graph.adjacency.data(), nodeOrder.data(), nullptr, nullptr) < 0)
            throw std::bad_alloc();
    }

    const std::vector<int>& nodeStart = K.nodeStart();
    const std::vector<int>& nodeEquations = K.nodeEquations();
    std::vector<int> perm;
    perm.reserve(nodeEquations.size());
    for (int a : nodeOrder)
        for (int k = nodeStart[a]; k < nodeStart[a + 1]; ++k)
            perm.push_back(nodeEquations[k]);
    return perm;
}

// METIS prints a message of its own on standard error where an allocation
// fails. Under an address-space limit (the one way an allocation fails
// rather than being granted) a graph is refused before METIS takes it
// unless what METIS may need is there: its copies of the graph as it
// coarsens it, in 32-bit indices, come to a few times the graph's own size
// (a bound with room, per vertex and per adjacency entry).
bool metisFits(std::size_t vertices, std::size_t entries)
{
    constexpr double kBytesPerVertex = 160.0;
    constexpr double kBytesPerEntry = 40.0;
    if (!systemMemory::addressSpaceLimited())
        return true;
    const double bytes =
        kBytesPerVertex * static_cast<double>(vertices) + kBytesPerEntry * static_cast<double>(entries);
    const auto available = systemMemory::available();
    return !available || bytes <= static_cast<double>(*available);
}

} // namespace ordering

} // namespace sparse
