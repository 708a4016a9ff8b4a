/*
 * Tests utlVector: entries that start at zero and are set, added and cleared, and sizes below one,
 * as well as the default constructor, giving an empty vector. It also covers one printed line per
 * entry and a fatal end for any index outside the entries, including index 0 of an empty vector.
 */
#include "utlVector.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "MatrixFill.h"
#include "fatal_expect.h"

namespace {

using Entries = std::vector<double>;

TEST(Vector, StartsAtZeroAndZeroClearsIt)
{
    utlVector v(4);
    EXPECT_EQ(v.GetSize(), 4);
    EXPECT_EQ(entriesOf(v), Entries(4, 0.0));

    setEntries(v, {1.0, -2.0, 3.0, 4.0});
    v.AddCoeff(1, 0.5);
    // Only entry 1 changes: −2 + 0.5 = −1.5.
    EXPECT_EQ(entriesOf(v), (Entries{1.0, -1.5, 3.0, 4.0}));
    v.Zero();
    EXPECT_EQ(entriesOf(v), Entries(4, 0.0));
}

TEST(Vector, SizesBelowOneGiveAnEmptyVector)
{
    for (int n : {0, -1, -100}) {
        utlVector v(n);
        EXPECT_EQ(v.GetSize(), 0) << n;
    }
    EXPECT_EQ(utlVector().GetSize(), 0);
}

TEST(Vector, PrintsOneLinePerEntry)
{
    utlVector v(3);
    setEntries(v, {1.5, -2500.0, 0.0});
    std::ostringstream out;
    v.Print(out);
    // Each line is "Row i" followed by the value, right-aligned in scientific notation with four
    // decimals and a three-digit exponent.
    EXPECT_EQ(out.str(), "Row 0    1.5000e+000\n"
                         "Row 1   -2.5000e+003\n"
                         "Row 2    0.0000e+000\n");
}

TEST(VectorDeathTest, AccessOutsideTheEntriesEndsTheRun)
{
    utlVector v(3);
    EXPECT_FATAL_OUT(v.GetCoeff(3), "Error in GetCoeff");
    EXPECT_FATAL_OUT(v.GetCoeff(-1), "Error in GetCoeff");
    EXPECT_FATAL_OUT(v.SetCoeff(3, 1.0), "Error in SetCoeff");
    EXPECT_FATAL_OUT(v.AddCoeff(-1, 1.0), "Error in AddCoeff");
    utlVector empty;
    EXPECT_FATAL_OUT(empty.GetCoeff(0), "Error in GetCoeff");
}

} // namespace
