#pragma once
// The contour pane's picture: filled bands of the selected component, then
// the mesh outlines and the node and element numbers over them, drawn in
// world coordinates through a plotter.

#include "ContourBanding.h"
#include "ContourData.h"
#include "PlotOptions.h"

#include <functional>
#include <vector>

class CGraDCPlotter;

// Makes a fitted-mode plotter a contour pane's: band colours loaded, the
// view centred on the whole undeformed model (a unit square when empty).
void setUpContourPlotter(CGraDCPlotter& plotter, const ContourData& data);

// The automatic magnification factor for a drawing area of the world size
// width x height: it makes the largest displacement a tenth of the smaller
// side, v = 0.1 t / maxDisp, rounded to one significant digit with the
// exponent truncated toward zero: B = 10^trunc(log10 v), factor =
// trunc(v / B + 0.5) B (below 1 that gives 0 or a single power of ten).
// 0 when nothing is displaced or the area has no width or height.
double autoFactor(const ContourData& data, double width, double height);

// Settles the options for a repaint, as a window and an export both do:
// without a factor of their own they take the automatic factor, which
// automatic gives for the world size of the plotter's drawing area; with no
// component the mesh is shown. Call between BeginPlot and the painting.
void settleOptions(PlotOptions& options, const CGraDCPlotter& plotter,
                   const std::function<double(double width, double height)>& automatic);

// Paints contour data with plot options through a plotter. The options'
// factor is used as it is. A painter keeps its working buffers from one
// paint to the next, so repaints allocate nothing for the bands.
class ContourPainter {
public:
    // Bands (unless the options select no component), then mesh and labels
    // (if shown).
    void paint(const ContourData& data, const PlotOptions& options, CGraDCPlotter& plotter);
    void paintBands(const ContourData& data, const PlotOptions& options, CGraDCPlotter& plotter);
    void paintMesh(const ContourData& data, const PlotOptions& options, CGraDCPlotter& plotter);

private:
    ContourBander bander_;
    std::vector<double> levels_;
};
