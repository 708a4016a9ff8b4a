/*
 * Derives summaries of a ContourData without changing it: the value range of one component over
 * every element-node row, field-by-field equality of two data, and the bounding box of the
 * undeformed nodes. Missing components and empty data give nothing or the default extent, not an
 * error.
 */
#include "ContourData.h"

#include <algorithm>

std::optional<ValueRange> valueRange(const ContourData& data, int c)
{
    // The nNodes check keeps value(0, ...) from reading an element that has no rows.
    if (!data.hasComponent(c) || data.elements.empty() || data.elements[0].nNodes == 0)
        return std::nullopt;
    const int nc = data.nComponents();
    ValueRange range;
    range.min = range.max = data.elements[0].value(0, c, nc);
    for (const ConElement& element : data.elements) {
        for (int j = 0; j < element.nNodes; ++j) {
            const double v = element.value(j, c, nc);
            range.min = std::min(range.min, v);
            range.max = std::max(range.max, v);
        }
    }
    return range;
}

bool sameData(const ContourData& a, const ContourData& b)
{
    const auto sameNode = [](const ConNode& p, const ConNode& q) {
        return p.x == q.x && p.y == q.y && p.ux == q.ux && p.uy == q.uy;
    };
    const auto sameElement = [](const ConElement& p, const ConElement& q) {
        // nodeIndex is compared as a whole array, so its slots past nNodes take part in the
        // comparison too.
        return p.nNodes == q.nNodes && p.nodeIndex == q.nodeIndex && p.values == q.values;
    };
    return a.componentNames == b.componentNames
           && std::equal(a.nodes.begin(), a.nodes.end(), b.nodes.begin(), b.nodes.end(), sameNode)
           && std::equal(a.elements.begin(), a.elements.end(), b.elements.begin(), b.elements.end(), sameElement);
}

ModelExtent modelExtent(const ContourData& data)
{
    ModelExtent extent;
    if (data.isEmpty())
        return extent;
    double xmin = data.nodes[0].x, xmax = xmin, ymin = data.nodes[0].y, ymax = ymin;
    for (const ConNode& node : data.nodes) {
        xmin = std::min(xmin, node.x);
        xmax = std::max(xmax, node.x);
        ymin = std::min(ymin, node.y);
        ymax = std::max(ymax, node.y);
    }
    // Example: nodes at (0,0), (4,0) and (4,2) give width 4, height 2 and centre (2,1).
    extent.width = xmax - xmin;
    extent.height = ymax - ymin;
    extent.centreX = (xmin + xmax) * 0.5;
    extent.centreY = (ymin + ymax) * 0.5;
    return extent;
}
