#pragma once
// Texts of the value under the cursor and of a pinned probe.
//
// Values: exponent form with one digit before the point, four after it, an
// upper-case E, the exponent's sign and at least two exponent digits
// ("4.6713E+06", "-1.2000E-03", "0.0000E+00"); the same form for every
// magnitude, so a moving cursor does not make the field jump between forms.
// Coordinates: fixed point, by default with 2 decimals; coordinateDecimals
// gives more for small models, so that the shown position still moves with
// the cursor. Both are written in the C form (a '.' as the decimal point)
// whatever the locale, and a value that rounds to zero is written without a
// minus sign. Non-finite values are written "inf", "-inf", "nan".

#include "Mesh.h"

#include <string>
#include <vector>

namespace inspect {

std::string formatProbeValue(double value);

// Decimals of a coordinate of a model whose larger side is extent: 2, plus
// one for every power of ten the extent lies below 1 (0.5 gives 3, 0.05 gives
// 4), at most 9. A model of no or no finite extent gets 2.
int coordinateDecimals(double extent);

std::string formatCoordinate(double value, int decimals = 2);

// "SIGXX = 4.6713E+06  at (2.50, 0.75)  element 12": the component's name,
// its value, the world point and the element's number (its 0-based index + 1).
std::string probeLine(const std::string& component, double value, Point at, int element,
                      int decimals = 2);

// A pinned probe's label: one line "NAME = value" per component, the names
// padded with blanks to the longest so that the signs line up; lines joined
// by '\n', no line end after the last.
std::string probeLabel(const std::vector<std::string>& names, const std::vector<double>& values);

} // namespace inspect
