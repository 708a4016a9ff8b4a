#pragma once
// The mesh of contour data as viewer/inspect sees it, and the model's outer
// boundary: made once per document (the boundary takes a pass over every
// element side) and shared by every window and export that draws it.

#include "ContourData.h"
#include "ElementLocator.h"
#include "Mesh.h"
#include "MeshDensity.h"

#include <memory>
#include <vector>

// The data's nodes (with displacements) and elements as an inspect::Mesh.
inspect::Mesh inspectMesh(const ContourData& data);

class MeshOutline {
public:
    explicit MeshOutline(const ContourData& data);

    const inspect::Mesh& mesh() const { return mesh_; }
    const std::vector<inspect::BoundaryEdge>& boundary() const { return boundary_; }
    // The element locator on the shape drawn with the factor (0: undeformed),
    // made on first use and kept until another factor is asked for.
    const inspect::ElementLocator& locator(double factor) const;

private:
    inspect::Mesh mesh_;
    std::vector<inspect::BoundaryEdge> boundary_;
    mutable std::unique_ptr<inspect::ElementLocator> locator_;
};

// The value of the data's component at a found hit, by the element's own
// shape functions over its nodes' values.
double valueAt(const ContourData& data, const inspect::Hit& hit, int component);
