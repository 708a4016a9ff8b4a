#pragma once
// A plane mesh of eight-node quadrilaterals and a case become a model:
//
// - each element is listed in the model's local order (corner, mid-side,
//   corner, ... anticlockwise), whatever the orientation it had, starting
//   at its corner with the lowest node number;
// - the nodes are renumbered by reverse Cuthill-McKee, which keeps the
//   band of the stiffness matrix narrow; ties go by position, so the result
//   depends on the geometry of the mesh and not on how its file numbered it;
// - each quadratic edge of a pressure curve becomes one edge-pressure record
//   listed in its element's anticlockwise order, so a positive pressure
//   pushes into the material whichever way the curve was drawn; a traction
//   curve likewise gives one traction record an edge, its components taken
//   at the edge's three nodes;
// - the analysis kind, the surfaces' thickness, density and expansion (by
//   the material of the surface) and the body and thermal loads go into the
//   model's analysis data;
// - prescribed displacements appear once per node and direction, also
//   where two restrained curves meet.

#include <string>

#include "conversioncase.h"
#include "modelfile.h"
#include "planemesh.h"

namespace msh2model {

// Throws ConversionError on a fault of the mesh or the case. `source` names
// the input file in the title line.
modelfile::Model convert(const PlaneMesh& mesh, const Case& what, const std::string& source);

// The model's first line for the input file `source`: short enough that the
// model reader keeps it whole.
std::string titleFor(const std::string& source);

} // namespace msh2model
