#pragma once
// Dense matrix: entry (i, j) is element j of row buffer i. Its Solve is
// Gauss–Jordan elimination in place without pivoting.

#include "utlMatrixBase.h"

// How well the pivots of the last Solve held up against the diagonal they
// started from; a small ratio flags a (nearly) singular system.
struct utlPivotStats {
    // Smallest |pivot_j| / |original diagonal entry of row j| over all pivots
    // of the last Solve (its true minimum, which may exceed 1); 0 for a pivot
    // that is zero or not finite and for an original diagonal entry that is
    // zero or not finite. Stays 1.0 for an empty system.
    double minRatio = 1.0;
    // The row of that smallest ratio (its first occurrence); -1 for an empty system.
    int minRow = -1;
    // Some pivot was zero, infinite or not a number.
    bool nonFinite = false;
};

class utlMatrix : public utlMatrixBase {
public:
    // Sizes ≤ 0 give an empty matrix.
    utlMatrix(int rows, int cols);

    void SetCoeff(int i, int j, double value) override;
    void AddCoeff(int i, int j, double value) override;
    double GetCoeff(int i, int j) const override;
    void Mult(const utlVector& x, utlVector& y) const override;
    void Mult(const utlMatrixBase& B, utlMatrixBase& R) const override;
    void Trans(const utlMatrixBase& B) override;
    // Gauss–Jordan elimination of the leading rows × rows block: for each
    // pivot row j in order, row j and b[j] are divided by the pivot A[j][j],
    // then every other row i loses f·(row j) from column j on and b[i] loses
    // f·b[j], f = A[i][j]. Afterwards A holds the identity, b and x the solution.
    // No pivot is tested: a zero pivot lets infinities and NaNs run through.
    void Solve(utlVector& b, utlVector& x) override;

    // Statistics of the last Solve; they never change its results.
    const utlPivotStats& GetPivotStats() const { return pivotStats; }

private:
    bool inRange(int i, int j) const { return i >= 0 && i < rows && j >= 0 && j < cols; }

    utlPivotStats pivotStats;
};
