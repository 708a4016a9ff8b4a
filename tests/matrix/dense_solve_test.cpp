/*
 * Tests utlMatrix::Solve, which eliminates in place. It leaves the identity in A and the solution
 * in both b and x, runs through a zero pivot silently as non-finite values, and records pivot
 * statistics. Shapes that would reach outside the storage end the run. The main check fills a
 * system and copies it for plainGaussJordan before solving both. It then demands the same bit
 * pattern in every entry of A, b and x. The cases cover random dense and sparse systems, a
 * plane-stress stiffness matrix, and systems with a zero pivot, an infinity or a NaN.
 */
#include "utlMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "MatrixFill.h"
#include "PlainGaussJordan.h"
#include "PlaneStressGrid.h"
#include "fatal_expect.h"
#include "utlVector.h"

namespace {

using Entries = std::vector<double>;

TEST(DenseSolve, SolvesInPlaceLeavingTheIdentityAndTheSolution)
{
    utlMatrix A(2, 2);
    setRows(A, {{4, 2}, {2, 3}});
    utlVector b(2), x(2);
    setEntries(b, {2, 1});
    A.Solve(b, x);
    // 4x + 2y = 2 and 2x + 3y = 1 give x = 0.5 and y = 0. Both are exact in binary, so plain
    // equality is used.
    EXPECT_EQ(entriesOf(x), (Entries{0.5, 0.0}));
    EXPECT_EQ(entriesOf(b), (Entries{0.5, 0.0}));
    const Entries identity{1, 0, 0, 1};
    // k / 2 and k % 2 walk the four entries row by row.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(A.GetCoeff(k / 2, k % 2), identity[k]) << k;
}

TEST(DenseSolve, ZeroPivotRunsThroughSilentlyAsNonFiniteValues)
{
    utlMatrix A(2, 2);
    // The first pivot A(0, 0) is zero. The test expects nothing on either stream, only a
    // non-finite x and the nonFinite flag.
    setRows(A, {{0, 1}, {1, 0}});
    utlVector b(2), x(2);
    setEntries(b, {1, 1});
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    A.Solve(b, x);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(std::isfinite(x.GetCoeff(0)));
    EXPECT_FALSE(std::isfinite(x.GetCoeff(1)));
    EXPECT_TRUE(A.GetPivotStats().nonFinite);
}

TEST(DenseSolve, PivotStatsCompareEachPivotWithItsOriginalDiagonal)
{
    utlMatrix A(3, 3);
    // Pivots 4, 3 − 2·0.5 = 2 and 5 (row 2 is uncoupled).
    setRows(A, {{4, 2, 0}, {2, 3, 0}, {0, 0, 5}});
    utlVector b(3), x(3);
    // Before any Solve, minRow is −1.
    EXPECT_EQ(A.GetPivotStats().minRow, -1);
    A.Solve(b, x);
    // Each pivot is divided by the diagonal it started from. The ratios are 4/4, 2/3 and 5/5, so
    // the minimum is 2/3 at row 1.
    EXPECT_DOUBLE_EQ(A.GetPivotStats().minRatio, 2.0 / 3.0);
    EXPECT_EQ(A.GetPivotStats().minRow, 1);
    EXPECT_FALSE(A.GetPivotStats().nonFinite);

    // Rows 0 and 1 are equal: the second pivot cancels to exactly zero.
    utlMatrix S(3, 3);
    setRows(S, {{1, 2, 3}, {1, 2, 4}, {0, 1, 1}});
    S.Solve(b, x);
    // The zero pivot gives ratio 0 at row 1, and dividing by it sets nonFinite.
    EXPECT_EQ(S.GetPivotStats().minRatio, 0.0);
    EXPECT_EQ(S.GetPivotStats().minRow, 1);
    EXPECT_TRUE(S.GetPivotStats().nonFinite);

    utlMatrix empty(0, 0);
    utlVector none;
    empty.Solve(none, none);
    // With no pivots, the statistics keep their starting values: ratio 1 and row −1.
    EXPECT_EQ(empty.GetPivotStats().minRatio, 1.0);
    EXPECT_EQ(empty.GetPivotStats().minRow, -1);
}

TEST(DenseSolve, WideMatrixSolvesItsLeadingSquareAndKeepsTheRest)
{
    utlMatrix A(2, 3);
    // Only the leading 2 × 2 block takes part. The solution matches the square case above, and
    // column 2 keeps 7 and 8.
    setRows(A, {{4, 2, 7}, {2, 3, 8}});
    utlVector b(2), x(2);
    setEntries(b, {2, 1});
    A.Solve(b, x);
    EXPECT_EQ(entriesOf(x), (Entries{0.5, 0.0}));
    EXPECT_EQ(A.GetCoeff(0, 2), 7.0);
    EXPECT_EQ(A.GetCoeff(1, 2), 8.0);
}

TEST(DenseSolveDeathTest, ShapesThatWouldReachOutsideTheStorageEndTheRun)
{
    utlMatrix tall(3, 2), square(3, 3);
    utlVector b0, b1(1), b3(3), x2(2), x3(3);
    // b and x have three entries each, so the out-of-range read is one of A, which has only two
    // columns for the three rows eliminated.
    EXPECT_FATAL_OUT(tall.Solve(b3, x3), "Error in GetCoeff");
    // The first access to b that the elimination would make outside it.
    EXPECT_FATAL_OUT(square.Solve(b0, x3), "Error in GetCoeff");
    // With one entry in b, the first access past its end during the elimination is an AddCoeff.
    EXPECT_FATAL_OUT(square.Solve(b1, x3), "Error in AddCoeff");
    // The identity lets the elimination pass every earlier access, so the first one out of range
    // is a write into the two-entry x.
    EXPECT_FATAL_OUT(
        {
            setRows(square, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
            square.Solve(b3, x2);
        },
        "Error in SetCoeff");
}

// ---- The same bits as the plain loop -------------------------------------

// Equal bit patterns; any two NaNs also count as equal, since which of two
// NaN operands an operation passes on is not fixed.
bool sameValue(double a, double b)
{
    // memcmp tells −0 from +0, which == treats as equal.
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

std::string exact(double v)
{
    char text[40];
    // Seventeen significant digits tell any two doubles apart, so a failure message shows values
    // that differ only in their last bits.
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

struct IdentityCase {
    std::string name;
    int n;
    std::function<void(utlMatrix&, Entries&)> fill;
    bool finite; // the result is expected to be finite everywhere
};

void expectSameAsPlainLoop(const IdentityCase& c)
{
    SCOPED_TRACE(c.name);
    utlMatrix A(c.n, c.n);
    Entries rhs(c.n, 0.0);
    c.fill(A, rhs);
    // The copy is taken before Solve, which overwrites A and b.
    PlainSystem plain = copySystem(A, rhs);
    plainGaussJordan(plain);

    utlVector b(c.n), x(c.n);
    for (int i = 0; i < c.n; ++i)
        b.SetCoeff(i, rhs[i]);
    A.Solve(b, x);

    int differences = 0;
    bool allFinite = true;
    std::string first;
    auto compare = [&](double got, double want, const std::string& where) {
        allFinite = allFinite && std::isfinite(got);
        // A finite case demands identical bits, with −0 and +0 kept apart. Otherwise sameValue is
        // used, which also lets any NaN match any NaN.
        const bool same = c.finite ? std::memcmp(&got, &want, sizeof got) == 0 : sameValue(got, want);
        // Only the first difference is kept for the message, while differences counts them all.
        if (!same && differences++ == 0)
            first = where + ": " + exact(got) + " instead of " + exact(want);
    };
    for (int i = 0; i < c.n; ++i) {
        for (int j = 0; j < c.n; ++j)
            compare(A.GetCoeff(i, j), plain.a[i][j], "A(" + std::to_string(i) + ", " + std::to_string(j) + ")");
        compare(b.GetCoeff(i), plain.b[i], "b[" + std::to_string(i) + "]");
        // x is checked against the plain loop's b, since Solve leaves the solution in both.
        compare(x.GetCoeff(i), plain.b[i], "x[" + std::to_string(i) + "]");
    }
    EXPECT_EQ(differences, 0) << "first: " << first;
    // A case marked finite must produce only finite values, and a case marked non-finite must
    // produce at least one non-finite value.
    EXPECT_EQ(allFinite, c.finite);
}

// Random entries in [-1, 1], each an exact zero with probability zeroShare
// (−0 with probability negativeZeroShare), and a diagonal of the given size
// and sign.
void randomSystem(utlMatrix& A, Entries& b, unsigned seed, double zeroShare, double negativeZeroShare,
                  double diagonal)
{
    // A fixed seed makes each case the same system on every run.
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0), u(0.0, 1.0);
    auto entry = [&] {
        const double r = u(rng);
        // A single draw r decides each entry: below negativeZeroShare it gives −0, below zeroShare
        // +0, and otherwise a uniform value. With both shares at 1.0, every entry is −0.
        return r < negativeZeroShare ? -0.0 : r < zeroShare ? 0.0 : value(rng);
    };
    const int n = A.GetRows();
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double v = entry();
            // On the diagonal the drawn v is dropped in favour of diagonal·(1.5 + u), which lies
            // between 1.5 and 2.5 times diagonal: 8 gives 12 to 20, and −3 gives −7.5 to −4.5.
            A.SetCoeff(i, j, i == j ? diagonal * (1.5 + u(rng)) : v);
        }
        b[i] = entry();
    }
}

void stiffnessSystem(utlMatrix& A, Entries& b, const PlaneStressGrid& grid)
{
    grid.assemble(A);
    // Shear on the free end: the y equations of the last column of nodes.
    for (int i = static_cast<int>(b.size()) - 1; i >= 0 && i >= static_cast<int>(b.size()) - 18; i -= 2)
        b[i] = -1000.0;
}

TEST(DenseSolve, GivesTheBitsOfThePlainLoop)
{
    const double inf = std::numeric_limits<double>::infinity();
    const PlaneStressGrid grid(12, 8);
    const std::vector<IdentityCase> cases = {
        {"dense", 53, [](utlMatrix& A, Entries& b) { randomSystem(A, b, 1, 0.0, 0.0, 8.0); }, true},
        // Dividing by a negative pivot turns +0 into −0.
        {"sparse, negative diagonal", 70,
         [](utlMatrix& A, Entries& b) { randomSystem(A, b, 2, 0.85, 0.0, -3.0); }, true},
        {"sparse with a few -0 entries, mixed diagonal", 67,
         [](utlMatrix& A, Entries& b) {
             randomSystem(A, b, 3, 0.9, 0.005, 2.0);
             // Every third diagonal entry flips sign, which mixes positive and negative pivots.
             for (int i = 0; i < A.GetRows(); i += 3)
                 A.SetCoeff(i, i, -A.GetCoeff(i, i));
         },
         true},
        {"-0 everywhere off the diagonal", 36,
         [](utlMatrix& A, Entries& b) { randomSystem(A, b, 4, 1.0, 1.0, -1.0); }, true},
        {"plane-stress stiffness matrix", grid.equations(),
         [&grid](utlMatrix& A, Entries& b) { stiffnessSystem(A, b, grid); }, true},
        {"stiffness matrix with a zero right-hand side", grid.equations(),
         [&grid](utlMatrix& A, Entries&) { grid.assemble(A); }, true},
        {"zero row, so a zero pivot half-way", 40,
         [](utlMatrix& A, Entries& b) {
             randomSystem(A, b, 5, 0.8, 0.0, 5.0);
             // Row 21 is cleared, so its pivot is zero when the elimination reaches it. With b[21]
             // = 1, the result is expected to be non-finite.
             for (int j = 0; j < 40; ++j)
                 A.SetCoeff(21, j, 0.0);
             b[21] = 1.0;
         },
         false},
        {"infinite entry", 35,
         [inf](utlMatrix& A, Entries& b) {
             randomSystem(A, b, 6, 0.9, 0.0, 5.0);
             // A single infinity at (30, 33) is enough for the case to be marked non-finite.
             A.SetCoeff(30, 33, inf);
         },
         false},
        {"not-a-number on the right-hand side", 33,
         [](utlMatrix& A, Entries& b) {
             randomSystem(A, b, 7, 0.9, 0.0, 5.0);
             // A NaN in b[7] is expected to leave the result non-finite.
             b[7] = std::nan("");
         },
         false},
    };
    for (const auto& c : cases)
        expectSameAsPlainLoop(c);
}

} // namespace
