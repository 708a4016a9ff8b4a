/*
 * Builds the probe texts from numbers: formatProbeValue writes the exponent form with
 * std::to_chars, which ignores the locale, and formatCoordinate writes the fixed form, falling
 * back to formatProbeValue when its buffer is too small. probeLine and probeLabel only join these
 * pieces, and the functions share no state.
 */
#include "ProbeText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace inspect {

namespace {

// "-0.00" and "-0.0000e+00" are zero: drop the sign.
void dropNegativeZero(std::string& text)
{
    // The sign goes when no digit 1-9 comes before the exponent marker: for "-0.0000E+00" the
    // digit search finds none (npos), which is greater than the position of 'E'.
    if (!text.empty() && text[0] == '-'
        && text.find_first_of("123456789", 1) > text.find_first_of("eE", 1))
        text.erase(0, 1);
}

} // namespace

std::string formatProbeValue(double value)
{
    char buffer[40];
    // Precision 4 in scientific form gives one leading digit, four decimals and at least two
    // exponent digits.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 4);
    std::string text(buffer, result.ptr);
    // "inf", "-inf" and "nan" are returned as to_chars wrote them.
    if (!std::isfinite(value))
        return text;
    std::replace(text.begin(), text.end(), 'e', 'E');
    dropNegativeZero(text);
    return text;
}

int coordinateDecimals(double extent)
{
    if (!(extent > 0.0) || !std::isfinite(extent))
        return 2;
    // For an extent of 0.05, log10 is -1.3, its floor -2, so 2 + 2 = 4 decimals; 250 gives 2 - 2,
    // raised to 2.
    const double below = -std::floor(std::log10(extent));
    return int(std::clamp(2.0 + below, 2.0, 9.0));
}

std::string formatCoordinate(double value, int decimals)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                      std::clamp(decimals, 0, 17));
    // A value whose fixed form overflows the buffer is written in exponent form instead.
    if (result.ec != std::errc())
        return formatProbeValue(value);
    std::string text(buffer, result.ptr);
    // A fixed form has no exponent: zero when no digit but 0 follows the sign.
    if (!text.empty() && text[0] == '-' && text.find_first_of("123456789") == std::string::npos)
        text.erase(0, 1);
    return text;
}

std::string probeLine(const std::string& component, double value, Point at, int element, int decimals)
{
    return component + " = " + formatProbeValue(value) + "  at (" + formatCoordinate(at.x, decimals) + ", "
        + formatCoordinate(at.y, decimals) + ")  element " + std::to_string(element + 1);
}

std::string probeLabel(const std::vector<std::string>& names, const std::vector<double>& values)
{
    std::size_t width = 0;
    const std::size_t lines = std::min(names.size(), values.size());
    for (std::size_t i = 0; i < lines; ++i)
        width = std::max(width, names[i].size());
    std::string label;
    for (std::size_t i = 0; i < lines; ++i) {
        if (i > 0)
            label += '\n';
        label += names[i];
        // Names "SIGXX" and "S1" give width 5, so "S1" gets three blanks.
        label.append(width - names[i].size(), ' ');
        label += " = " + formatProbeValue(values[i]);
    }
    return label;
}

} // namespace inspect
