/*
 * Turns contour data into an inspect mesh and its outer boundary once, at construction, then
 * serves cached views of that mesh from const methods through mutable members. componentRows keeps
 * one component's per-element-node values and their range for the two components asked for last.
 * bandOutlines builds band outlines from those rows and keeps one result for a single component,
 * levels, deformed and factor key. locator keeps the undeformed locator plus one for the last
 * other factor, and valueAt interpolates a component inside the element of a hit.
 */
#include "MeshOutline.h"

#include <algorithm>

// Nodes and elements go in the data's own order and node indices are passed unchanged, so mesh
// indices and data indices match.
inspect::Mesh inspectMesh(const ContourData& data)
{
    inspect::Mesh mesh;
    mesh.reserve(data.nodes.size(), data.elements.size());
    for (const ConNode& node : data.nodes)
        mesh.addNode(node.x, node.y, node.ux, node.uy);
    for (const ConElement& element : data.elements)
        mesh.addElement(element.nNodes, element.nodeIndex.data());
    return mesh;
}

// boundary_ is computed from mesh_, which works because mesh_ is declared first and so is
// initialised first.
MeshOutline::MeshOutline(const ContourData& data) : mesh_(inspectMesh(data)), boundary_(inspect::boundaryEdges(mesh_))
{
}

const MeshOutline::ComponentRows& MeshOutline::componentRows(const ContourData& data, int c) const
{
    if (rows_[0].component == c)
        return rows_[0];
    // Two slots, most recent in slot 0: with 5 in slot 0 and 2 in slot 1, asking for 7 swaps,
    // fails again, then overwrites 2, leaving 7 and 5.
    std::swap(rows_[0], rows_[1]);
    if (rows_[0].component == c)
        return rows_[0];
    ComponentRows& rows = rows_[0];
    rows.component = c;
    rows.values.clear();
    rows.values.reserve(mesh_.rowCount());
    const int nc = data.nComponents();
    for (const ConElement& element : data.elements)
        for (int k = 0; k < element.nNodes; ++k)
            rows.values.push_back(element.value(k, c, nc));
    // As valueRange finds it, from the first element's first row on.
    rows.range.reset();
    // rows.values[0] exists only when the first element has a node; otherwise the range stays
    // empty.
    if (!data.elements.empty() && data.elements[0].nNodes != 0) {
        ValueRange range{rows.values[0], rows.values[0]};
        for (const double v : rows.values) {
            range.min = std::min(range.min, v);
            range.max = std::max(range.max, v);
        }
        rows.range = range;
    }
    return rows;
}

const BandOutlines& MeshOutline::bandOutlines(const ContourData& data, int c, const double* levels, int nLevels,
                                              bool deformed, double factor) const
{
    // Compared exactly: a factor or level that differs in the last place
    // draws another shape.
    if (bands_ && bandKey_.component == c && bandKey_.levels.size() == std::size_t(nLevels)
        && std::equal(levels, levels + nLevels, bandKey_.levels.begin()) && bandKey_.deformed == deformed
        && (!deformed || bandKey_.factor == factor))
        return *bands_;
    // The old outlines are dropped first, so bands_ is null while bandKey_ still holds the
    // previous key.
    bands_.reset();
    const ComponentRows& rows = componentRows(data, c);
    std::vector<WorldPoint> positions;
    positions.reserve(data.nodes.size());
    for (const ConNode& node : data.nodes)
        positions.push_back(deformed ? WorldPoint{node.x + factor * node.ux, node.y + factor * node.uy}
                                     : WorldPoint{node.x, node.y});
    bands_ = std::make_unique<BandOutlines>(
        makeBandOutlines(data, positions, rows.values.data(), nLevels, levels));
    // The key is stored only after makeBandOutlines returns.
    bandKey_ = BandKey{c, std::vector<double>(levels, levels + nLevels), deformed, factor};
    return *bands_;
}

const inspect::ElementLocator& MeshOutline::locator(double factor) const
{
    // Factor 0 has its own slot, so other factors never replace the undeformed locator.
    if (factor == 0.0) {
        if (!undeformed_)
            undeformed_ = std::make_unique<inspect::ElementLocator>(mesh_, 0.0);
        return *undeformed_;
    }
    if (!locator_ || locator_->factor() != factor)
        locator_ = std::make_unique<inspect::ElementLocator>(mesh_, factor);
    return *locator_;
}

double valueAt(const ContourData& data, const inspect::Hit& hit, int component)
{
    const ConElement& element = data.elements[std::size_t(hit.element)];
    // The stack array holds ConElement::kMaxNodes values, so nNodes must not exceed it.
    double values[ConElement::kMaxNodes];
    for (int k = 0; k < element.nNodes; ++k)
        values[k] = element.value(k, component, data.nComponents());
    return inspect::interpolate(element.nNodes, hit.local, values);
}
