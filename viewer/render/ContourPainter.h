#pragma once
// The contour pane's picture: filled bands of the selected component, then
// the mesh outlines and the node and element numbers over them, drawn in
// world coordinates on a canvas.

#include "ContourBanding.h"
#include "ContourData.h"
#include "LabelDeclutter.h"
#include "MeshOutline.h"
#include "PlotOptions.h"
#include "ShapeView.h"
#include "WorldPoint.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class PlotCanvas;
class WorldView;

// Makes a fitted view a contour pane's: centred on the whole undeformed
// model (a unit square when empty).
void setUpContourView(WorldView& view, const ContourData& data);

// Settles the options for a repaint, as a window and an export both do:
// without a factor known they take the automatic factor, which automatic
// gives for the aspect ratio (width / height) of the view's rectangle,
// whatever its zoom (see autoFactorForView), as their default and (unless
// the user gave one) as their factor; with no component the mesh is shown.
// Call once the view has its device rectangle.
void settleOptions(PlotOptions& options, const WorldView& view,
                   const std::function<double(double aspect)>& automatic);

// Paints contour data with plot options on a canvas. The options'
// factor is used as it is. A painter keeps its working buffers from one
// paint to the next, so repaints allocate nothing for the bands.
//
// The mesh as shown: on a device, the element outlines are drawn all or none,
// by whether the typical element on view spans enough pixels to be read
// (inspect::readableMesh); without them the model's boundary is drawn, and
// the options may ask for every outline however dense (meshAlways). Node and element numbers are
// drawn in order, each only where it overlaps none drawn before it. Without
// a device (a recording canvas) everything is drawn.
//
// Labels are drawn last, all placed at once (inspect::placeLabels): a
// probe's lines and an extreme's value are always drawn, whole and inside
// the picture, beside their point or moved to free room with a leader line;
// they overlap neither each other nor the markers, and numbers are left out
// where they would overlap any of them.
class ContourPainter {
public:
    // Bands (unless the options select no component), then mesh (if shown),
    // extremes, probes, and the labels of all of them.
    void paint(const ContourData& data, const PlotOptions& options, PlotCanvas& canvas);

    // The outline of the data painted (its document's, made once per
    // document; the bands then read the component's rows kept with it);
    // without one the painter makes its own, once per data.
    void setOutline(const MeshOutline* outline) { outline_ = outline; }
    // Whether the bands are filled from the outline's merged band outlines
    // (MeshOutline::bandOutlines: made once, then kept for every repaint at
    // any zoom and size), as a window does; off (the default), each
    // element's band pieces are filled, as for a picture painted once (an
    // export or a print), which would only pay for making them. Both fill
    // the same pixels.
    void setMergedBands(bool on) { mergedBands_ = on; }
    // After a paint: outlines were left out as too dense to read (the status
    // bar says so).
    bool meshHidden() const { return meshHidden_; }

private:
    // A node or element number, centred on its point.
    struct Label {
        QString text;
        WorldPoint at;
    };
    // A label that is always drawn, beside its point's marker.
    struct Pinned {
        QStringList lines;                // one under the other
        WorldPoint at;
        WorldPoint beside;                // the preferred corner's near corner, for a canvas without a device
        double offset;                    // pixels from the point to the box beside it
        double marker;                    // the marker's reach from its point, in pixels
        inspect::LabelCorner preferred;
    };

    void paintBands(const ContourData& data, const PlotOptions& options, PlotCanvas& canvas);
    void paintElementBands(const ContourData& data, const PlotOptions& options,
                           const MeshOutline::ComponentRows* rows, const std::vector<int>* only, PlotCanvas& canvas);
    // Element outlines (or the boundary) and the numbers to label.
    void paintMesh(const ContourData& data, const PlotOptions& options, PlotCanvas& canvas);
    // A marker (circle and cross) at the nodes of the component's smallest
    // and largest value, labelled "MIN = value" and "MAX = value".
    void paintExtremes(const ContourData& data, const PlotOptions& options, PlotCanvas& canvas);
    // A marker (circle and cross) at each probe pin, labelled with one line
    // "NAME = value" per component (or "outside the model").
    void paintProbes(const ContourData& data, const PlotOptions& options, PlotCanvas& canvas);
    const MeshOutline& outlineFor(const ContourData& data);
    void paintLabels(PlotCanvas& canvas);

    ContourBander bander_;
    std::vector<double> levels_;
    const MeshOutline* outline_ = nullptr;
    std::unique_ptr<MeshOutline> ownOutline_;
    const ContourData* ownOutlineFor_ = nullptr;
    std::vector<inspect::Box> boxes_;
    std::vector<Label> labels_;
    std::vector<Pinned> pinned_;
    std::vector<inspect::LabelRect> labelRects_;
    std::vector<double> gathered_;
    bool meshHidden_ = false;
    bool mergedBands_ = false;
};
