#pragma once
// Small meshes for the inspection tests, written as node lists and element
// node lists (0-based, corners first) like a contour file holds them.

#include "Mesh.h"

#include <QtGlobal>

#include <cstdint>
#include <vector>

namespace inspecttest {

struct NodeSpec {
    double x, y, ux = 0.0, uy = 0.0;
};

inline inspect::Mesh meshOf(const std::vector<NodeSpec>& nodes, const std::vector<std::vector<std::int32_t>>& elements)
{
    inspect::Mesh mesh;
    for (const NodeSpec& n : nodes)
        mesh.addNode(n.x, n.y, n.ux, n.uy);
    for (const std::vector<std::int32_t>& e : elements)
        if (!mesh.addElement(int(e.size()), e.data()))
            qFatal("a fixture element the mesh refuses");
    return mesh;
}

// One value per element-node row from a function of the row's node.
template <typename F>
std::vector<double> rowValues(const inspect::Mesh& mesh, F valueOfNode)
{
    std::vector<double> values(mesh.rowCount());
    for (std::size_t e = 0; e < mesh.elementCount(); ++e)
        for (int j = 0; j < mesh.elementNodeCount(e); ++j)
            values[mesh.firstRow(e) + std::size_t(j)] = valueOfNode(std::size_t(mesh.elementNodes(e)[j]));
    return values;
}

} // namespace inspecttest
