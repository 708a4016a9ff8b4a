#include "numfmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace {

struct RealCase {
    double value;
    int width;
    const char* expected;
};

TEST(NumberFields, RealFieldsHaveFourDecimalsAndThreeExponentDigits)
{
    const RealCase cases[] = {
        {2.1e5, 0, "2.1000e+005"},
        {-0.3, 0, "-3.0000e-001"},
        {0.0, 0, "0.0000e+000"},
        {0.5, 13, "  5.0000e-001"},
        {-2.0, 13, " -2.0000e+000"},
        {1.0, 12, " 1.0000e+000"},
        {-123.45, 12, "-1.2345e+002"},
        {1e100, 12, " 1.0000e+100"},
        {-1e-300, 12, "-1.0000e-300"},
        {9.99995, 0, "1.0000e+001"},      // rounding carries into the exponent
        {1.23456789e-5, 14, "   1.2346e-005"},
        {0.6, 12, " 6.0000e-001"},
        {5e-324, 0, "4.9407e-324"},       // smallest denormal
        {1.7976931348623157e308, 0, "1.7977e+308"},
        {3.0, 5, "3.0000e+000"},          // longer than its field: no truncation
    };
    for (const auto& c : cases)
        EXPECT_EQ(numfmt::real(c.value, c.width), c.expected) << c.value;
}

TEST(NumberFields, NonFiniteRealsAreWordsRightAligned)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(numfmt::real(inf, 12), "         inf");
    EXPECT_EQ(numfmt::real(-inf, 12), "        -inf");
    EXPECT_EQ(numfmt::real(std::nan(""), 12), "         nan");
    EXPECT_EQ(numfmt::real(-std::nan(""), 0), "nan");
}

TEST(NumberFields, OtherPrecisionsKeepThreeExponentDigits)
{
    EXPECT_EQ(numfmt::real(0.25, 11, 3), " 2.500e-001");
    EXPECT_EQ(numfmt::real(-12.5, 11, 3), "-1.250e+001");
}

TEST(NumberFields, IntegerFields)
{
    EXPECT_EQ(numfmt::integer(12, 6), "    12");
    EXPECT_EQ(numfmt::integer(-1, 3), " -1");
    EXPECT_EQ(numfmt::integer(1234567, 3), "1234567");
    EXPECT_EQ(numfmt::integer(0), "0");
    EXPECT_EQ(numfmt::integer(-2147483648LL), "-2147483648");
}

TEST(NumberFields, StreamInsertersWriteTheSameText)
{
    std::ostringstream out;
    out << " ID = " << numfmt::I(7, 6) << "  X = " << numfmt::R(0.5, 13) << "|"
        << numfmt::R(-1.0) << "|" << numfmt::I(42);
    EXPECT_EQ(out.str(), " ID =      7  X =   5.0000e-001|-1.0000e+000|42");
}

TEST(NumberFields, WidePaddingIsNotCut)
{
    EXPECT_EQ(numfmt::integer(5, 100), std::string(99, ' ') + "5");
    std::ostringstream out;
    out << numfmt::I(5, 100);
    EXPECT_EQ(out.str(), std::string(99, ' ') + "5");
}

} // namespace
