/*
 * Builds a grid index over the element boxes of one deformed shape and answers point queries with
 * it. The constructor computes the node positions, each element's box, a padded model box and the
 * cell lists, stored as cellStart_ offsets into cellElements_. find uses cellOf to pick one cell,
 * then checks each listed element's box before inverting its map. interpolate evaluates a field at
 * the hit's local coordinates over the element's rows. pointAt maps a hit onto a shape of any
 * factor straight from the mesh.
 */
#include "ElementLocator.h"

#include <algorithm>
#include <cmath>

namespace inspect {

namespace {

// Clamps a cell index into 0 to cells - 1. A negative or NaN quotient gives 0, since the negated
// test also catches NaN. A point on the far edge, where offset / cellSize equals cells, falls into
// the last cell: with cellSize 1 and cells 3, an offset of 3.0 gives 2.
int cellIndex(double offset, double cellSize, int cells)
{
    const double index = std::floor(offset / cellSize);
    if (!(index >= 0.0))
        return 0;
    return index >= cells - 1 ? cells - 1 : int(index);
}

} // namespace

ElementLocator::ElementLocator(const Mesh& mesh, double factor)
    : mesh_(mesh), factor_(factor), positions_(mesh.positions(factor))
{
    const std::size_t elements = mesh.elementCount();
    boxes_.resize(elements);
    Point nodes[Mesh::kMaxElementNodes];
    for (std::size_t e = 0; e < elements; ++e) {
        const int count = mesh.elementNodeCount(e);
        const std::int32_t* index = mesh.elementNodes(e);
        for (int j = 0; j < count; ++j)
            nodes[j] = positions_[std::size_t(index[j])];
        boxes_[e] = inspect::elementBox(count, nodes);
        if (!boxes_[e].empty()) {
            model_.add(Point{boxes_[e].xmin, boxes_[e].ymin});
            model_.add(Point{boxes_[e].xmax, boxes_[e].ymax});
        }
    }
    // No element has a non-empty box, so columns_ stays 0 and cellOf, and with it find, reports no
    // hit.
    if (model_.empty())
        return;

    // Widen every box a little, so that rounding in the map cannot put a
    // point on a side just outside the box of its element.
    const double pad = 1e-9 * std::max({std::hypot(model_.width(), model_.height()), std::fabs(model_.xmin),
                                        std::fabs(model_.xmax), std::fabs(model_.ymin), std::fabs(model_.ymax), 1e-300});
    // The pad scales with the model's size and its distance from the origin; the 1e-300 keeps it
    // above zero for a model that is a single point at the origin. Empty boxes stay empty, so they
    // are never entered in a cell.
    for (Box& box : boxes_) {
        if (box.empty())
            continue;
        box.xmin -= pad, box.ymin -= pad, box.xmax += pad, box.ymax += pad;
    }
    model_.xmin -= pad, model_.ymin -= pad, model_.xmax += pad, model_.ymax += pad;

    // About one cell per element, the cells as near square as the model allows.
    const double w = model_.width(), h = model_.height(), n = double(elements);
    // Example: 100 elements over a 4 by 1 model give round(sqrt(400)) = 20 columns and 100 / 20 =
    // 5 rows, cells 0.2 by 0.2. The clamps keep at least one and at most n of each.
    const double columns = std::clamp(std::round(std::sqrt(n * w / h)), 1.0, n);
    const double rows = std::clamp(std::round(n / columns), 1.0, n);
    columns_ = int(columns);
    rows_ = int(rows);
    cellWidth_ = w / columns_;
    cellHeight_ = h / rows_;

    // Two passes: count the elements of each cell, then list them.
    const std::size_t cells = std::size_t(columns_) * std::size_t(rows_);
    // cellStart_[c + 1] first counts cell c's elements; the prefix sum below turns the counts into
    // offsets, so cell c's list is cellElements_ from cellStart_[c] up to cellStart_[c + 1].
    cellStart_.assign(cells + 1, 0);
    auto forCells = [&](const Box& box, auto&& visit) {
        const int x0 = cellIndex(box.xmin - model_.xmin, cellWidth_, columns_);
        const int x1 = cellIndex(box.xmax - model_.xmin, cellWidth_, columns_);
        const int y0 = cellIndex(box.ymin - model_.ymin, cellHeight_, rows_);
        const int y1 = cellIndex(box.ymax - model_.ymin, cellHeight_, rows_);
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx)
                visit(std::size_t(cy) * std::size_t(columns_) + std::size_t(cx));
    };
    for (std::size_t e = 0; e < elements; ++e)
        if (!boxes_[e].empty())
            forCells(boxes_[e], [&](std::size_t cell) { ++cellStart_[cell + 1]; });
    for (std::size_t c = 0; c < cells; ++c)
        cellStart_[c + 1] += cellStart_[c];
    cellElements_.resize(cellStart_[cells]);
    // fill holds each cell's next free slot. Elements are entered in ascending order of e within
    // every cell, which is what makes find return the lowest-index element holding the point.
    std::vector<std::size_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t e = 0; e < elements; ++e)
        if (!boxes_[e].empty())
            forCells(boxes_[e], [&](std::size_t cell) { cellElements_[fill[cell]++] = std::int32_t(e); });
}

bool ElementLocator::cellOf(Point p, int& cx, int& cy) const
{
    // columns_ is 0 only when the constructor returned before building the grid.
    if (columns_ == 0 || !model_.contains(p))
        return false;
    cx = cellIndex(p.x - model_.xmin, cellWidth_, columns_);
    cy = cellIndex(p.y - model_.ymin, cellHeight_, rows_);
    return true;
}

Hit ElementLocator::find(Point p) const
{
    int cx = 0, cy = 0;
    if (!cellOf(p, cx, cy))
        return Hit{};
    const std::size_t cell = std::size_t(cy) * std::size_t(columns_) + std::size_t(cx);
    Point nodes[Mesh::kMaxElementNodes];
    // A cell may list elements whose boxes overlap it elsewhere, so the cheap box test comes
    // before the inversion.
    for (std::size_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
        const std::size_t e = std::size_t(cellElements_[k]);
        if (!boxes_[e].contains(p))
            continue;
        const int count = mesh_.elementNodeCount(e);
        const std::int32_t* index = mesh_.elementNodes(e);
        for (int j = 0; j < count; ++j)
            nodes[j] = positions_[std::size_t(index[j])];
        const Inversion inversion = invert(count, nodes, p);
        if (inversion.inside)
            return Hit{int(e), inversion.local};
    }
    return Hit{};
}

// Recomputes the node positions for factor from the mesh instead of using a locator's positions,
// so one hit can be mapped onto any shape.
Point pointAt(const Mesh& mesh, const Hit& hit, double factor)
{
    const std::size_t e = std::size_t(hit.element);
    const int count = mesh.elementNodeCount(e);
    const std::int32_t* index = mesh.elementNodes(e);
    Point nodes[Mesh::kMaxElementNodes];
    for (int j = 0; j < count; ++j) {
        const std::size_t n = std::size_t(index[j]);
        nodes[j] = Point{mesh.x(n) + factor * mesh.ux(n), mesh.y(n) + factor * mesh.uy(n)};
    }
    return toWorld(count, nodes, hit.local);
}

// The element's rows start at firstRow(e), one per node in elementNodes order, so values[j] lines
// up with shape function j. hit must be found, since element -1 is not checked here.
double ElementLocator::interpolate(const Hit& hit, Field field) const
{
    const std::size_t e = std::size_t(hit.element);
    const int count = mesh_.elementNodeCount(e);
    const std::size_t first = mesh_.firstRow(e);
    double values[Mesh::kMaxElementNodes];
    for (int j = 0; j < count; ++j)
        values[j] = field.at(first + std::size_t(j));
    return inspect::interpolate(count, hit.local, values);
}

} // namespace inspect
