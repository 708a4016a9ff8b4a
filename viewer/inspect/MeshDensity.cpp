#include "MeshDensity.h"

#include <algorithm>
#include <cmath>

namespace inspect {

namespace {

struct SideKey {
    std::int32_t low, high; // the side's corner nodes, lower first
    int element, side;

    bool operator<(const SideKey& other) const
    {
        if (low != other.low)
            return low < other.low;
        if (high != other.high)
            return high < other.high;
        if (element != other.element)
            return element < other.element;
        return side < other.side;
    }
    bool sameSide(const SideKey& other) const { return low == other.low && high == other.high; }
};

} // namespace

std::vector<BoundaryEdge> boundaryEdges(const Mesh& mesh)
{
    std::vector<SideKey> sides;
    sides.reserve(mesh.elementCount() * 4);
    for (std::size_t e = 0; e < mesh.elementCount(); ++e) {
        const int corners = cornerCount(mesh.elementNodeCount(e));
        const std::int32_t* nodes = mesh.elementNodes(e);
        for (int s = 0; s < corners; ++s) {
            const std::int32_t a = nodes[s], b = nodes[(s + 1) % corners];
            if (a != b)
                sides.push_back(SideKey{std::min(a, b), std::max(a, b), int(e), s});
        }
    }
    std::sort(sides.begin(), sides.end());

    // A side of the boundary is alone in its run of equal corner pairs.
    std::vector<SideKey> alone;
    for (std::size_t i = 0; i < sides.size();) {
        std::size_t j = i + 1;
        while (j < sides.size() && sides[j].sameSide(sides[i]))
            ++j;
        if (j == i + 1)
            alone.push_back(sides[i]);
        i = j;
    }
    std::sort(alone.begin(), alone.end(), [](const SideKey& p, const SideKey& q) {
        return p.element != q.element ? p.element < q.element : p.side < q.side;
    });

    std::vector<BoundaryEdge> edges;
    edges.reserve(alone.size());
    for (const SideKey& key : alone) {
        const int count = mesh.elementNodeCount(std::size_t(key.element));
        const int corners = cornerCount(count);
        const std::int32_t* nodes = mesh.elementNodes(std::size_t(key.element));
        BoundaryEdge edge;
        edge.element = key.element;
        edge.side = key.side;
        const std::int32_t a = nodes[key.side], b = nodes[(key.side + 1) % corners];
        if (isQuadratic(count)) {
            edge.count = 3;
            edge.nodes[0] = a;
            edge.nodes[1] = nodes[corners + key.side];
            edge.nodes[2] = b;
        } else {
            edge.count = 2;
            edge.nodes[0] = a;
            edge.nodes[1] = b;
        }
        edges.push_back(edge);
    }
    return edges;
}

MeshVisibility readableElements(const std::vector<Box>& elementBoxes, double pixelsPerUnitX,
                                double pixelsPerUnitY, double minimumPixels)
{
    MeshVisibility visibility;
    visibility.outlined.resize(elementBoxes.size());
    const double sx = std::fabs(pixelsPerUnitX), sy = std::fabs(pixelsPerUnitY);
    for (std::size_t e = 0; e < elementBoxes.size(); ++e) {
        const Box& box = elementBoxes[e];
        const bool readable = !box.empty() && box.width() * sx >= minimumPixels && box.height() * sy >= minimumPixels;
        visibility.outlined[e] = readable ? 1 : 0;
        if (!readable)
            ++visibility.hidden;
    }
    return visibility;
}

} // namespace inspect
