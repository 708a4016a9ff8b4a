#include "ContourPainter.h"

#include "BandColors.h"
#include "Extremes.h"
#include "PlotCanvas.h"
#include "ProbeText.h"
#include "WorldView.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Markers in pixels, so that they read alike at every zoom: a probe's circle
// of radius kProbeRadius with a cross twice as far out, an extreme's circle
// and cross of kExtremeMarker. A label beside its marker starts this many
// pixels from the point along both axes, clear of the marker.
constexpr double kProbeRadius = 4.0;
constexpr double kProbeMarker = 2.0 * kProbeRadius;
constexpr double kProbeOffset = kProbeMarker + 3.0;
constexpr double kExtremeMarker = 6.0;
constexpr double kExtremeOffset = kExtremeMarker + 3.0;

int cornerCount(int nNodes)
{
    return nNodes == 4 || nNodes == 8 ? 4 : 3;
}

// Drawing position of a node: deformed by the options' factor if asked.
WorldPoint position(const ConNode& node, const PlotOptions& options)
{
    if (options.deformed)
        return WorldPoint{node.x + options.factor * node.ux, node.y + options.factor * node.uy};
    return WorldPoint{node.x, node.y};
}

// Whether the band polygons of an element with these node positions would
// all be dropped by the canvas as beyond the paintable pixels: each lies
// within the box of the positions, as its points are nodes and points
// between two of them. Non-finite positions are left to the canvas.
bool bandsBeyondPaintable(const PlotCanvas& canvas, int count, const double* x, const double* y)
{
    double left = x[0], right = x[0], bottom = y[0], top = y[0];
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
            return false;
        left = std::min(left, x[i]);
        right = std::max(right, x[i]);
        bottom = std::min(bottom, y[i]);
        top = std::max(top, y[i]);
    }
    return canvas.boundsBeyondPaintable(left, right, bottom, top);
}

// Fills one band polygon in the band's colour; user is the canvas.
void FillBandPolygon(void* user, const int& count, const double* x, const double* y, const int& band)
{
    PlotCanvas& canvas = *static_cast<PlotCanvas*>(user);
    canvas.setFillColour(bandColour(band));
    canvas.fillPolygon(count, x, y);
}

// The world box that the canvas's paintable pixels show; empty without a
// device.
inspect::Box paintableWorldBox(const PlotCanvas& canvas)
{
    inspect::Box box;
    if (!canvas.onDevice())
        return box;
    const QRect r = canvas.paintableRect();
    for (const QPoint& corner : {r.topLeft(), r.bottomRight() + QPoint(1, 1)}) {
        const WorldPoint w = canvas.worldAt(QPointF(corner));
        box.add(inspect::Point{w.x, w.y});
    }
    return box;
}

} // namespace

void setUpContourView(WorldView& view, const ContourData& data)
{
    const ModelExtent extent = modelExtent(data);
    view.setCenter(WorldPoint{0.0, 0.0});
    view.setModelExtents(extent.centreX, extent.centreY, extent.width, extent.height);
}

void settleOptions(PlotOptions& options, const WorldView& view, const std::function<double(double)>& automatic)
{
    if (!options.factorKnown) {
        const double width = view.deviceRect().width(), height = view.deviceRect().height();
        const double aspect = width != 0.0 && height != 0.0 ? std::fabs(width / height) : 1.0;
        options.defaultFactor = automatic(aspect);
        if (!options.factorGiven)
            options.factor = options.defaultFactor;
        options.factorKnown = true;
    }
    if (options.component == -1)
        options.showMesh = true;
}

void ContourPainter::paint(const ContourData& data, const PlotOptions& options, PlotCanvas& canvas)
{
    labels_.clear();
    pinned_.clear();
    if (data.isEmpty())
        return;
    if (options.component != -1)
        paintBands(data, options, canvas);
    if (options.meshShown())
        paintMesh(data, options, canvas);
    if (options.showExtremes)
        paintExtremes(data, options, canvas);
    if (!options.probes.empty())
        paintProbes(data, options, canvas);
    paintLabels(canvas);
}

void ContourPainter::paintProbes(const ContourData& data, const PlotOptions& options, PlotCanvas& canvas)
{
    // A pin is a material point (undeformed coordinates), drawn where the
    // shape as drawn has it.
    const MeshOutline& outline = outlineFor(data);
    const inspect::ElementLocator& material = outline.locator(0.0);
    const double factor = options.deformed ? options.factor : 0.0;

    double px = 0.0, py = 0.0;
    canvas.pixelsPerWorldUnit(px, py);
    if (px <= 0.0 || py <= 0.0) {
        const ModelExtent extent = modelExtent(data);
        px = py = 500.0 / std::max(extent.width, extent.height);
    }
    const double r = kProbeRadius;
    const int nc = data.nComponents();
    std::vector<double> values(std::size_t(nc), 0.0);
    for (const ProbePin& pin : options.probes) {
        const inspect::Hit hit = material.find(inspect::Point{pin.x, pin.y});
        WorldPoint at{pin.x, pin.y};
        if (hit.found()) {
            const inspect::Point drawn = inspect::pointAt(outline.mesh(), hit, factor);
            at = WorldPoint{drawn.x, drawn.y};
        }
        canvas.circle(at, r);
        canvas.moveTo(WorldPoint{at.x - 2 * r / px, at.y - 2 * r / py});
        canvas.lineTo(WorldPoint{at.x + 2 * r / px, at.y + 2 * r / py});
        canvas.moveTo(WorldPoint{at.x - 2 * r / px, at.y + 2 * r / py});
        canvas.lineTo(WorldPoint{at.x + 2 * r / px, at.y - 2 * r / py});

        QString label = QStringLiteral("outside the model");
        if (hit.found()) {
            for (int c = 0; c < nc; ++c)
                values[std::size_t(c)] = valueAt(data, hit, c);
            label = QString::fromStdString(inspect::probeLabel(data.componentNames, values));
        }
        // One line under the other, beside the marker below on its right
        // where there is room (paintLabels).
        pinned_.push_back(Pinned{label.split(QLatin1Char('\n')), at,
                                 WorldPoint{at.x + kProbeOffset / px, at.y - kProbeOffset / py}, kProbeOffset,
                                 kProbeMarker, inspect::LabelCorner::RightBelow});
    }
}

void ContourPainter::paintExtremes(const ContourData& data, const PlotOptions& options, PlotCanvas& canvas)
{
    const int component = options.component;
    if (!data.hasComponent(component))
        return;
    // The document's rows of the component when there is a document.
    const double* rows = nullptr;
    if (outline_ != nullptr) {
        rows = outline_->componentRows(data, component).values.data();
    } else {
        const int nc = data.nComponents();
        gathered_.clear();
        for (const ConElement& element : data.elements)
            for (int k = 0; k < element.nNodes; ++k)
                gathered_.push_back(element.value(k, component, nc));
        rows = gathered_.data();
    }
    const inspect::Extremes extremes = inspect::findExtremes(outlineFor(data).mesh(), inspect::Field{rows, 1});
    if (!extremes.found)
        return;

    // Sizes in pixels, so that the markers read alike at every zoom.
    double px = 0.0, py = 0.0;
    canvas.pixelsPerWorldUnit(px, py);
    if (px <= 0.0 || py <= 0.0) {
        const ModelExtent extent = modelExtent(data);
        px = py = 500.0 / std::max(extent.width, extent.height);
    }
    const double rx = kExtremeMarker / px, ry = kExtremeMarker / py;
    for (const auto& [extreme, name] : {std::pair{extremes.min, "MIN"}, std::pair{extremes.max, "MAX"}}) {
        const WorldPoint at = position(data.nodes[std::size_t(extreme.node)], options);
        canvas.circle(at, kExtremeMarker);
        canvas.moveTo(WorldPoint{at.x - rx, at.y});
        canvas.lineTo(WorldPoint{at.x + rx, at.y});
        canvas.moveTo(WorldPoint{at.x, at.y - ry});
        canvas.lineTo(WorldPoint{at.x, at.y + ry});
        const QString text = QStringLiteral("%1 = %2").arg(
            QLatin1String(name), QString::fromStdString(inspect::formatProbeValue(extreme.value)));
        // Beside the marker above on its right where there is room.
        pinned_.push_back(Pinned{QStringList{text}, at,
                                 WorldPoint{at.x + kExtremeOffset / px, at.y + kExtremeOffset / py},
                                 kExtremeOffset, kExtremeMarker, inspect::LabelCorner::RightAbove});
    }
}

const MeshOutline& ContourPainter::outlineFor(const ContourData& data)
{
    if (outline_ != nullptr)
        return *outline_;
    if (!ownOutline_ || ownOutlineFor_ != &data || ownOutline_->mesh().elementCount() != data.elements.size() ||
        ownOutline_->mesh().nodeCount() != data.nodes.size()) {
        ownOutline_ = std::make_unique<MeshOutline>(data);
        ownOutlineFor_ = &data;
    }
    return *ownOutline_;
}

void ContourPainter::paintMesh(const ContourData& data, const PlotOptions& options, PlotCanvas& canvas)
{
    meshHidden_ = false;
    const bool onDevice = canvas.onDevice();

    // Whether the outlines can be read at this zoom, on the shape as drawn:
    // one decision for the whole view.
    if (onDevice && !options.meshAlways) {
        double px = 0.0, py = 0.0;
        canvas.pixelsPerWorldUnit(px, py);
        boxes_.resize(data.elements.size());
        for (std::size_t e = 0; e < data.elements.size(); ++e) {
            const ConElement& element = data.elements[e];
            inspect::Box box;
            for (int j = 0; j < element.nNodes; ++j) {
                const WorldPoint p = position(data.nodes[std::size_t(element.nodeIndex[j])], options);
                box.add(inspect::Point{p.x, p.y});
            }
            boxes_[e] = box;
        }
        meshHidden_ = inspect::readableMesh(boxes_, px, py, paintableWorldBox(canvas)).hidden();
    }

    const bool labelled = options.elementNumbers || options.nodeNumbers;
    const bool boxed = boxes_.size() == data.elements.size() && onDevice && !options.meshAlways;
    for (std::size_t e = 0; e < data.elements.size(); ++e) {
        const ConElement& element = data.elements[e];
        const int corners = cornerCount(element.nNodes);
        // An outline whose box lies beyond the paintable pixels would be
        // dropped line by line.
        const bool outlined = !meshHidden_
                              && !(boxed && canvas.boundsBeyondPaintable(boxes_[e].xmin, boxes_[e].xmax,
                                                                         boxes_[e].ymin, boxes_[e].ymax));
        if (!outlined && !labelled)
            continue;
        if (outlined)
            canvas.moveTo(position(data.nodes[std::size_t(element.nodeIndex[0])], options));
        double sx = 0.0, sy = 0.0;
        for (int i = 1; i <= corners; ++i) {
            const WorldPoint p = position(data.nodes[std::size_t(element.nodeIndex[i % corners])], options);
            if (outlined)
                canvas.lineTo(p);
            sx += p.x;
            sy += p.y;
        }
        if (options.elementNumbers)
            labels_.push_back(Label{QString::number(e + 1), WorldPoint{sx / corners, sy / corners}});
        if (options.nodeNumbers) {
            for (int j = 0; j < element.nNodes; ++j) {
                const int index = element.nodeIndex[j];
                labels_.push_back(Label{QString::number(index + 1), position(data.nodes[std::size_t(index)], options)});
            }
        }
    }

    if (meshHidden_) {
        // The model keeps its shape when its elements' outlines are left out.
        for (const inspect::BoundaryEdge& edge : outlineFor(data).boundary()) {
            canvas.moveTo(position(data.nodes[std::size_t(edge.nodes[0])], options));
            for (int k = 1; k < edge.count; ++k)
                canvas.lineTo(position(data.nodes[std::size_t(edge.nodes[k])], options));
        }
    }
}

// Pixels kept clear on each side of a number: numbers drawn are at least
// twice this far apart, so neighbouring numbers read as separate numbers.
constexpr int kLabelGapX = 3;
constexpr int kLabelGapY = 1;

namespace {

// The device pixel of a world point, rounded to the nearest.
QPoint deviceOf(const PlotCanvas& canvas, const WorldPoint& w)
{
    const QPointF d = canvas.deviceAt(w);
    return QPoint(int(std::lround(d.x())), int(std::lround(d.y())));
}

inspect::LabelRect labelRect(const QRect& r)
{
    return inspect::LabelRect{double(r.left()), double(r.top()), double(r.right() + 1), double(r.bottom() + 1)};
}

} // namespace

// All labels at once (inspect::placeLabels): the probes' and extremes'
// boxes beside their points or moved, with a leader line, where they would
// overlap each other, the markers or the picture's edge; then the numbers
// in the order collected, each drawn only where it overlaps nothing drawn
// before it (a node listed by several elements is numbered once).
void ContourPainter::paintLabels(PlotCanvas& canvas)
{
    if (labels_.empty() && pinned_.empty())
        return;
    if (!canvas.onDevice()) { // nothing to measure: each label at its point, or beside it
        canvas.setTextAlign(PlotCanvas::HAlign::Centre, PlotCanvas::VAlign::Centre);
        for (const Label& label : labels_)
            canvas.text(label.text, label.at);
        canvas.setTextAlign(PlotCanvas::HAlign::Left, PlotCanvas::VAlign::Top);
        for (const Pinned& label : pinned_)
            for (const QString& line : label.lines)
                canvas.text(line, label.beside);
        return;
    }

    const inspect::LabelRect frame = labelRect(canvas.paintableRect());
    canvas.setTextAlign(PlotCanvas::HAlign::Centre, PlotCanvas::VAlign::Centre);
    labelRects_.resize(labels_.size());
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const QRect r = canvas.textRect(labels_[i].text, labels_[i].at);
        if (r.isEmpty())
            labelRects_[i] = inspect::LabelRect{0.0, 0.0, -1.0, -1.0}; // not drawn
        else // with a margin, so that two numbers drawn never run together into one
            labelRects_[i] = inspect::LabelRect{double(r.left() - kLabelGapX), double(r.top() - kLabelGapY),
                                                double(r.right() + 1 + kLabelGapX),
                                                double(r.bottom() + 1 + kLabelGapY)};
    }

    // The pinned boxes: as wide as the widest line, as high as the lines.
    canvas.setTextAlign(PlotCanvas::HAlign::Left, PlotCanvas::VAlign::Top);
    std::vector<inspect::PinnedLabel> pinned;
    std::vector<inspect::LabelRect> markers;
    std::vector<std::vector<int>> lineHeights;
    for (const Pinned& label : pinned_) {
        const QPoint at = deviceOf(canvas, label.at);
        inspect::PinnedLabel box;
        box.anchor = inspect::Point{double(at.x()), double(at.y())};
        box.offset = label.offset;
        box.preferred = label.preferred;
        std::vector<int> heights;
        for (const QString& line : label.lines) {
            const QRect cell = canvas.textRect(line, label.at);
            box.width = std::max(box.width, double(cell.width()));
            heights.push_back(cell.height());
            box.height += cell.height();
        }
        lineHeights.push_back(std::move(heights));
        pinned.push_back(box);
        markers.push_back(inspect::LabelRect{at.x() - label.marker, at.y() - label.marker, at.x() + label.marker + 1.0,
                                             at.y() + label.marker + 1.0});
    }

    const inspect::LabelLayout layout = inspect::placeLabels(pinned, labelRects_, frame, markers);

    canvas.setTextAlign(PlotCanvas::HAlign::Centre, PlotCanvas::VAlign::Centre);
    for (std::size_t i = 0; i < labels_.size(); ++i)
        if (layout.numbers[i])
            canvas.text(labels_[i].text, labels_[i].at);

    canvas.setTextAlign(PlotCanvas::HAlign::Left, PlotCanvas::VAlign::Top);
    for (std::size_t i = 0; i < pinned_.size(); ++i) {
        if (!layout.pinned[i].drawn)
            continue;
        const inspect::LabelRect& r = layout.pinned[i].rect;
        if (layout.pinned[i].leader) {
            const inspect::Point end = inspect::leaderEnd(r, pinned[i].anchor);
            canvas.moveTo(pinned_[i].at);
            canvas.lineTo(canvas.worldAt(QPointF(end.x, end.y)));
        }
        int top = int(std::lround(r.top));
        for (qsizetype k = 0; k < pinned_[i].lines.size(); ++k) {
            canvas.text(pinned_[i].lines[k], canvas.worldAt(QPointF(r.left, top)));
            top += lineHeights[i][std::size_t(k)];
        }
    }
}

// Levels: the upper bounds of the bands, level[i] = (i + 1) step + min with
// step = (max - min) / nLevels, so the last one is max.
void ContourPainter::paintBands(const ContourData& data, const PlotOptions& options, PlotCanvas& canvas)
{
    const int component = options.component;
    const int nLevels = options.nLevels;
    // The document's rows of the component when there is a document.
    const MeshOutline::ComponentRows* rows =
        outline_ != nullptr && data.hasComponent(component) ? &outline_->componentRows(data, component) : nullptr;
    const std::optional<ValueRange> range = rows != nullptr ? rows->range : valueRange(data, component);
    if (!range || nLevels < 1)
        return;
    levels_.resize(std::size_t(nLevels) + 1);
    const double step = (range->max - range->min) / nLevels;
    for (int i = 0; i < nLevels; ++i)
        levels_[std::size_t(i)] = (i + 1) * step + range->min;

    // Merged, on a device, with the document's rows: the bands' outlines,
    // made once for the shape, component and levels, filled a band at a time.
    // Not where the outlines reach beyond the device coordinates that the
    // view holds points to: a ring with points moved to that limit would
    // change shape, where each element's pieces (all dropped but those in
    // view) do not.
    if (mergedBands_ && canvas.onDevice() && rows != nullptr) {
        const BandOutlines& outlines =
            outline_->bandOutlines(data, component, levels_.data(), nLevels, options.deformed, options.factor);
        if (canvas.mapsWithinDeviceLimit(outlines.left, outlines.right, outlines.bottom, outlines.top)) {
            for (int k = 0; k < nLevels && std::size_t(k) < outlines.bands.size(); ++k) {
                canvas.setFillColour(bandColour(k));
                canvas.fillRings(outlines.bands[std::size_t(k)]);
            }
            paintElementBands(data, options, rows, &outlines.looseElements, canvas);
            return;
        }
    }
    paintElementBands(data, options, rows, nullptr, canvas);
}

// Each element's band pieces (of the listed elements only, when there is a
// list), filled one by one.
void ContourPainter::paintElementBands(const ContourData& data, const PlotOptions& options,
                                       const MeshOutline::ComponentRows* rows, const std::vector<int>* only,
                                       PlotCanvas& canvas)
{
    const int component = options.component;
    const int nLevels = options.nLevels;
    const int nc = data.nComponents();
    double x[ConElement::kMaxNodes], y[ConElement::kMaxNodes], values[ConElement::kMaxNodes];
    std::size_t firstRow = 0;
    std::size_t next = 0; // in only
    for (const ConElement& element : data.elements) {
        const std::size_t row = firstRow;
        firstRow += std::size_t(element.nNodes);
        const int index = int(&element - data.elements.data());
        if (only != nullptr) {
            if (next == only->size())
                break;
            if ((*only)[next] != index)
                continue;
            ++next;
        }
        const int* walk = elementBoundaryWalk(element.nNodes);
        if (!walk)
            continue;
        for (int j = 0; j < element.nNodes; ++j) {
            const WorldPoint p = position(data.nodes[std::size_t(element.nodeIndex[j])], options);
            x[j] = p.x;
            y[j] = p.y;
        }
        if (bandsBeyondPaintable(canvas, element.nNodes, x, y))
            continue;
        for (int j = 0; j < element.nNodes; ++j)
            values[j] = rows != nullptr ? rows->values[row + std::size_t(j)] : element.value(j, component, nc);
        bander_.ContourPolygon(element.nNodes, walk, x, y, values, nLevels, levels_.data(), FillBandPolygon,
                               &canvas);
    }
}
