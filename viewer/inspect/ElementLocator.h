#pragma once
// Finds the element under a world point on the mesh as drawn, deformed or
// not, and interpolates element-node fields there.
//
// Built once per geometry (a mesh and a magnification factor): the node
// positions x + factor ux, y + factor uy, each element's box (elementBox)
// and a uniform grid over the model with about one cell per element, whose
// cells list the elements whose boxes overlap them. A query looks at the
// elements of one cell, in ascending order, and inverts the isoparametric
// map of those whose box holds the point; the first element that holds it
// wins, so a point on a shared side or node belongs to the element of the
// lowest index.

#include "Mesh.h"
#include "ShapeFunctions.h"

#include <cstdint>
#include <vector>

namespace inspect {

struct Hit {
    int element = -1;   // 0-based; -1: the point lies outside the model
    LocalPoint local;   // where in the element

    bool found() const { return element >= 0; }
};

// The point of the element at hit.local on the shape drawn with factor (0:
// the undeformed shape): x = sum N_i (x_i + factor ux_i), likewise y. With
// the hit of a point on one shape this maps it onto the same material point
// of another, as the isoparametric map ties both to (xi, eta).
Point pointAt(const Mesh& mesh, const Hit& hit, double factor);

class ElementLocator {
public:
    // The mesh must outlive the locator and stay unchanged.
    ElementLocator(const Mesh& mesh, double factor);

    Hit find(Point p) const;

    // field at a found hit: the element's own shape functions over its rows.
    double interpolate(const Hit& hit, Field field) const;

    const std::vector<Point>& positions() const { return positions_; }
    // Box of element e on this geometry (see elementBox).
    const Box& elementBox(std::size_t e) const { return boxes_[e]; }
    const std::vector<Box>& elementBoxes() const { return boxes_; }
    const Box& modelBox() const { return model_; }
    double factor() const { return factor_; }

private:
    bool cellOf(Point p, int& cx, int& cy) const;

    const Mesh& mesh_;
    double factor_;
    std::vector<Point> positions_;
    std::vector<Box> boxes_;
    Box model_;
    int columns_ = 0, rows_ = 0;
    double cellWidth_ = 1.0, cellHeight_ = 1.0;
    std::vector<std::size_t> cellStart_; // columns_ * rows_ + 1 offsets into cellElements_
    std::vector<std::int32_t> cellElements_;
};

} // namespace inspect
