#pragma once
// What of the mesh can be read at a zoom: the element outlines that are
// large enough on screen, and the model's outer boundary, which is drawn
// whatever the zoom so that the model keeps its outline when its elements'
// are left out.

#include "Mesh.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace inspect {

// A side of the model's outer boundary: a side of an element that no other
// element shares. Sides are matched by their two corner nodes, so a side of
// a 4-node element that an 8-node element shares with it is not boundary.
struct BoundaryEdge {
    int element = -1;        // 0-based element that the side belongs to
    int side = -1;           // side s runs from corner s to corner s + 1 (mod corners)
    int count = 0;           // 2: a straight side a-b; 3: a curved side a-m-b
    std::int32_t nodes[3]{}; // a, b or a, m, b: node indices in drawing order
};

// The boundary sides in element order, then side order. Sides whose two
// corners are the same node (a collapsed element) are not sides.
std::vector<BoundaryEdge> boundaryEdges(const Mesh& mesh);

// An element's outline can be read when its box spans this many pixels in
// both directions: outlines closer than that merge into a dark mass.
constexpr double kReadablePixels = 4.0;

struct MeshVisibility {
    std::vector<char> outlined; // per element: 1 when its outline is drawn
    std::size_t hidden = 0;     // elements whose outline is left out

    bool anyHidden() const { return hidden > 0; }
};

// Which element outlines to draw at a zoom of pixelsPerUnitX and
// pixelsPerUnitY (pixels per world unit) given the elements' boxes on the
// geometry as drawn: those whose box is at least minimumPixels wide and
// high. When anyHidden(), draw the boundary edges as well and tell the user
// that the mesh is partly hidden.
MeshVisibility readableElements(const std::vector<Box>& elementBoxes, double pixelsPerUnitX,
                                double pixelsPerUnitY, double minimumPixels = kReadablePixels);

} // namespace inspect
