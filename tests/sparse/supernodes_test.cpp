// Cutting a factor's supernodes narrower: the pieces, their rows and the
// sizes a factorization needs for them.

#include <gtest/gtest.h>

#include <vector>

#include "Supernodes.h"

namespace {

// Six columns in three supernodes of two: {0, 1} and {2, 3} each reach rows
// 4 and 5, which end the factor.
sparse::Supernodes threePairs()
{
    sparse::Supernodes s;
    s.super = {0, 2, 4, 6};
    s.start = {0, 4, 8, 10};
    s.row = {0, 1, 4, 5, 2, 3, 4, 5, 4, 5};
    return s;
}

TEST(Supernodes, SizesOfTheLibrarysLayout)
{
    const sparse::Supernodes s = threePairs();
    EXPECT_EQ(s.valueStarts(), (std::vector<std::size_t>{0, 8, 16, 20}));
    // {0, 1} and {2, 3} update {4, 5} through a 2 x 2 buffer.
    EXPECT_EQ(s.largestUpdate(), 4u);
    EXPECT_EQ(s.largestBelow(), 2);
}

TEST(Supernodes, NarrowPiecesKeepTheRowsFromTheirFirstColumnOn)
{
    struct Case {
        const char* what;
        int width;
        int boundary;
        std::vector<int> super;
        std::vector<int> start;
        std::vector<int> row;
        std::size_t values;
        std::size_t update;
        int below;
    };
    const Case cases[] = {
        {"columns one by one", 1, -1, {0, 1, 2, 3, 4, 5, 6}, {0, 4, 7, 11, 14, 16, 17},
         {0, 1, 4, 5, 1, 4, 5, 2, 3, 4, 5, 3, 4, 5, 4, 5, 5}, 17, 3, 3},
        {"wide enough already", 2, -1, {0, 2, 4, 6}, {0, 4, 8, 10}, {0, 1, 4, 5, 2, 3, 4, 5, 4, 5}, 20, 4, 2},
        {"cut where a column begins", 8, 3, {0, 2, 3, 4, 6}, {0, 4, 8, 11, 13},
         {0, 1, 4, 5, 2, 3, 4, 5, 3, 4, 5, 4, 5}, 19, 4, 3},
        {"boundary on a supernode's edge", 8, 4, {0, 2, 4, 6}, {0, 4, 8, 10}, {0, 1, 4, 5, 2, 3, 4, 5, 4, 5}, 20,
         4, 2},
    };
    for (const Case& c : cases) {
        const sparse::Supernodes n = narrowSupernodes(threePairs(), c.width, c.boundary);
        EXPECT_EQ(n.super, c.super) << c.what;
        EXPECT_EQ(n.start, c.start) << c.what;
        EXPECT_EQ(n.row, c.row) << c.what;
        EXPECT_EQ(n.valueStarts().back(), c.values) << c.what;
        EXPECT_EQ(n.largestUpdate(), c.update) << c.what;
        EXPECT_EQ(n.largestBelow(), c.below) << c.what;
    }
}

// A supernode of seven columns cut to at most three: three pieces of about
// equal width, not 3 + 3 + 1.
TEST(Supernodes, PiecesOfAboutEqualWidth)
{
    sparse::Supernodes s;
    s.super = {0, 7};
    s.start = {0, 7};
    s.row = {0, 1, 2, 3, 4, 5, 6};
    const sparse::Supernodes n = narrowSupernodes(s, 3, -1);
    EXPECT_EQ(n.super, (std::vector<int>{0, 2, 4, 7}));
    EXPECT_EQ(n.start, (std::vector<int>{0, 7, 12, 15}));
}

} // namespace
