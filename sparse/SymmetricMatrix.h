#pragma once

#include <cstddef>
#include <vector>

namespace sparse {

// A symmetric matrix by its upper triangle (row <= column) in compressed
// columns: column j holds its row numbers in increasing order in
// rowIndex[colStart[j] ... colStart[j + 1] - 1], the matching entries in
// values, and so its diagonal entry last.
//
// Beside the entries, what the factorization may use about the problem, as
// plain data (empty where the problem has none):
// - node blocks: equations that always couple to the same others (the two
//   displacements of a node), numbered 0, 1, ...; block k's equations are
//   nodeEquations[nodeStart[k] ... nodeStart[k + 1] - 1], and equationNode[p]
//   is the block of equation p. An ordering can then work on the blocks.
// - a mesh of the blocks: element e's corner blocks are
//   elementCorners[elementCornerStart[e] ... elementCornerStart[e + 1] - 1];
//   for each block, edgeEnds[2k] and edgeEnds[2k + 1] are the corners at the
//   ends of the edge it lies on (kCorner for a corner itself, kNoNode for an
//   end that is no block). Orderings of the corners' graph use it.
//
// The entries may be filled in on one thread while the factorization's
// analysis reads the pattern on another: awaitPattern waits until the
// pattern is there (a derived class that builds it later says how).
class SymmetricMatrix {
public:
    virtual ~SymmetricMatrix() = default;
    SymmetricMatrix(const SymmetricMatrix&) = delete;
    SymmetricMatrix& operator=(const SymmetricMatrix&) = delete;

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

    int getNodes() const { return static_cast<int>(nodeStart_.size()) - 1; }
    const std::vector<int>& nodeStart() const { return nodeStart_; }
    const std::vector<int>& nodeEquations() const { return nodeEquations_; }
    const std::vector<int>& equationNode() const { return equationNode_; }
    // The caller's own number of each node block, the one a mesh given to
    // ordering::meshCornerOrder uses.
    const std::vector<int>& nodeNumbers() const { return nodeNumber_; }

    static constexpr int kCorner = -2;
    static constexpr int kNoNode = -1;
    const std::vector<int>& elementCornerStart() const { return elementCornerStart_; }
    const std::vector<int>& elementCorners() const { return elementCorners_; }
    const std::vector<int>& edgeEnds() const { return edgeEnds_; }

    // Returns once the pattern (colStart, rowIndex) is there. Throws
    // std::bad_alloc when it cannot be had.
    virtual void awaitPattern() const {}

protected:
    explicit SymmetricMatrix(int equations) : equations_(equations) {}
    // Position of entry (p, q), p <= q, in rowIndex and values; -1 if absent.
    long long find(int p, int q) const;

    int equations_;
    std::vector<int> colStart_;
    std::vector<int> rowIndex_;
    std::vector<double> values_;
    std::vector<int> nodeStart_;
    std::vector<int> nodeEquations_;
    std::vector<int> equationNode_;
    std::vector<int> nodeNumber_;
    std::vector<int> elementCornerStart_;
    std::vector<int> elementCorners_;
    std::vector<int> edgeEnds_;
};

} // namespace sparse
