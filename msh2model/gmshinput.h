#pragma once
// Reads a mesh file (.msh) or meshes a geometry file (.geo and the CAD
// formats Gmsh opens) through Gmsh's API, in two dimensions with
// eight-node quadrilaterals only, and hands the result over as plain data.

#include <functional>
#include <string>
#include <vector>

#include "planemesh.h"

namespace msh2model {

// The steps of a conversion that Gmsh carries out on the input.
enum class GmshStep { Reading, Meshing };

struct MeshingOptions {
    double size = 0.0;   // largest element size of a geometry; 0: its own sizes
    int refineLevel = 0; // times every element is split in four
    // Element sizes that govern the meshing of a geometry instead of its
    // own: scalar quadrangles independent of any mesh, each given as in
    // Gmsh's list-based views ("SQ"): the x, y and z of its four corners,
    // then the size at each corner, interpolated bilinearly in between.
    // Empty: the geometry's own sizes (and `size`).
    std::vector<double> sizeQuads;
    // With sizeQuads: the largest size anywhere, also where a curved
    // boundary leaves the quadrangles (0: no bound).
    double sizeFieldMax = 0.0;
    // Told as Gmsh starts each step, once Gmsh is set up; may be empty.
    std::function<void(GmshStep)> onStep;
};

// Throws ConversionError when the file cannot be read or its mesh is not one
// of eight-node quadrilaterals (and cannot be made one). Gmsh's own output
// to the terminal is silenced and it asks no questions (no popups); its
// errors become the message. This runs Gmsh in the calling process, which
// a crash of Gmsh ends: msh2model calls it through loadConfined
// (confinement.h).
PlaneMesh loadPlaneMesh(const std::string& path, const MeshingOptions& options);

} // namespace msh2model
