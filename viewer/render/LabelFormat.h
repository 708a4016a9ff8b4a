#pragma once
// Number formats of the legend's level labels. One format serves every label
// of a legend and is chosen from the decimal magnitude of the larger of |max|
// and |min|: k = log10(x) truncated toward zero (0 for x = 0).
//
//   k = 3  "%7.1f"   k = 2  "%6.1f"   k = 1  "%6.2f"   k = 0  "%6.3f"
//   k = -1 "%5.3f"   k = -2 "%6.4f"   k = -3, -4  "%.3E"   otherwise "%14.6E"

#include <cstddef>

const char* FormatForMagnitude(double x);
const char* LabelFormat(double maxValue, double minValue);

// printf-style formatting of one value in the C locale (the decimal point is
// always '.'), truncated to fit the buffer; returns buffer.
char* formatNumber(char* buffer, std::size_t size, const char* format, double value);
