#include "ScanNumbers.h"

#include "CLocale.h"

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

// Decimal forms, which are what data files hold, go through from_chars:
// it rounds correctly as strtod does and knows no locale, at a fraction of
// the cost. A '+' sign, hexadecimal, inf, nan, values beyond the range of
// double and anything from_chars refuses are left to strtod itself.
bool scanDouble(const char*& p, double& value)
{
    const char* s = skipSpace(p);
    const char* digits = *s == '-' ? s + 1 : s;
    const bool hexadecimal = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    if ((isDigit(*digits) || *digits == '.') && !hexadecimal) {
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
