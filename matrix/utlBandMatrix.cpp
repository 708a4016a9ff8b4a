/*
 * Stores a symmetric banded matrix as its upper band, row i holding (i, i) onward, and solves with
 * it. SetCoeff and AddCoeff write only entries on or above the diagonal, and GetCoeff reads below
 * it through symmetry. Solve eliminates in place on the band and on b, then back-substitutes into
 * b and copies it to x, so the matrix and b are both overwritten.
 */
#include "utlBandMatrix.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "fatal.h"
#include "numfmt.h"
#include "utlMessages.h"
#include "utlVector.h"

utlBandMatrix::utlBandMatrix(int n, int w)
{
    allocate(n, w);
}

void utlBandMatrix::SetCoeff(int i, int j, double value)
{
    // An index outside the band ends the run; a lower-triangle index inside it passes the check
    // but writes nothing.
    if (!storable(i, j))
        fatal::fail(utlmsg::kSetCoeff);
    if (j >= i)
        data[i][j - i] = value;
}

void utlBandMatrix::AddCoeff(int i, int j, double value)
{
    if (!storable(i, j))
        fatal::fail(utlmsg::kAddCoeff);
    if (j >= i)
        data[i][j - i] += value;
}

double utlBandMatrix::GetCoeff(int i, int j) const
{
    if (i < 0 || i >= rows || j < 0 || std::abs(i - j) >= cols)
        fatal::fail(utlmsg::kGetCoeff);
    // An entry below the diagonal is read as its mirror: with w = 3, (5, 4) comes from data[4][1].
    return i <= j ? data[i][j - i] : data[j][i - j];
}

void utlBandMatrix::Mult(const utlVector&, utlVector&) const
{
    fatal::fail(utlmsg::kBandMult, fatal::Stream::Err);
}

void utlBandMatrix::Mult(const utlMatrixBase&, utlMatrixBase&) const
{
    fatal::fail(utlmsg::kBandMult, fatal::Stream::Err);
}

void utlBandMatrix::Trans(const utlMatrixBase&)
{
    fatal::fail(utlmsg::kBandTrans, fatal::Stream::Err);
}

void utlBandMatrix::Solve(utlVector& b, utlVector& x)
{
    const int n = rows;
    const int w = cols;

    std::cout << "Gauss Decomposition" << std::endl;
    // Row k of the band holds (k, k) … (k, k + w − 1); the multiplier of row k
    // is (j, k) / (j, j), the entry (k, j) read through symmetry.
    for (int j = 0; j + 1 < n; ++j) {
        if (j % 100 == 0)
            std::cout << "At row number " << numfmt::I(j) << " of " << numfmt::I(n) << std::endl;
        // Pivot row j reaches column j + w − 1 at most, so only rows j + 1 … e − 1 have an entry
        // in column j; e clips at n for the last rows.
        const int e = std::min(j + w, n);
        const double* pivotRow = data[j];
        for (int k = j + 1; k < e; ++k) {
            const double f = pivotRow[k - j] / pivotRow[0];
            double* __restrict row = data[k];
            const double* __restrict p = pivotRow + (k - j);
            // Row k takes only the pivot row's entries from column k on, which land at its own
            // positions 0 … e − k − 1; entries left of its diagonal are not stored.
            for (int l = 0; l < e - k; ++l)
                row[l] -= f * p[l];
            b.AddCoeff(k, -f * b.GetCoeff(j));
        }
    }

    std::cout << "Gauss Backsubstitution" << std::endl;
    for (int i = n - 1; i >= 0; --i) {
        const double* row = data[i];
        // Rows were never divided by their pivots, so each unknown is the reduced right side less
        // the known terms, divided by the diagonal row[0].
        double s = b.GetCoeff(i);
        const int e = std::min(i + w, n);
        for (int j = i + 1; j < e; ++j)
            s -= b.GetCoeff(j) * row[j - i];
        b.SetCoeff(i, s / row[0]);
    }

    for (int i = 0; i < n; ++i)
        x.SetCoeff(i, b.GetCoeff(i));
}
