#include "ScanNumbers.h"

#include "CLocale.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace scan {

bool scanInt(const char*& p, int& value)
{
    const char* s = skipSpace(p);
    const bool negative = *s == '-';
    if (*s == '-' || *s == '+')
        ++s;
    if (!isDigit(*s))
        return false;
    constexpr std::int64_t beyondInt = std::int64_t(INT_MAX) + 2;
    std::int64_t v = 0;
    for (; isDigit(*s); ++s) {
        if (v < beyondInt)
            v = v * 10 + (*s - '0');
    }
    if (negative)
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        return false;
    value = int(v);
    p = s;
    return true;
}

namespace {

// 10^0 ... 10^22: every one an exact double.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The decimal form (optional '-', digits with an optional point, optional
// exponent) whose value m 10^k has an integer m of at most 2^53 (at most
// 19 digits are read into it) and |k| <= 22, as every number the solver
// prints has. Both m and 10^|k| are exact doubles, so one multiplication or
// division rounds m 10^k correctly, giving strtod's value. False, with
// nothing read, for any other text.
bool scanShortDecimal(const char* s, double& value, const char*& end)
{
    const bool negative = *s == '-';
    const char* q = negative ? s + 1 : s;
    std::uint64_t m = 0;
    int scale = 0, digits = 0;
    for (; isDigit(*q); ++q, ++digits)
        m = m * 10 + std::uint64_t(*q - '0');
    if (*q == '.') {
        for (++q; isDigit(*q); ++q, ++digits, --scale)
            m = m * 10 + std::uint64_t(*q - '0');
    }
    if (digits == 0 || digits > 19 || m > (std::uint64_t(1) << 53))
        return false;
    if (*q == 'e' || *q == 'E') {
        const char* e = q + 1;
        const bool negativeExponent = *e == '-';
        if (*e == '-' || *e == '+')
            ++e;
        if (isDigit(*e)) {
            int exponent = 0;
            for (; isDigit(*e); ++e)
                exponent = std::min(exponent * 10 + (*e - '0'), 100000);
            scale += negativeExponent ? -exponent : exponent;
            q = e; // else the exponent is not part of the number
        }
    }
    double v = 0.0;
    if (m != 0) {
        if (scale < -22 || scale > 22)
            return false;
        v = scale >= 0 ? double(m) * kExactPowersOfTen[scale] : double(m) / kExactPowersOfTen[-scale];
    }
    value = negative ? -v : v;
    end = q;
    return true;
}

} // namespace

// Decimal forms, which are what data files hold, go through from_chars:
// it rounds correctly as strtod does and knows no locale, at a fraction of
// the cost; the short ones the solver prints take a faster exact path
// still. A '+' sign, hexadecimal, inf, nan, values beyond the range of
// double and anything from_chars refuses are left to strtod itself.
bool scanDouble(const char*& p, double& value)
{
    const char* s = skipSpace(p);
    const char* digits = *s == '-' ? s + 1 : s;
    const bool hexadecimal = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    if ((isDigit(*digits) || *digits == '.') && !hexadecimal) {
        if (scanShortDecimal(s, value, p))
            return true;
        double v = 0.0;
        const auto [end, error] = std::from_chars(s, skipToken(s), v);
        if (error == std::errc()) {
            value = v;
            p = end;
            return true;
        }
    }
    char* end = nullptr;
    const double v = strtod_l(s, &end, cLocale());
    if (end == s)
        return false;
    value = v;
    p = end;
    return true;
}

} // namespace scan
