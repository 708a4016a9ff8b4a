// The model file's number tokens: the quick paths for plain decimal
// integers and reals must give exactly what the general conversions give
// (strtoll with the base from the prefix, strtod), and refuse the same.

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "modeltokens.h"

namespace {

TEST(ModelTokens, IntegersAsTheGeneralConversionReadsThem)
{
    struct Row {
        const char* token;
        bool valid;
        int value;
    };
    const Row rows[] = {
        {"0", true, 0},           {"7", true, 7},           {"-0", true, 0},
        {"+12", true, 12},        {"-345", true, -345},     {"999999999", true, 999999999},
        {"1000000000", true, 1000000000}, {"2147483647", true, INT_MAX}, {"-2147483648", true, INT_MIN},
        {"2147483648", false, 0}, {"010", true, 8},         {"0x1F", true, 31},
        {"-0x10", true, -16},     {"08", false, 0},         {"12a", false, 0},
        {"+", false, 0},          {"-", false, 0},          {"1.0", false, 0},
        {"", false, 0},           {"00", true, 0},
    };
    for (const Row& row : rows) {
        int value = -999;
        EXPECT_EQ(modelfile::parseInteger(row.token, value), row.valid) << row.token;
        if (row.valid) {
            EXPECT_EQ(value, row.value) << row.token;
        }
    }
}

// The reader takes most integers in place from its piece of the input;
// those tokens, and the ones it leaves to the general path (other bases,
// ten digits, the last token of the input, one cut by the end of a piece),
// read as parseInteger reads them.
TEST(ModelTokens, ReaderReadsIntegersAsParseIntegerDoes)
{
    const char* tokens[] = {"0", "7", "-0", "+12", "-345", "999999999", "1000000000", "2147483647",
                            "-2147483648", "010", "0x1F", "-0x10", "00", "65536", "-7"};
    const char* separators[] = {" ", "\t", "\n", "\r\n", "  \n "};
    std::string text;
    std::vector<int> expected;
    for (std::size_t k = 0; k < sizeof tokens / sizeof *tokens; ++k) {
        text += tokens[k];
        text += separators[k % (sizeof separators / sizeof *separators)];
        int value = 0;
        ASSERT_TRUE(modelfile::parseInteger(tokens[k], value)) << tokens[k];
        expected.push_back(value);
    }
    // A token across the end of the reader's first piece of 64 KiB, and one
    // at the very end of the input.
    text += std::string((std::size_t{1} << 16) - text.size() - 3, ' ');
    text += "123456 -98";
    expected.push_back(123456);
    expected.push_back(-98);

    std::istringstream in(text);
    modelfile::ModelTokenReader reader(in);
    const modelfile::Place place{"test", 0, "token"};
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(reader.readInteger(place), expected[k]) << k;
    EXPECT_TRUE(reader.atEnd());
}

TEST(ModelTokens, RealsToTheLastBitOfStrtod)
{
    const char* valid[] = {"0",       "-0.0",    "+1.5",     ".5",        "5.",         "-.25e-3",
                           "1e5",     "1E+05",   "2.1e5",    "0.3",       "3.141592653589793238",
                           "1e-400",  "4e-320",  "-2.5e-310", "1.7976931348623157e308", "123456789012345678901234567890"};
    for (const char* token : valid) {
        double value = -1.0;
        ASSERT_TRUE(modelfile::parseReal(token, value)) << token;
        const double want = std::strtod(token, nullptr);
        EXPECT_EQ(std::memcmp(&value, &want, sizeof value), 0) << token << ": " << value << " against " << want;
    }
    const char* invalid[] = {"1e309", "-1e999", "inf", "nan", "0x1p3", "1.2.3", "e5", "1e", "+", ".", "1e+"};
    for (const char* token : invalid) {
        double value = 0.0;
        EXPECT_FALSE(modelfile::parseReal(token, value)) << token;
    }
}

} // namespace
