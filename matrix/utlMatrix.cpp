/*
 * Dense matrix operations over the row buffers the base allocates. Each accessor checks (i, j)
 * against rows and cols and ends the run through fatal::fail with its own message. The products
 * and the transpose reach their operands only through the virtual accessors. Solve hands the raw
 * row pointers and b to utlGaussJordan, then copies the solution from b into x and keeps the pivot
 * statistics.
 */
#include "utlMatrix.h"

#include "fatal.h"
#include "utlGaussJordan.h"
#include "utlMessages.h"
#include "utlVector.h"

utlMatrix::utlMatrix(int nr, int nc)
{
    allocate(nr, nc);
}

void utlMatrix::SetCoeff(int i, int j, double value)
{
    if (!inRange(i, j))
        fatal::fail(utlmsg::kSetCoeff);
    data[i][j] = value;
}

void utlMatrix::AddCoeff(int i, int j, double value)
{
    if (!inRange(i, j))
        fatal::fail(utlmsg::kAddCoeff);
    data[i][j] += value;
}

double utlMatrix::GetCoeff(int i, int j) const
{
    if (!inRange(i, j))
        fatal::fail(utlmsg::kGetCoeff);
    return data[i][j];
}

void utlMatrix::Mult(const utlVector& x, utlVector& y) const
{
    if (x.GetSize() != cols)
        fatal::fail(utlmsg::kMult);
    // Each y entry is set to 0.0 before its sum is built, so y's earlier contents do not matter;
    // y's own range check ends the run if it has fewer than rows entries.
    for (int i = 0; i < rows; ++i) {
        y.SetCoeff(i, 0.0);
        for (int j = 0; j < cols; ++j)
            y.AddCoeff(i, data[i][j] * x.GetCoeff(j));
    }
}

void utlMatrix::Mult(const utlMatrixBase& B, utlMatrixBase& R) const
{
    if (B.GetRows() != cols)
        fatal::fail(utlmsg::kMult);
    const int bCols = B.GetCols();
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < bCols; ++j) {
            R.SetCoeff(i, j, 0.0);
            for (int k = 0; k < cols; ++k)
                R.AddCoeff(i, j, B.GetCoeff(k, j) * data[i][k]);
        }
}

void utlMatrix::Trans(const utlMatrixBase& B)
{
    if (B.GetCols() != rows || B.GetRows() != cols)
        fatal::fail(utlmsg::kTrans);
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j)
            data[j][i] = B.GetCoeff(i, j);
}

void utlMatrix::Solve(utlVector& b, utlVector& x)
{
    const int n = rows;
    // Refuse up front what the elimination would otherwise reach outside the
    // storage: columns a narrow matrix does not have, entries of a short b
    // (the message is the one of b's first access that would fail).
    if (cols < n)
        fatal::fail(utlmsg::kGetCoeff);
    if (b.GetSize() < n)
        fatal::fail(b.GetSize() == 0 ? utlmsg::kGetCoeff : utlmsg::kAddCoeff);

    // The temporary eliminator runs once, and its statistics replace those of any earlier Solve.
    pivotStats = utlGaussJordan(data, n, b).run();

    // Only the first n entries of b are copied, and x's SetCoeff ends the run if x is shorter than
    // n.
    for (int i = 0; i < n; ++i)
        x.SetCoeff(i, b.GetCoeff(i));
}
