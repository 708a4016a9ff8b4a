#include "ConData.h"

#include <algorithm>

void CConData::clear()
{
    nodes.clear();
    elements.clear();
    componentNames.clear();
    loaded = 0;
}

void CConData::computeBounds(double& xmin, double& xmax, double& ymin, double& ymax) const
{
    xmin = xmax = ymin = ymax = 0.0;
    if (nodes.empty())
        return;
    xmin = xmax = nodes[0].x;
    ymin = ymax = nodes[0].y;
    for (const ConNode& node : nodes) {
        xmin = std::min(xmin, node.x);
        xmax = std::max(xmax, node.x);
        ymin = std::min(ymin, node.y);
        ymax = std::max(ymax, node.y);
    }
}

bool CConData::valueRange(int c, double& lo, double& hi) const
{
    if (!hasComponent(c) || elements.empty() || elements[0].nNodes == 0)
        return false;
    const int nc = nComponents();
    double low = elements[0].value(0, c, nc);
    double high = low;
    // Every element-node value counts, so a shared node counts once per element.
    for (const ConElement& element : elements) {
        for (int j = 0; j < element.nNodes; ++j) {
            const double v = element.value(j, c, nc);
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    lo = low;
    hi = high;
    return true;
}

void CConData::computeRange()
{
    valueRange(options.component, options.minValue, options.maxValue);
}

// The pane learns the document's automatic factor at its first draw; with no
// component the mesh is the whole picture, so it is always shown. Then the
// copy becomes the pane's options.
bool CConData::setOptions(CConOptions& given)
{
    if (!given.factorKnown && options.factorKnown) {
        given.factorKnown = 1;
        given.factor = given.defaultFactor = options.defaultFactor;
    }
    if (given.component == -1)
        given.showMesh = 1;
    options = given;
    return true;
}

void CConData::position(const ConNode& node, double& x, double& y) const
{
    if (options.deformed) {
        x = node.x + options.factor * node.ux;
        y = node.y + options.factor * node.uy;
    } else {
        x = node.x;
        y = node.y;
    }
}
