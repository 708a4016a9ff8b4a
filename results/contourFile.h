#pragma once
// The contour data file: the mesh, the nodal displacements and, for every
// node of every element, the values of each component at that node.
//
//   %1%
//   <components> <nodes> <elements>
//   one component name per line
//   one line per node: x, y, ux, uy
//   per element: "<n> " and its n node ids, each followed by a blank (corners
//   first, then mid-side nodes); then one line per node in that order with
//   the node's value of each component
//
// Reals take the 12-character exponent field of numfmt with two blanks
// between fields.

#include <ostream>
#include <string>
#include <vector>

#include "resultData.h"

namespace results {

// A component of the file: its name and one value per node.
struct NodalComponent {
    std::string name;
    const std::vector<double>* values;
};

struct ContourLayout {
    // Two blanks also after the last value of each value line (the mesh
    // file of talmerion); otherwise nothing follows it.
    bool blanksAfterLastValue = false;
};

void writeContourFile(std::ostream& out, const Mesh& mesh, const std::vector<double>& ux,
                      const std::vector<double>& uy, const std::vector<NodalComponent>& components,
                      ContourLayout layout = {});

} // namespace results
