// The contour pane's picture: filled bands of the selected component, then
// the mesh outlines and the node and element numbers over them.

#include "ConData.h"

#include "CGraDCPlotter.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace {

// Boundary walk of an element: the corners come first in the node list and
// the mid-side nodes after them, so the walk alternates the two groups.
const int kWalk3[] = {0, 1, 2};
const int kWalk4[] = {0, 1, 2, 3};
const int kWalk6[] = {0, 3, 1, 4, 2, 5};
const int kWalk8[] = {0, 4, 1, 5, 2, 6, 3, 7};

const int* boundaryWalk(int nNodes)
{
    switch (nNodes) {
    case 3:
        return kWalk3;
    case 4:
        return kWalk4;
    case 6:
        return kWalk6;
    case 8:
        return kWalk8;
    default:
        return nullptr;
    }
}

int cornerCount(int nNodes)
{
    return nNodes == 4 || nNodes == 8 ? 4 : 3;
}

// Fills one band polygon in the band's colour; user is the plotter.
void FillBandPolygon(void* user, const int& count, const double* x, const double* y, const int& band)
{
    CGraDCPlotter& plotter = *static_cast<CGraDCPlotter*>(user);
    plotter.SetFillColor(band);
    plotter.FillPolygonXY(count, x, y);
}

} // namespace

void CConData::draw(CConOptions& given, CGraDCPlotter& plotter)
{
    if (!loaded || nodes.empty())
        return;
    if (!options.factorKnown)
        computeDefaultFactor(plotter);
    setOptions(given);
    computeRange();
    if (options.component != -1)
        drawBands(plotter);
    else
        options.showMesh = 1;
    if (options.showMesh)
        drawMesh(plotter);
}

// A factor that makes the largest displacement a tenth of the drawing area's
// smaller side, v = 0.1 t / maxDisp, rounded to one significant digit with
// the exponent truncated toward zero: B = 10^trunc(log10 v), factor =
// trunc(v / B + 0.5) B. Below 1 that gives 0 or a single power of ten.
void CConData::computeDefaultFactor(CGraDCPlotter& plotter)
{
    if (!loaded || nodes.empty())
        return;
    options.factorKnown = 1;

    double maxDisp = 0.0;
    for (const ConNode& node : nodes)
        maxDisp = std::max({maxDisp, std::fabs(node.ux), std::fabs(node.uy)});

    WorldPoint lowerLeft, upperRight;
    plotter.GetDrawArea(lowerLeft, upperRight);
    const double t = std::min(upperRight.x - lowerLeft.x, upperRight.y - lowerLeft.y);

    double factor = 0.0;
    const double v = 0.1 * t / maxDisp;
    // No displacement, or a drawing area without width or height: no
    // magnification, so the deformed shape is the undeformed one.
    if (std::isfinite(v) && v > 0.0) {
        const double base = std::pow(10.0, std::trunc(std::log10(v)));
        factor = std::trunc(v / base + 0.5) * base;
    }
    options.defaultFactor = factor;
    options.factor = factor;
}

void CConData::drawMesh(CGraDCPlotter& plotter)
{
    if (!loaded)
        return;
    plotter.SetLabelAlign(CGraDCPlotter::AlignCentre, CGraDCPlotter::AlignCentre);
    for (std::size_t e = 0; e < elements.size(); ++e) {
        const ConElement& element = elements[e];
        const int corners = cornerCount(element.nNodes);
        WorldPoint p;
        position(nodes[std::size_t(element.nodeIndex[0])], p.x, p.y);
        plotter.MoveTo(p);
        double sx = 0.0, sy = 0.0;
        for (int i = 1; i <= corners; ++i) {
            position(nodes[std::size_t(element.nodeIndex[i % corners])], p.x, p.y);
            plotter.LineTo(p, 1);
            sx += p.x;
            sy += p.y;
        }
        if (options.elementNumbers)
            plotter.TextAt(QString::number(e + 1), WorldPoint{sx / corners, sy / corners});
        if (options.nodeNumbers) {
            for (int j = 0; j < element.nNodes; ++j) {
                const int index = element.nodeIndex[j];
                position(nodes[std::size_t(index)], p.x, p.y);
                plotter.TextAt(QString::number(index + 1), p);
            }
        }
    }
}

// Levels: the upper bounds of the bands, level[i] = (i + 1) step + min with
// step = (max - min) / nLevels, so the last one is max.
void CConData::drawBands(CGraDCPlotter& plotter)
{
    const int component = options.component;
    const int nLevels = options.nLevels;
    if (!loaded || !hasComponent(component) || nLevels < 1)
        return;
    levels_.resize(std::size_t(nLevels) + 1);
    const double step = (options.maxValue - options.minValue) / nLevels;
    for (int i = 0; i < nLevels; ++i)
        levels_[std::size_t(i)] = (i + 1) * step + options.minValue;

    const int nc = nComponents();
    double x[ConElement::kMaxNodes], y[ConElement::kMaxNodes], values[ConElement::kMaxNodes];
    for (const ConElement& element : elements) {
        const int* walk = boundaryWalk(element.nNodes);
        if (!walk)
            continue;
        for (int j = 0; j < element.nNodes; ++j) {
            position(nodes[std::size_t(element.nodeIndex[j])], x[j], y[j]);
            values[j] = element.value(j, component, nc);
        }
        bander_.ContourPolygon(element.nNodes, walk, x, y, values, nLevels, levels_.data(),
                               FillBandPolygon, &plotter);
    }
}
