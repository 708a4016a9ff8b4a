#pragma once
// Reads a contour data file.
//
// Layout: the line "%1%" (anything after those three characters is ignored);
// the component, node and element counts; one line per component name, taken
// whole; one line per node with x, y, ux, uy; then per element a line with
// its node count n and n 1-based node numbers (further numbers ignored),
// followed by n lines of component values, one per node of the element
// (further values ignored). Lines other than names are read through a
// buffer of 1023 characters; lines after the last element are not read.
//
// A file is refused if it does not begin with "%1%", ends before a line its
// counts call for, or would break the invariants of ContourData: a line with too
// few numbers, a non-finite number, no component, node or element, a node
// count per element other than 3, 4, 6 or 8, a node number outside the
// model. Nothing is allocated for counts before the size of the file can
// hold them.

#include "ContourData.h"

#include <optional>

class LineReader;

class ContourFileReader {
public:
    // The file's data; nothing when the file is refused.
    static std::optional<ContourData> read(LineReader& in);
};
