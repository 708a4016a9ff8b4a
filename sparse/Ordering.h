#pragma once

#include <mutex>
#include <vector>

namespace sparse {

class SymmetricMatrix;

// Fill-reducing orderings of a stiffness matrix computed on the graph of its
// nodes rather than of its equations. A node's one or two equations couple
// to exactly the same others, so the node graph carries the whole pattern in
// a quarter of the edges; each node's equations are then eliminated one
// after the other, in DOF order.
namespace ordering {

enum class Method {
    MinimumDegree,     // approximate minimum degree (AMD): cheapest, best fill on small models
    NestedDissection,  // METIS nested dissection: far less fill on large ones
    CornerNestedDissection, // METIS nested dissection of the corner nodes' graph,
                            // each edge node eliminated just before the
                            // earlier of its edge's ends: the same fill in a fraction
                            // of the time
    Adaptive,          // minimum degree where it is cheap enough (see
                       // Strategy.h), else the corners' nested dissection
};

// The ordering as a permutation of the equations: perm[k] is the equation
// eliminated k-th. Throws std::bad_alloc when the memory cannot be had.
//
// The corners' nested dissection takes the order of meshCorners (from
// meshCornerOrder, by the model's node index) where given, without its own
// METIS run: K's corners in that order, those without free DOFs left out.
// (Where it does not hold each of K's corners once, METIS runs as always.)
std::vector<int> order(const SymmetricMatrix& K, Method method, const std::vector<int>* meshCorners = nullptr);

// The nested dissection of the corner nodes of a mesh known before its
// equations are: elementCorners[start[e] ... start[e + 1] - 1] are the
// corner nodes of element e, numbered 0 ... nodes - 1 (the model's node
// index). Returns every node that is a corner of some element once, in
// elimination order; empty where a number is out of range or METIS refused.
// A program can so order the mesh while it still reads the rest of the
// model file. Throws std::bad_alloc when the memory cannot be had.
std::vector<int> meshCornerOrder(const std::vector<int>& start, const std::vector<int>& elementCorners, int nodes);

// The node graph of K: nodes a and b are adjacent when an equation of one
// couples to an equation of the other; adjacency[start[a] ... start[a + 1] - 1]
// lists a's neighbours, each once, without a itself.
struct Graph {
    std::vector<int> start;
    std::vector<int> adjacency;
};
Graph nodeGraph(const SymmetricMatrix& K);

// METIS draws its random numbers from the C library's rand(), seeded at the
// start of every call, and the C library keeps one state for the whole
// process: two METIS runs at the same time would draw from each other's
// sequence and give orders that change from run to run. Every METIS run,
// the library's own among them, holds this lock.
std::unique_lock<std::mutex> lockMetis();

// Whether METIS may take a graph of so many vertices and adjacency entries
// (both directions of each edge): always, but under an address-space limit,
// where only when what it may need is left.
bool metisFits(std::size_t vertices, std::size_t entries);

} // namespace ordering

} // namespace sparse
