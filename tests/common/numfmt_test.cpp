#include "numfmt.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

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

// The exponent form straight from to_chars, the exponent widened to three
// digits: what every real field must read.
std::string referenceReal(double v, int precision)
{
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision).ptr;
    std::string text(buf, end);
    const std::size_t e = text.find('e');
    while (text.size() - e - 2 < 3)
        text.insert(e + 2, 1, '0');
    return text;
}

// Every finite double, at every precision the files use and those near,
// rounds as to_chars rounds it: random bit patterns, decimal values whose
// next digit is a 5 (the closest calls of the rounding), exact halves, the
// powers of ten and their neighbours, and values that round up into the
// next power.
TEST(NumberFields, RealsRoundAsTheCorrectlyRoundedConversion)
{
    std::mt19937_64 random(20261213);
    std::vector<double> values;
    for (int i = 0; i < 300000; ++i) {
        double v;
        const std::uint64_t bits = random();
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v))
            values.push_back(v);
    }
    for (int i = 0; i < 300000; ++i) {
        const auto digits = static_cast<double>(random() % 10000000);
        const int exponent = static_cast<int>(random() % 600) - 300;
        values.push_back((digits * 10.0 + 5.0) * std::pow(10.0, exponent));
        values.push_back(-(digits + 0.5) / 1e6);
        // Exact halves: the rounding's ties, to even.
        values.push_back(static_cast<double>(random() % 10000000) + 0.5);
        values.push_back(std::ldexp(static_cast<double>(random() % 100000), -static_cast<int>(random() % 24)));
    }
    for (int k = -307; k <= 308; ++k) {
        const double p = std::pow(10.0, k);
        for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e308), 9.99995 * p, 9.9999949999 * p})
            values.push_back(v);
    }
    for (double v : values)
        for (int precision = 0; precision <= 7 && std::isfinite(v); ++precision)
            ASSERT_EQ(numfmt::real(v, 0, precision), referenceReal(v, precision)) << v << ", precision " << precision;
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
