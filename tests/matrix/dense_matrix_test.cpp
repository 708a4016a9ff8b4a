/*
 * Tests the dense utlMatrix: entries that start at zero and are set, added and cleared one at a
 * time, sizes below one that give an empty matrix, and a fatal end for any access outside the
 * storage. It also covers vector and matrix products, transposition and the printed layout. Each
 * test fills a matrix through SetCoeff or the setRows helper and compares the entries read back
 * row by row with a literal list. Death tests expect a call to end the run with a given message.
 * Where a test must look at the state after a refused call, a ScopedThrowingHandler turns that end
 * into a thrown fatal::Error instead.
 */
#include "utlMatrix.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "MatrixFill.h"
#include "fatal_expect.h"
#include "utlBandMatrix.h"
#include "utlVector.h"

namespace {

using Entries = std::vector<double>;

// Reads the entries row by row, so entry (i, j) lands at index i·cols + j: in a 2 × 3 matrix, (1,
// 2) lands at index 5. Taking the base type lets any matrix behind that interface be compared the
// same way.
Entries entriesOf(const utlMatrixBase& A)
{
    Entries e;
    for (int i = 0; i < A.GetRows(); ++i)
        for (int j = 0; j < A.GetCols(); ++j)
            e.push_back(A.GetCoeff(i, j));
    return e;
}

TEST(DenseMatrix, StartsAtZeroAndStoresEachEntryApart)
{
    utlMatrix A(2, 3);
    EXPECT_EQ(A.GetRows(), 2);
    EXPECT_EQ(A.GetCols(), 3);
    EXPECT_EQ(entriesOf(A), Entries(6, 0.0));

    A.SetCoeff(1, 2, 4.0);
    A.AddCoeff(1, 2, 0.5);
    A.AddCoeff(0, 1, -1.0);
    // Entry (1, 2) becomes 4 + 0.5 = 4.5 at index 5, and entry (0, 1) becomes −1 at index 1. Every
    // other entry stays zero, so each call touched only its own entry.
    EXPECT_EQ(entriesOf(A), (Entries{0, -1, 0, 0, 0, 4.5}));
    A.Zero();
    EXPECT_EQ(entriesOf(A), Entries(6, 0.0));
}

TEST(DenseMatrix, SizesBelowOneGiveAnEmptyMatrix)
{
    // A zero or negative count in either dimension gives 0 × 0, even when the other count is
    // positive.
    for (auto [r, c] : {std::pair{0, 0}, {0, 4}, {4, 0}, {-1, 3}, {3, -2}}) {
        utlMatrix A(r, c);
        EXPECT_EQ(A.GetRows(), 0) << r << " x " << c;
        EXPECT_EQ(A.GetCols(), 0) << r << " x " << c;
    }
}

TEST(DenseMatrixDeathTest, AccessOutsideTheStorageEndsTheRun)
{
    utlMatrix A(3, 4);
    // One step past each edge of a 3 × 4 matrix: row 3 and column 4 are one past the last index,
    // and −1 is one before the first.
    const std::pair<int, int> outside[] = {{3, 0}, {0, 4}, {-1, 0}, {0, -1}};
    for (auto [i, j] : outside) {
        SCOPED_TRACE(testing::Message() << "(" << i << ", " << j << ")");
        EXPECT_FATAL_OUT(A.GetCoeff(i, j), "Error in GetCoeff");
        EXPECT_FATAL_OUT(A.SetCoeff(i, j, 1.0), "Error in SetCoeff");
        EXPECT_FATAL_OUT(A.AddCoeff(i, j, 1.0), "Error in AddCoeff");
    }
}

TEST(DenseMatrix, MultipliesAVectorIntoTheRowsOfTheResult)
{
    utlMatrix A(2, 3);
    setRows(A, {{1, 2, 3}, {4, 5, 6}});
    utlVector x(3), y(3);
    setEntries(x, {1, 0, -1});
    setEntries(y, {9, 9, 7});
    // y_i is the sum over j of A(i, j)·x_j: row 0 gives 1 − 3 = −2, and row 1 gives 4 − 6 = −2.
    A.Mult(x, y);
    // y is longer than A has rows: the extra entry is not touched.
    EXPECT_EQ(entriesOf(y), (Entries{-2, -2, 7}));
}

TEST(DenseMatrix, VectorOfTheWrongLengthLeavesTheResultUntouched)
{
    utlMatrix A(4, 16);
    utlVector x(15), y(4);
    setEntries(y, {1, 2, 3, 4});
    // For this scope the fatal end becomes a thrown fatal::Error, so the test goes on and can
    // inspect y after the refused call.
    fatal::ScopedThrowingHandler throwing;
    try {
        A.Mult(x, y);
        FAIL() << "Mult accepted 15 entries for 16 columns";
    } catch (const fatal::Error& e) {
        EXPECT_EQ(e.message, "Unable to multiply matrices in utlMatrix.Mult");
    }
    // The shape check comes before any write, so y still holds 1, 2, 3, 4.
    EXPECT_EQ(entriesOf(y), (Entries{1, 2, 3, 4}));
}

TEST(DenseMatrixDeathTest, ProductShapesAreChecked)
{
    utlMatrix A(4, 16), B(15, 2), R(4, 2), T16x16(16, 16);
    utlVector x15(15), x16(16), y3(3);
    EXPECT_FATAL_OUT(A.Mult(x15, y3), "Unable to multiply matrices in utlMatrix.Mult");
    // B has 15 rows against A's 16 columns.
    EXPECT_FATAL_OUT(A.Mult(B, R), "Unable to multiply matrices in utlMatrix.Mult");
    // A result with too few entries or rows fails in its own access.
    EXPECT_FATAL_OUT(A.Mult(x16, y3), "Error in SetCoeff");
    utlMatrix C(16, 2), R3x2(3, 2);
    EXPECT_FATAL_OUT(A.Mult(C, R3x2), "Error in SetCoeff");
    // Trans takes only the mirrored shape, so a 4 × 16 source needs a 16 × 4 target, and a square
    // 16 × 16 target is refused.
    EXPECT_FATAL_OUT(T16x16.Trans(A), "Unable to transpose matrix in utlMatrix.Trans");
}

TEST(DenseMatrix, MultipliesAnyMatrixThroughItsInterface)
{
    utlMatrix A(2, 3);
    setRows(A, {{1, 2, 3}, {4, 5, 6}});
    // [[2, -1, 0], [-1, 2, -1], [0, -1, 2]], read through the mirror below the
    // diagonal (the band spans the whole matrix, as every entry is read).
    utlBandMatrix B(3, 3);
    for (int i = 0; i < 3; ++i)
        B.SetCoeff(i, i, 2.0);
    B.SetCoeff(0, 1, -1.0);
    B.SetCoeff(1, 2, -1.0);
    utlMatrix R(2, 3);
    // Row 0 of R: 2 − 2 = 0, −1 + 4 − 3 = 0, −2 + 6 = 4. Row 1: 8 − 5 = 3, −4 + 10 − 6 = 0, −5 +
    // 12 = 7.
    A.Mult(B, R);
    EXPECT_EQ(entriesOf(R), (Entries{0, 0, 4, 3, 0, 7}));
}

TEST(DenseMatrix, TransposesAMatrixOfTheMirroredShape)
{
    utlMatrix B(4, 16);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 16; ++j)
            B.SetCoeff(i, j, 100.0 * i + j);
    utlMatrix A(16, 4);
    A.Trans(B);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 16; ++j)
            ASSERT_EQ(A.GetCoeff(j, i), 100.0 * i + j) << i << ", " << j;

    utlMatrix square(16, 16);
    square.SetCoeff(0, 0, 5.0);
    fatal::ScopedThrowingHandler throwing;
    // After the refused transpose, the target keeps the entry it had.
    EXPECT_THROW(square.Trans(B), fatal::Error);
    EXPECT_EQ(square.GetCoeff(0, 0), 5.0);
}

TEST(DenseMatrix, PrintsSixEntriesPerLineAndAnEmptyLineAfterEachRow)
{
    utlMatrix A(2, 7);
    setRows(A, {{1, 2, 3, 4, 5, 6, -2500}, {0, 0, 0, 0, 0, 0, 1.23456e-7}});
    std::ostringstream out;
    // Each row opens with "Row i". Its entries follow six to a line, in scientific notation with
    // four decimals and a three-digit exponent, and an empty line closes the row. The seventh
    // entry goes alone on a second line.
    A.Print(out);
    EXPECT_EQ(out.str(), "Row 0\n"
                         "  1.0000e+000  2.0000e+000  3.0000e+000  4.0000e+000  5.0000e+000  6.0000e+000\n"
                         " -2.5000e+003\n"
                         "\n"
                         "Row 1\n"
                         "  0.0000e+000  0.0000e+000  0.0000e+000  0.0000e+000  0.0000e+000  0.0000e+000\n"
                         "  1.2346e-007\n"
                         "\n");
}

TEST(DenseMatrix, RowOfSixEntriesEndsWithTwoEmptyLines)
{
    utlMatrix A(1, 6);
    setRows(A, {{-1, 1, -1, 1, -1, 1}});
    std::ostringstream out;
    A.Print(out);
    // A row of exactly six entries fills one line and is followed by two empty lines, one more
    // than the seven-entry rows above.
    EXPECT_EQ(out.str(), "Row 0\n"
                         " -1.0000e+000  1.0000e+000 -1.0000e+000  1.0000e+000 -1.0000e+000  1.0000e+000\n"
                         "\n"
                         "\n");
}

} // namespace
