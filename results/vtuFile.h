#pragma once
// VTK XML unstructured grid (.vtu), the format ParaView, VisIt and other
// VTK-based tools read: the mesh with its elements as VTK cells (3, 4, 6 and
// 8 nodes as VTK_TRIANGLE, VTK_QUAD, VTK_QUADRATIC_TRIANGLE and
// VTK_QUADRATIC_QUAD; the Mesh's node order, corners then mid-side nodes, is
// VTK's), points at z = 0, an optional point vector "Displacement" (z = 0),
// further point vectors (z = 0), point scalars and cell scalars. The arrays follow the XML in one raw
// appended block (Float64 values, Int64 connectivity and offsets, UInt8
// cell types, Int32 integer fields, 64-bit block headers).
//
// Points are numbered as the Mesh's nodes (node id - 1) and cells follow its
// element order. A writer from a contour data file, which gives each
// component per element node, takes each node's value from any block that
// lists it (varnoki and talmerion write the same value in every block).

#include <ostream>
#include <string>
#include <vector>

#include "resultData.h"

namespace results {

// One value per point or per cell, under a name.
struct ScalarField {
    std::string name;
    const std::vector<double>* values;
};
struct IntegerField {
    std::string name;
    const std::vector<int>* values;
};
// A vector in the plane per point, written with z = 0.
struct VectorField {
    std::string name;
    const std::vector<double>* x;
    const std::vector<double>* y;
};

struct VtuGrid {
    const Mesh* mesh = nullptr;
    // Both or neither: the point vector "Displacement", z = 0.
    const std::vector<double>* displacementX = nullptr;
    const std::vector<double>* displacementY = nullptr;
    // Written after the displacement, in this order.
    std::vector<VectorField> pointVectors;
    std::vector<ScalarField> pointScalars;
    std::vector<ScalarField> cellScalars;
    std::vector<IntegerField> cellIntegers;
};

// What keeps the grid from being written, e.g. "element 4 has 5 nodes" or
// "field SIGXX is not finite at point 7"; empty when it can be written.
// Array sizes that do not match the mesh are named too.
std::string vtuProblem(const VtuGrid& grid);

// Writes the file; nothing is written (and the problem is returned) when
// vtuProblem finds one. Returns an empty string on success.
std::string writeVtu(std::ostream& out, const VtuGrid& grid);

} // namespace results
