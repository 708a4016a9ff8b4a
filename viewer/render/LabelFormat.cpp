/*
 * Chooses a printf format for legend numbers from the decimal order of magnitude of a value, and
 * prints a value with such a format in the C locale.
 */
#include "LabelFormat.h"

#include "CLocale.h"

#include <cmath>
#include <cstdio>

const char* FormatForMagnitude(double x)
{
    if (!std::isfinite(x))
        return "%14.6E";
    // Truncation goes toward zero: 0.05 has log10 -1.30 and gives k = -1, "%5.3f"; 0.5 gives k =
    // 0, not -1; 1234 gives k = 3.
    const int k = x == 0.0 ? 0 : int(std::trunc(std::log10(x)));
    switch (k) {
    case 3:
        return "%7.1f";
    case 2:
        return "%6.1f";
    case 1:
        return "%6.2f";
    case 0:
        return "%6.3f";
    case -1:
        return "%5.3f";
    case -2:
        return "%6.4f";
    case -3:
    case -4:
        return "%.3E";
    default:
        return "%14.6E";
    }
}

const char* LabelFormat(double maxValue, double minValue)
{
    // Taking the larger magnitude lets one format serve both ends of the range: max 250 and min
    // -1200 give 1200, k = 3, "%7.1f".
    return FormatForMagnitude(std::fmax(std::fabs(maxValue), std::fabs(minValue)));
}

char* formatNumber(char* buffer, std::size_t size, const char* format, double value)
{
    // The C locale for this thread only while formatting, whatever locale
    // the application runs in.
    const locale_t previous = uselocale(cLocale());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(buffer, size, format, value);
#pragma GCC diagnostic pop
    // Restores the thread's previous locale, so other formatting on this thread is unaffected.
    uselocale(previous);
    return buffer;
}
