#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

class feDof;
class feModel;
class utlMatrixBase;

// The upper triangle (row <= column) of the global stiffness matrix in
// compressed columns, built straight from the element matrices without ever
// forming the dense matrix: column j holds its row numbers in increasing
// order in rowIndex[colStart[j] ... colStart[j + 1] - 1], the matching
// entries in values, and so its diagonal entry last.
//
// Each stored entry receives the same element contributions in the same
// order as the dense matrix's entry (p, q) does during assembly, so it is
// equal to it to the last bit.
class feSparseStiffness {
public:
    // The pattern of the model's numbered equations: entry (p, q), p <= q,
    // exists where some element couples equations p and q. Values start at 0.
    // A pattern whose size does not fit the 32-bit indices ends the run.
    feSparseStiffness(const feModel& model, int equations);

    // The equations by node and the mesh (below) alone; the pattern of the
    // model, which must stay until it is built, follows from buildPattern,
    // while another thread may already order the nodes of the mesh and then
    // need the pattern: awaitPattern. Whichever comes first builds it, the
    // other waits for it. Such an object must not be const.
    struct PatternLater {};
    feSparseStiffness(const feModel& model, int equations, PatternLater);
    // Builds the pattern as the first constructor does, or waits until it is
    // built. Throws std::bad_alloc when the memory cannot be had; a pattern
    // too large ends the run.
    void buildPattern();
    // The same, for another thread, which may not end the run: a pattern
    // that cannot be had, for either reason, throws std::bad_alloc.
    void awaitPattern() const;

    feSparseStiffness(const feSparseStiffness&) = delete;
    feSparseStiffness& operator=(const feSparseStiffness&) = delete;

    // Adds Ke(a, b) at (p, q) for every pair of active DOFs with equations
    // p <= q, b inside a, as the dense assembly goes.
    void addElement(const utlMatrixBase& Ke, feDof* const* dofs, int n);
    // The same with Ke's entries row by row in ke (n x n).
    void addElement(const double* ke, feDof* const* dofs, int n);

    int getEquations() const { return equations_; }
    long long getNonZeros() const { return static_cast<long long>(rowIndex_.size()); }
    const std::vector<int>& colStart() const { return colStart_; }
    const std::vector<int>& rowIndex() const { return rowIndex_; }
    const std::vector<double>& values() const { return values_; }
    double diagonal(int j) const { return values_[static_cast<std::size_t>(colStart_[j + 1] - 1)]; }
    // Entry (p, q) with p <= q; 0.0 where the pattern has none.
    double entry(int p, int q) const;

    // y := K x for the whole symmetric K, both of getEquations() entries.
    void multiply(const double* x, double* y) const;
    // The largest row sum of |K(p, q)| over the whole symmetric K.
    double normInf() const;

    // The equations grouped by node: the nodes with at least one free DOF,
    // numbered 0, 1, ... in the model's node order; node k's equations are
    // nodeEquations[nodeStart[k] ... nodeStart[k + 1] - 1] (one or two, in
    // DOF order), and equationNode[p] is the node of equation p. Equations
    // of one node always couple to the same others, so a fill-reducing
    // ordering can work on the nodes.
    int getNodes() const { return static_cast<int>(nodeStart_.size()) - 1; }
    const std::vector<int>& nodeStart() const { return nodeStart_; }
    const std::vector<int>& nodeEquations() const { return nodeEquations_; }
    const std::vector<int>& equationNode() const { return equationNode_; }
    // The model's index (node id - 1) of each of those nodes.
    const std::vector<int>& modelNodes() const { return modelNode_; }

    // The mesh in those node numbers, for orderings that work on the corner
    // nodes alone: element e's corners with free DOFs are
    // elementCorners[elementCornerStart[e] ... elementCornerStart[e + 1] - 1];
    // for each node, edgeEnds[2k] and edgeEnds[2k + 1] are the corners at
    // the ends of the edge it lies on (kCorner for a corner, kNoNode for an
    // end without free DOFs or a node in no element).
    static constexpr int kCorner = -2;
    static constexpr int kNoNode = -1;
    const std::vector<int>& elementCornerStart() const { return elementCornerStart_; }
    const std::vector<int>& elementCorners() const { return elementCorners_; }
    const std::vector<int>& edgeEnds() const { return edgeEnds_; }

private:
    enum class Pattern { Missing, Built, OutOfMemory, TooLarge };
    Pattern buildOnce();
    // False for a pattern too large for the 32-bit indices.
    bool buildColumns(const feModel& model);
    // The same from the pairs of coupled nodes, where the equations are
    // numbered node by node in node order.
    bool buildColumnsByNode(const feModel& model);
    void groupByNode(const feModel& model);
    void describeMesh(const feModel& model);
    // Position of entry (p, q), p <= q, in rowIndex and values; -1 if absent.
    long long find(int p, int q) const;

    int equations_;
    std::vector<int> colStart_;
    std::vector<int> rowIndex_;
    std::vector<double> values_;
    std::vector<int> nodeStart_;
    std::vector<int> nodeEquations_;
    std::vector<int> equationNode_;
    std::vector<int> modelNode_;
    std::vector<int> elementCornerStart_;
    std::vector<int> elementCorners_;
    std::vector<int> edgeEnds_;

    // addElement's working lists, kept from element to element.
    std::vector<int> scratchEquation_;
    std::vector<int> scratchOrder_;
    std::vector<std::size_t> scratchPlace_;

    const feModel* model_;
    std::mutex patternMutex_;
    Pattern pattern_ = Pattern::Missing;
};
