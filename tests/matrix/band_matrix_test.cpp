/*
 * Checks utlBandMatrix: it stores only the upper band and reads lower entries as mirrors, drops
 * lower writes silently, and ends the run on access outside the band. It also checks the console
 * progress of Solve and compares Solve with the dense utlMatrix on an assembled plane-stress
 * stiffness matrix. Console text from Solve is captured by solveQuietly and compared exactly.
 */
#include "utlBandMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "MatrixFill.h"
#include "PlaneStressGrid.h"
#include "fatal_expect.h"
#include "utlMatrix.h"
#include "utlVector.h"

namespace {

using Entries = std::vector<double>;

// Solves with the console captured; returns what the solve wrote.
std::string solveQuietly(utlBandMatrix& A, utlVector& b, utlVector& x)
{
    // Capture must begin before Solve, which prints its stage and progress lines to standard
    // output.
    testing::internal::CaptureStdout();
    A.Solve(b, x);
    return testing::internal::GetCapturedStdout();
}

void expectNear(const utlVector& v, const Entries& want)
{
    // An ASSERT in a void helper returns only from the helper. On a size mismatch the test goes
    // on, and no entries are compared.
    ASSERT_EQ(v.GetSize(), static_cast<int>(want.size()));
    for (int i = 0; i < v.GetSize(); ++i)
        EXPECT_NEAR(v.GetCoeff(i), want[i], 1e-15) << "entry " << i;
}

// The tridiagonal matrix with 2 on the diagonal and −1 beside it.
void setSecondDifference(utlBandMatrix& A)
{
    // Only (i, i) and (i, i+1) are set. The band reads (i+1, i) as the mirror of (i, i+1), and a
    // write below the diagonal would be dropped.
    for (int i = 0; i < A.GetRows(); ++i) {
        A.SetCoeff(i, i, 2.0);
        if (i + 1 < A.GetRows())
            A.SetCoeff(i, i + 1, -1.0);
    }
}

TEST(BandMatrix, StoresTheUpperBandAndReadsTheLowerAsItsMirror)
{
    // Rows 5, half-bandwidth 3. GetCols reports the width, 3, not 5, and (1, 3) lies in the band
    // because 3 − 1 < 3.
    utlBandMatrix A(5, 3);
    EXPECT_EQ(A.GetRows(), 5);
    EXPECT_EQ(A.GetCols(), 3);
    A.SetCoeff(1, 3, 7.0);
    EXPECT_EQ(A.GetCoeff(1, 3), 7.0);
    EXPECT_EQ(A.GetCoeff(3, 1), 7.0);

    // A write below the diagonal is dropped without a message, however far
    // from the band.
    A.SetCoeff(3, 1, -4.0);
    // Neither Set nor Add below the diagonal changes anything, and (4, 0), four rows below and
    // outside the band, is not fatal either.
    A.AddCoeff(3, 1, 100.0);
    A.SetCoeff(4, 0, 9.0);
    EXPECT_EQ(A.GetCoeff(3, 1), 7.0);

    // An assembly loop that adds both (i, j) and (j, i) counts the pair once.
    A.AddCoeff(2, 3, 1.5);
    // The mirrored add is dropped, so the entry is 1.5 and not 3, which is what
    // PlaneStressGrid::assemble relies on when it adds both triangles.
    A.AddCoeff(3, 2, 1.5);
    EXPECT_EQ(A.GetCoeff(2, 3), 1.5);

    // Column indices beyond the half-bandwidth are fine near the diagonal.
    EXPECT_EQ(A.GetCoeff(4, 3), 0.0);
    // Column 4 is beyond GetCols() == 3 but only one place right of the diagonal, so it is in the
    // band.
    EXPECT_EQ(A.GetCoeff(3, 4), 0.0);
}

TEST(BandMatrix, SizesBelowOneGiveAnEmptyMatrixThatStillReportsItsSolve)
{
    // A row count or width below one gives a 0 × 0 matrix. Solve still prints both stage headers,
    // but no progress line.
    for (auto [n, w] : {std::pair{0, 3}, {5, 0}, {-2, 2}}) {
        utlBandMatrix A(n, w);
        EXPECT_EQ(A.GetRows(), 0) << n << ", " << w;
        EXPECT_EQ(A.GetCols(), 0) << n << ", " << w;
        utlVector none;
        EXPECT_EQ(solveQuietly(A, none, none), "Gauss Decomposition\nGauss Backsubstitution\n");
    }
}

TEST(BandMatrix, PrintWritesTheBandStorage)
{
    // Print lists each row's band from its diagonal, width entries long. Row 1's second entry is
    // the place (1, 2) past the last column, printed as zero.
    utlBandMatrix A(2, 2);
    A.SetCoeff(0, 0, 2.0);
    A.SetCoeff(0, 1, -1.0);
    A.SetCoeff(1, 1, 2.0);
    std::ostringstream out;
    A.Print(out);
    EXPECT_EQ(out.str(), "Row 0\n"
                         "  2.0000e+000 -1.0000e+000\n"
                         "\n"
                         "Row 1\n"
                         "  2.0000e+000  0.0000e+000\n"
                         "\n");
}

TEST(BandMatrixDeathTest, AccessOutsideTheBandEndsTheRun)
{
    // With width 3, (0, 3) is outside the band and row 6 is outside the matrix. GetCoeff(3, 0)
    // dies because its mirror (0, 3) lies outside the band, whereas SetCoeff(4, 0) above was
    // dropped quietly.
    utlBandMatrix A(6, 3);
    EXPECT_FATAL_OUT(A.SetCoeff(0, 3, 1.0), "Error in SetCoeff");
    EXPECT_FATAL_OUT(A.SetCoeff(6, 6, 1.0), "Error in SetCoeff");
    EXPECT_FATAL_OUT(A.SetCoeff(2, -1, 1.0), "Error in SetCoeff");
    EXPECT_FATAL_OUT(A.AddCoeff(-1, 0, 1.0), "Error in AddCoeff");
    EXPECT_FATAL_OUT(A.AddCoeff(1, 4, 1.0), "Error in AddCoeff");
    EXPECT_FATAL_OUT(A.GetCoeff(3, 0), "Error in GetCoeff");
    EXPECT_FATAL_OUT(A.GetCoeff(0, 3), "Error in GetCoeff");
    EXPECT_FATAL_OUT(A.GetCoeff(6, 5), "Error in GetCoeff");
    EXPECT_FATAL_OUT(A.GetCoeff(1, -1), "Error in GetCoeff");
}

TEST(BandMatrixDeathTest, ProductsAndTransposeAreNotProvided)
{
    utlBandMatrix A(3, 2);
    utlMatrix B(3, 3), R(3, 3);
    utlVector x(3), y(3);
    EXPECT_FATAL_ERR(A.Mult(x, y), "Banded matrix mult not implemented");
    EXPECT_FATAL_ERR(A.Mult(B, R), "Banded matrix mult not implemented");
    EXPECT_FATAL_ERR(A.Trans(B), "Banded matrix Trans not implemented");
}

TEST(BandSolve, SolvesTheSecondDifferenceSystem)
{
    // The matrix is [[2, −1, 0], [−1, 2, −1], [0, −1, 2]] with b = (1, 0, 1). Then x = (1, 1, 1),
    // since 2 − 1 = 1, −1 + 2 − 1 = 0 and −1 + 2 = 1.
    utlBandMatrix A(3, 2);
    setSecondDifference(A);
    utlVector b(3), x(3);
    setEntries(b, {1, 0, 1});
    EXPECT_EQ(solveQuietly(A, b, x), "Gauss Decomposition\n"
                                     "At row number 0 of 3\n"
                                     "Gauss Backsubstitution\n");
    expectNear(x, {1, 1, 1});
    // Solve also leaves the solution in b.
    expectNear(b, {1, 1, 1});
}

TEST(BandSolve, ReportsEveryHundredthRowOfTheElimination)
{
    struct Case {
        int n;
        std::string progress;
    };
    // n = 101 reports only row 0, while n = 102 adds row 100, and n = 1 reports nothing. So the
    // report covers every hundredth of rows 0 to n − 2.
    const Case cases[] = {
        {1, ""},
        {2, "At row number 0 of 2\n"},
        {101, "At row number 0 of 101\n"},
        {102, "At row number 0 of 102\nAt row number 100 of 102\n"},
        {250, "At row number 0 of 250\nAt row number 100 of 250\nAt row number 200 of 250\n"},
    };
    for (const auto& c : cases) {
        utlBandMatrix A(c.n, 2);
        setSecondDifference(A);
        // b is not filled, since only the console text is compared.
        utlVector b(c.n), x(c.n);
        EXPECT_EQ(solveQuietly(A, b, x), "Gauss Decomposition\n" + c.progress + "Gauss Backsubstitution\n")
            << "n = " << c.n;
    }
}

TEST(BandSolve, DiagonalBandDividesEachEntryByItsDiagonal)
{
    // Width 1 keeps only the diagonal, so x_i = b_i / a_ii; for example 1 / −4 = −0.25. This is
    // one division per entry, so the values are compared exactly.
    utlBandMatrix A(3, 1);
    A.SetCoeff(0, 0, 2.0);
    A.SetCoeff(1, 1, -4.0);
    A.SetCoeff(2, 2, 0.5);
    utlVector b(3), x(3);
    setEntries(b, {1, 1, 1});
    solveQuietly(A, b, x);
    EXPECT_EQ(entriesOf(x), (Entries{0.5, -0.25, 2.0}));
}

TEST(BandSolve, TailPositionsMayBeWrittenButNeverCount)
{
    utlBandMatrix A(3, 2);
    setSecondDifference(A);
    // Row 2 has a band place at offset 1 even though column 3 does not exist. That place reads
    // back 99 + 1 = 100, yet the solution is still (1, 1, 1).
    A.SetCoeff(2, 3, 99.0); // (2, 3) lies past the last column
    A.AddCoeff(2, 3, 1.0);
    EXPECT_EQ(A.GetCoeff(2, 3), 100.0);
    utlVector b(3), x(3);
    setEntries(b, {1, 0, 1});
    solveQuietly(A, b, x);
    expectNear(x, {1, 1, 1});
}

TEST(BandSolve, ZeroPivotGivesNonFiniteValuesWithoutAMessage)
{
    // This is [[0, 1], [1, 1]] through the mirror. The first pivot is zero and the elimination
    // divides by it, with nothing printed beyond the usual lines.
    utlBandMatrix A(2, 2);
    A.SetCoeff(0, 1, 1.0);
    A.SetCoeff(1, 1, 1.0);
    utlVector b(2), x(2);
    setEntries(b, {1, 1});
    EXPECT_EQ(solveQuietly(A, b, x), "Gauss Decomposition\nAt row number 0 of 2\nGauss Backsubstitution\n");
    EXPECT_FALSE(std::isfinite(x.GetCoeff(0)));
}

TEST(BandSolve, AgreesWithTheDenseSolveOnAStiffnessMatrix)
{
    // 2 · 10 · (4 + 1) = 100 equations, half-bandwidth 2 · 4 + 6 = 14.
    const PlaneStressGrid grid(10, 4);
    const int n = grid.equations();
    utlBandMatrix band(n, grid.halfBandwidth());
    utlMatrix dense(n, n);
    grid.assemble(band);
    grid.assemble(dense);
    utlVector bBand(n), bDense(n), xBand(n), xDense(n);
    // Equation n − 1 = 99 is the y direction of node(10, 4) = 54, the top node of the last column:
    // free = 54 − 5 = 49, and 2 · 49 + 1 = 99.
    bBand.SetCoeff(n - 1, -1000.0);
    bDense.SetCoeff(n - 1, -1000.0);

    solveQuietly(band, bBand, xBand);
    dense.Solve(bDense, xDense);
    // The tolerance is 1e-10 times the largest dense displacement, so it scales with the solution
    // instead of being fixed.
    double largest = 0.0;
    for (int i = 0; i < n; ++i)
        largest = std::max(largest, std::fabs(xDense.GetCoeff(i)));
    // Without this check, a zero solution would make the tolerance zero.
    ASSERT_GT(largest, 0.0);
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(xBand.GetCoeff(i), xDense.GetCoeff(i), 1e-10 * largest) << "equation " << i;
}

} // namespace
