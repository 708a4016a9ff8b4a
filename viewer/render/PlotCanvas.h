#pragma once
// The painters' drawing surface: world coordinates drawn on a QPainter
// through a WorldView's world-to-device map.
//
// The painter draws in device pixels without antialiasing: a pixel belongs
// to a filled polygon when its centre lies inside, so bands that share an
// edge tile the plane with neither a seam nor an overlap at any zoom, and
// pictures are the same from run to run. Lines are one device pixel wide
// whatever the resolution; labels are in the label font, an eighth of an
// inch high, on an opaque white cell.
//
// Lines and polygons whose world bounds lie wholly outside the world box of
// the paintable pixels (the view's rectangle narrowed by the painter's
// clip, with a margin) are dropped before any conversion.
//
// Polygons of one colour drawn one after the other go to the painter
// together, a few at a time, as one polygon: each ring turned the same way
// round and filled by the nonzero winding rule, the rings joined by a path
// that runs out and back along the same segments and so encloses nothing.
// The pixels are those of the rings drawn one by one (the union: one colour
// over itself), for a fraction of the painter's work per polygon.
//
// A canvas without a painter draws and measures nothing: it is the base of
// test doubles that record what the painters draw.

#include "BandOutlines.h"
#include "WorldPoint.h"
#include "WorldView.h"

#include <QFont>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QString>

#include <vector>

class QPainter;

class PlotCanvas {
public:
    // Horizontal alignment of a label on its point, and vertical: its top,
    // its baseline, or the middle of the capitals' and digits' height.
    enum class HAlign { Left, Centre, Right };
    enum class VAlign { Top, Baseline, Centre };

    explicit PlotCanvas(const WorldView& view);
    // The painter works in the view's device coordinates, on a device of
    // dotsPerInch (the label font's size).
    PlotCanvas(QPainter& painter, const WorldView& view, int dotsPerInch);
    virtual ~PlotCanvas();
    PlotCanvas(const PlotCanvas&) = delete;
    PlotCanvas& operator=(const PlotCanvas&) = delete;

    bool onDevice() const { return painter_ != nullptr; }
    const WorldView& view() const { return view_; }
    int dotsPerInch() const { return dpi_; }

    QPointF deviceAt(const WorldPoint& w) const { return view_.deviceAt(w); }
    WorldPoint worldAt(const QPointF& d) const { return view_.worldAt(d); }
    // The device pixels that may be painted; empty without a painter.
    QRect paintableRect() const { return paintable_; }
    // Device pixels per world unit along x and y; 0 without a painter.
    void pixelsPerWorldUnit(double& px, double& py) const;
    // True when nothing within these world bounds can reach a paintable
    // pixel, so a caller may skip making it. False without a painter or with
    // a NaN bound.
    bool boundsBeyondPaintable(double left, double right, double bottom, double top) const;

    void setFillColour(QRgb colour) { fill_ = colour; }
    QRgb fillColour() const { return fill_; }

    // Lines in black.
    virtual void moveTo(const WorldPoint& p);
    virtual void lineTo(const WorldPoint& p);
    // A polygon filled with the fill colour, without outline.
    virtual void fillPolygon(int count, const double* xs, const double* ys);
    // A region of rings filled with the fill colour by the nonzero rule,
    // the rings whose box lies beyond the paintable pixels left out. On a
    // device only: a canvas without a painter draws nothing.
    void fillRings(const BandRegion& region);
    // Whether the view maps these world bounds within the device limit
    // (WorldView::kDeviceLimit) without holding any point to it. False
    // without a painter or with a non-finite bound.
    bool mapsWithinDeviceLimit(double left, double right, double bottom, double top) const;
    // A circle of the radius in device pixels.
    virtual void circle(const WorldPoint& centre, double radiusPixels);

    void setTextAlign(HAlign h, VAlign v);
    virtual void text(const QString& text, const WorldPoint& at);
    // The device pixels that text() would cover; empty without a painter.
    QRect textRect(const QString& text, const WorldPoint& at) const;

    // The face of the labels, chosen once from the installed fonts so that
    // pictures do not depend on which others a machine has: "Lucida Console"
    // when installed, else "DejaVu Sans Mono", else empty (the system's
    // fixed-pitch face).
    static QString labelFaceName();
    // The label font on a device of the resolution: an eighth of an inch high.
    static QFont labelFont(int dotsPerInch);

private:
    struct WorldBox {
        double left, right, bottom, top;
    };
    enum class Mode { None, Lines, Fills };

    void use(Mode mode);
    // Draws the polygons gathered so far.
    void flush();

    const WorldView& view_;
    QPainter* painter_ = nullptr;
    int dpi_ = 96;
    QRect paintable_;
    WorldBox box_{0.0, 0.0, 0.0, 0.0};
    bool culling_ = false;
    WorldPoint current_;
    QRgb fill_ = qRgb(255, 255, 255);
    QRgb brush_ = 0;
    Mode mode_ = Mode::None;
    HAlign hAlign_ = HAlign::Left;
    VAlign vAlign_ = VAlign::Top;
    QFont font_;
    std::vector<QPointF> points_;
    std::vector<QPointF> batch_;     // rings of one colour, each closed on its first point
    std::vector<QPointF> anchors_;   // the first point of each ring in batch_
    QRgb batchColour_ = 0;
};
