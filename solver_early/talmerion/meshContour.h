#pragma once
// The contour data file of the mesh program: the layout the viewer reads,
// with the single component "DUM", zero at every node.

#include <cstddef>
#include <vector>

namespace talmerion {

// The per-node values of "DUM": one real per node slot (id minus 1), all
// 0.0. Ends the run with "Unable to allocate memory for sigxx storage." when
// the array cannot be had.
std::vector<double> zeroNodalValues(std::size_t nodeCount);

} // namespace talmerion
