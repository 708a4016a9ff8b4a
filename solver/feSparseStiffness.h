#pragma once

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

    // Adds Ke(a, b) at (p, q) for every pair of active DOFs with equations
    // p <= q, b inside a, as the dense assembly goes.
    void addElement(const utlMatrixBase& Ke, feDof* const* dofs, int n);

    int getEquations() const { return equations_; }
    long long getNonZeros() const { return static_cast<long long>(rowIndex_.size()); }
    const std::vector<int>& colStart() const { return colStart_; }
    const std::vector<int>& rowIndex() const { return rowIndex_; }
    const std::vector<double>& values() const { return values_; }
    double diagonal(int j) const { return values_[static_cast<std::size_t>(colStart_[j + 1] - 1)]; }
    // Entry (p, q) with p <= q; 0.0 where the pattern has none.
    double entry(int p, int q) const;

private:
    // Position of entry (p, q), p <= q, in rowIndex and values; -1 if absent.
    long long find(int p, int q) const;

    int equations_;
    std::vector<int> colStart_;
    std::vector<int> rowIndex_;
    std::vector<double> values_;
};
