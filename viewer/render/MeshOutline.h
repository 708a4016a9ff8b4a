#pragma once
// The mesh of contour data as viewer/inspect sees it, and the model's outer
// boundary: made once per document (the boundary takes a pass over every
// element side) and shared by every window and export that draws it.

#include "BandOutlines.h"
#include "ContourData.h"
#include "ElementLocator.h"
#include "Mesh.h"
#include "MeshDensity.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

// The data's nodes (with displacements) and elements as an inspect::Mesh.
inspect::Mesh inspectMesh(const ContourData& data);

class MeshOutline {
public:
    explicit MeshOutline(const ContourData& data);

    const inspect::Mesh& mesh() const { return mesh_; }
    const std::vector<inspect::BoundaryEdge>& boundary() const { return boundary_; }
    // The element locator on the shape drawn with the factor (0: undeformed),
    // made on first use; the undeformed one (where probes live) is kept,
    // and the one of the last other factor until another is asked for.
    const inspect::ElementLocator& locator(double factor) const;

    // Component c (one the data has) of the data the outline was made
    // from, in every element-node row (element after element), and its
    // valueRange: gathered on first use and kept for the two components
    // asked for last, so that a repaint reads one array instead of every
    // element's values.
    struct ComponentRows {
        int component = -1;
        std::vector<double> values;
        std::optional<ValueRange> range;
    };
    const ComponentRows& componentRows(const ContourData& data, int c) const;

    // The bands' outlines (makeBandOutlines) of component c cut at the
    // levels, on the shape drawn (deformed by the factor or not): made on
    // first use and kept until another component, levels or factor is
    // asked for, so that repaints at any zoom and size fill them as they are.
    const BandOutlines& bandOutlines(const ContourData& data, int c, const double* levels, int nLevels,
                                     bool deformed, double factor) const;

private:
    inspect::Mesh mesh_;
    std::vector<inspect::BoundaryEdge> boundary_;
    mutable std::unique_ptr<inspect::ElementLocator> locator_;
    mutable std::unique_ptr<inspect::ElementLocator> undeformed_;
    mutable std::array<ComponentRows, 2> rows_; // rows_[0] the one asked for last
    struct BandKey {
        int component = -1;
        std::vector<double> levels;
        bool deformed = false;
        double factor = 0.0;
    };
    mutable BandKey bandKey_;
    mutable std::unique_ptr<BandOutlines> bands_;
};

// The value of the data's component at a found hit, by the element's own
// shape functions over its nodes' values.
double valueAt(const ContourData& data, const inspect::Hit& hit, int component);
