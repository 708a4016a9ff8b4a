#pragma once
// Symmetric banded matrix of order n = rows with half-bandwidth w = cols
// (diagonal included). Row i stores the entries (i, i) … (i, i + w − 1) at
// positions 0 … w − 1; an entry below the diagonal is its mirror above it,
// and entries with |i − j| ≥ w are zero. In the last w − 1 rows the positions
// with j ≥ n stand for no entry: they may be written but are never read by
// Solve. Its Solve is banded Gaussian elimination without pivoting.

#include "utlMatrixBase.h"

class utlBandMatrix : public utlMatrixBase {
public:
    // Sizes ≤ 0 give an empty matrix.
    utlBandMatrix(int n, int w);

    // Valid for 0 ≤ i < n, j ≥ 0, j − i < w. A lower-triangle entry (j < i)
    // is dropped without a message, so an assembly loop that passes both
    // (i, j) and (j, i) counts each symmetric pair once.
    void SetCoeff(int i, int j, double value) override;
    void AddCoeff(int i, int j, double value) override;
    // Valid for 0 ≤ i < n, j ≥ 0, |i − j| < w; reads the mirror below the diagonal.
    double GetCoeff(int i, int j) const override;
    // Products and transpose are not provided: they end the run.
    void Mult(const utlVector& x, utlVector& y) const override;
    void Mult(const utlMatrixBase& B, utlMatrixBase& R) const override;
    void Trans(const utlMatrixBase& B) override;
    // Forward elimination on the upper band only, rows never divided through,
    // then back substitution; reports its progress on standard output.
    void Solve(utlVector& b, utlVector& x) override;

private:
    bool storable(int i, int j) const { return i >= 0 && i < rows && j >= 0 && j - i < cols; }
};
