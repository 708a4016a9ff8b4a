#pragma once
// Generated model files for examples, tests and benchmarks: structured meshes
// of eight-node quadrilaterals over mapped blocks, with the boundary
// conditions of a few classic problems whose closed-form answers are known.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "modelfile.h"

namespace modelgen {

// The model as data and its writer (modelfile.h), under this namespace too.
using modelfile::EdgePressure;
using modelfile::Essential;
using modelfile::Material;
using modelfile::Model;
using modelfile::Point;
using modelfile::PointLoad;
using modelfile::toText;

// A block of nu x nv eight-node elements over the unit square mapped by
// `map` (which must keep the orientation, so elements come out anticlockwise).
// Nodes are numbered along the shorter side first to keep the band narrow.
// Grid point (i, j), 0 <= i <= 2 nu, 0 <= j <= 2 nv, is the image of
// (i / 2nu, j / 2nv); the centre points of the elements do not exist.
struct Block {
    int nu = 0, nv = 0;
    std::vector<int> ids; // node id of grid point (i, j) at i * (2 nv + 1) + j, 0 where there is none
    int id(int i, int j) const { return ids[static_cast<std::size_t>(i) * (2 * nv + 1) + j]; }
};
Block addBlock(Model& model, int nu, int nv, const std::function<Point(double, double)>& map);

// Cantilever of length L and depth h (unit thickness), clamped at x = 0 and
// loaded at x = L by a total shear force P (acting in -y), spread over the end
// as a uniform traction. Deflection by beam theory with shear:
// P L^3 / (3 E I) + P L / (k G A), k = 5/6.
Model cantilever(int nx, int ny, double L, double h, double E, double nu, double P);

// Quarter of a square plate of half-width W with a central hole of radius a,
// pulled in x by the traction s on the edge x = W; symmetry on x = 0 and y = 0.
Model plateWithHole(int nRadial, int nAround, double a, double W, double E, double nu, double s);

// Quarter of a thick-walled cylinder of inner radius a and outer radius b under
// internal pressure p (plane stress); symmetry on x = 0 and y = 0.
Model thickCylinder(int nRadial, int nAround, double a, double b, double E, double nu, double p);

} // namespace modelgen
