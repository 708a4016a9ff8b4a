/*
 * Parses numbers with strtol_l and strtod_l in the C locale; both skip leading white space
 * themselves. An end pointer equal to the start means nothing converted, and p advances only on
 * success.
 */
#include "ScanNumbers.h"

#include "CLocale.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace scan {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* skipSpace(const char* p)
{
    while (isSpace(*p))
        ++p;
    return p;
}

const char* skipToken(const char* p)
{
    while (*p != '\0' && !isSpace(*p))
        ++p;
    return p;
}

bool scanInt(const char*& p, int& value)
{
    char* end = nullptr;
    // Cleared first so that ERANGE afterwards can only come from this call; where long is wider
    // than int, 3000000000 fits a long but fails the INT_MAX test.
    errno = 0;
    const long v = strtol_l(p, &end, 10, cLocale());
    if (end == p || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    value = int(v);
    p = end;
    return true;
}

bool scanDouble(const char*& p, double& value)
{
    char* end = nullptr;
    const double v = strtod_l(p, &end, cLocale());
    if (end == p)
        return false;
    value = v;
    p = end;
    return true;
}

} // namespace scan
