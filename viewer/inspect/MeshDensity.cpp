#include "MeshDensity.h"

#include <algorithm>
#include <cmath>

namespace inspect {

namespace {

// A side by its two corner nodes, the lower first, and where it is.
struct SideKey {
    std::int32_t low, high;
    int element, side;
};

} // namespace

// Sides are grouped by their lower corner node (a counting sort over the
// nodes, keeping element order within a group), so that a side is matched
// only against the few others at its lower corner: a side is boundary when
// none of them has the same higher corner.
std::vector<BoundaryEdge> boundaryEdges(const Mesh& mesh)
{
    constexpr int kMaxCorners = 4;
    const std::size_t elements = mesh.elementCount();
    std::vector<std::size_t> groupStart(mesh.nodeCount() + 1, 0);
    auto forEachSide = [&](auto&& visit) {
        for (std::size_t e = 0; e < elements; ++e) {
            const int corners = cornerCount(mesh.elementNodeCount(e));
            const std::int32_t* nodes = mesh.elementNodes(e);
            for (int s = 0; s < corners; ++s) {
                const std::int32_t a = nodes[s], b = nodes[(s + 1) % corners];
                if (a != b)
                    visit(SideKey{std::min(a, b), std::max(a, b), int(e), s});
            }
        }
    };
    forEachSide([&](const SideKey& key) { ++groupStart[std::size_t(key.low) + 1]; });
    for (std::size_t n = 1; n < groupStart.size(); ++n)
        groupStart[n] += groupStart[n - 1];
    std::vector<SideKey> sides(groupStart.back());
    std::vector<std::size_t> next(groupStart.begin(), groupStart.end() - 1);
    forEachSide([&](const SideKey& key) { sides[next[std::size_t(key.low)]++] = key; });

    // Per element and side: 1 when no other side joins the same corners.
    std::vector<char> alone(elements * kMaxCorners, 0);
    for (std::size_t n = 0; n + 1 < groupStart.size(); ++n) {
        const auto first = sides.begin() + std::ptrdiff_t(groupStart[n]);
        const auto last = sides.begin() + std::ptrdiff_t(groupStart[n + 1]);
        auto mark = [&](const SideKey& key) {
            alone[std::size_t(key.element) * kMaxCorners + std::size_t(key.side)] = 1;
        };
        if (last - first <= 8) { // as in any mesh: compare each with each
            for (auto i = first; i != last; ++i) {
                const auto joins = [&](const SideKey& other) { return &other != &*i && other.high == i->high; };
                if (std::none_of(first, last, joins))
                    mark(*i);
            }
            continue;
        }
        // A node at the centre of a large fan: runs of equal higher corners.
        std::sort(first, last, [](const SideKey& p, const SideKey& q) { return p.high < q.high; });
        for (auto i = first; i != last;) {
            auto j = i + 1;
            while (j != last && j->high == i->high)
                ++j;
            if (j == i + 1)
                mark(*i);
            i = j;
        }
    }

    std::vector<BoundaryEdge> edges;
    for (std::size_t e = 0; e < elements; ++e) {
        const int count = mesh.elementNodeCount(e);
        const int corners = cornerCount(count);
        const std::int32_t* nodes = mesh.elementNodes(e);
        for (int s = 0; s < corners; ++s) {
            if (!alone[e * kMaxCorners + std::size_t(s)])
                continue;
            BoundaryEdge edge;
            edge.element = int(e);
            edge.side = s;
            const std::int32_t a = nodes[s], b = nodes[(s + 1) % corners];
            if (isQuadratic(count)) {
                edge.count = 3;
                edge.nodes[0] = a;
                edge.nodes[1] = nodes[corners + s];
                edge.nodes[2] = b;
            } else {
                edge.count = 2;
                edge.nodes[0] = a;
                edge.nodes[1] = b;
            }
            edges.push_back(edge);
        }
    }
    return edges;
}

MeshVisibility readableMesh(const std::vector<Box>& elementBoxes, double pixelsPerUnitX, double pixelsPerUnitY,
                            const Box& view, double minimumPixels)
{
    const double sx = std::fabs(pixelsPerUnitX), sy = std::fabs(pixelsPerUnitY);
    auto meetsView = [&view](const Box& box) {
        return box.xmin <= view.xmax && view.xmin <= box.xmax && box.ymin <= view.ymax && view.ymin <= box.ymax;
    };
    std::vector<double> sizes;
    sizes.reserve(elementBoxes.size());
    for (const Box& box : elementBoxes)
        if (!box.empty() && (view.empty() || meetsView(box)))
            sizes.push_back(std::min(box.width() * sx, box.height() * sy));
    if (sizes.empty() && !view.empty())
        return readableMesh(elementBoxes, pixelsPerUnitX, pixelsPerUnitY, Box{}, minimumPixels);

    MeshVisibility visibility;
    if (sizes.empty())
        return visibility;
    const auto median = sizes.begin() + std::ptrdiff_t((sizes.size() - 1) / 2);
    std::nth_element(sizes.begin(), median, sizes.end());
    visibility.typicalPixels = *median;
    visibility.outlined = !(visibility.typicalPixels < minimumPixels);
    return visibility;
}

} // namespace inspect
