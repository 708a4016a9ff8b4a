#pragma once
// The dense solve written as the plain triple loop, one pivot at a time, on a
// copy of the matrix: the order of operations that utlMatrix::Solve must
// reproduce bit for bit.

#include <vector>

#include "utlMatrixBase.h"

struct PlainSystem {
    std::vector<std::vector<double>> a; // rows × cols, as stored
    std::vector<double> b;
};

inline PlainSystem copySystem(const utlMatrixBase& A, const std::vector<double>& b)
{
    PlainSystem s;
    s.a.assign(A.GetRows(), std::vector<double>(A.GetCols()));
    for (int i = 0; i < A.GetRows(); ++i)
        for (int j = 0; j < A.GetCols(); ++j)
            s.a[i][j] = A.GetCoeff(i, j);
    s.b = b;
    return s;
}

inline void plainGaussJordan(PlainSystem& s)
{
    const int n = static_cast<int>(s.a.size());
    for (int j = 0; j < n; ++j) {
        std::vector<double>& pivotRow = s.a[j];
        const double p = pivotRow[j];
        for (int k = 0; k < n; ++k)
            pivotRow[k] = pivotRow[k] / p;
        s.b[j] = s.b[j] / p;
        for (int i = 0; i < n; ++i) {
            if (i == j)
                continue;
            std::vector<double>& row = s.a[i];
            const double f = row[j];
            for (int k = j; k < n; ++k)
                row[k] = row[k] - f * pivotRow[k];
            s.b[i] += -f * s.b[j];
        }
    }
}
