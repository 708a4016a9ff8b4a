#pragma once
// What of the mesh can be read at a zoom: whether the element outlines are
// large enough on screen, and the model's boundary, which is drawn whatever
// the zoom so that the model keeps its outline when its elements' are left
// out.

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

// One decision for the whole view, so that the drawing never changes from
// outlined to plain part of the way across a mesh (a ragged line that would
// read as an edge of the model or of a material).
struct MeshVisibility {
    bool outlined = true;         // every element outline is drawn, or none
    double typicalPixels = 0.0;   // the typical element's drawn size that decided it

    bool hidden() const { return !outlined; }
};

// Whether to draw the element outlines at a zoom of pixelsPerUnitX and
// pixelsPerUnitY (pixels per world unit), given the elements' boxes on the
// geometry as drawn. An element's drawn size is the smaller side of its box
// in pixels; the typical size is the median of those sizes over the elements
// whose box meets the view (a world box; over all elements when it is empty
// or meets none), the lower median for an even count. The outlines are drawn
// when the typical size is at least minimumPixels. When hidden(), draw the
// boundary edges instead and tell the user that the mesh is hidden.
MeshVisibility readableMesh(const std::vector<Box>& elementBoxes, double pixelsPerUnitX, double pixelsPerUnitY,
                            const Box& view = Box{}, double minimumPixels = kReadablePixels);

} // namespace inspect
