#pragma once

#include "CGraWorldPlotter.h"
#include "DrawingTools.h"

#include <QRect>
#include <QRgb>
#include <QString>

#include <array>
#include <vector>

// The plotting surface bound to a DeviceContext: a 256-entry palette, the
// pen, brush and label font, text alignment and the drawing primitives.
//
// Pen, brush and font are re-created only when a colour index or the line
// style changes and at BeginPlot. Polygons are converted into the
// plotter's own point buffer, which grows to the largest polygon seen and
// is reused, so drawing thousands of band polygons allocates nothing once
// it has grown.
//
// Lines and polygons whose world bounds lie wholly outside the world box
// that the device context's paintable pixels (with a margin) stand for are
// dropped before any conversion: as the world-to-device mapping is monotone
// per axis, the device would skip them too. A dropped line still moves the
// current point; the device context's own current point catches up when
// the next line is drawn.
class CGraDCPlotter : public CGraWorldPlotter {
public:
    static constexpr int paletteSize = 256;

    // Horizontal alignment codes (bit 0x10 right, 4 or no 8 left, 8 centre)
    // and vertical ones (1 top, 2 baseline, 8 centred on the point: the
    // middle of the capitals' and digits' height there).
    enum AlignCode { AlignTop = 1, AlignBaseline = 2, AlignLeft = 4, AlignCentre = 8, AlignRight = 0x10 };

    explicit CGraDCPlotter(bool fitted);
    ~CGraDCPlotter() override;
    CGraDCPlotter(const CGraDCPlotter&) = delete;
    CGraDCPlotter& operator=(const CGraDCPlotter&) = delete;

    DeviceContext* AttachDC(DeviceContext* dc) override;
    // Maps the rectangle of the context's device (pixels) onto the viewport,
    // and onto the drawing area too if asked, then attaches the context.
    void AttachToRect(DeviceContext& dc, const QRect& deviceRect, bool drawArea);
    DeviceContext* GetAttachedDC() const override { return dc_; }
    void BeginPlot() override;
    void MoveTo(const WorldPoint& p) override;
    void LineTo(const WorldPoint& p) override;
    void Marker(const WorldPoint& p) override;
    void FillPolygon(const CGraPointList& points) override;
    void UpdatePen() override;
    void UpdateBrush() override;
    void UpdateFont() override;
    void UpdateTransform() override;

    virtual void TextAt(const QString& text, const WorldPoint& p);
    // The device pixels that TextAt would cover; empty without a context.
    QRect TextRectAt(const QString& text, const WorldPoint& p) const;
    // Device pixels per world unit along x and y at the current view; 0
    // without a context.
    void PixelsPerWorldUnit(double& px, double& py) const;
    virtual void FillPolygonXY(int count, const double* xs, const double* ys);
    // True when lines and polygons within these world bounds are dropped, as
    // nothing of them can reach a paintable pixel: a caller may skip the work
    // of making them. False without a context or with a NaN bound.
    bool BoundsBeyondPaintable(double left, double right, double bottom, double top);
    virtual void Circle(const WorldPoint& centre, const WorldPoint& onCircle);
    virtual int SetColor(int index, double red, double green, double blue);  // fractions 0 ... 1; returns index
    virtual void SetFillEntry(int fillIndex, double red, double green, double blue);
    virtual void SetLabelAlign(int horizontal, int vertical);
    virtual void RubberBand(const LogicalRect* newRect, const LogicalRect* oldRect);
    virtual void RubberLine(const LogicalSegment* newLine, const LogicalSegment* oldLine);
    virtual void ApplyTextAlign();

    QRgb PaletteEntry(int index) const;
    const DrawPen& CurrentPen() const { return pen_; }
    const DrawBrush& CurrentBrush() const { return brush_; }

    // The face of the labels, chosen once from the installed fonts so that
    // pictures do not depend on which others a machine has: "Lucida Console"
    // when installed, else "DejaVu Sans Mono", else empty (the system's
    // fixed-pitch face).
    static QString labelFaceName();
    // The label font on a device of the resolution: an eighth of an inch high.
    static DrawFont labelFont(int dotsPerInch);

private:
    struct WorldBox {
        double left, right, bottom, top;
    };

    LogicalPoint* bufferOfSize(int count);
    void polygonFromBuffer(int count);
    void outline(const LogicalPoint* corners, int count);
    // True when nothing with these world bounds can reach a paintable pixel.
    bool beyondPaintable(const WorldBox& bounds);
    void findPaintableBox();

    DeviceContext* dc_ = nullptr;
    std::vector<LogicalPoint> polygon_;   // the polygon being drawn
    DrawPen pen_;
    DrawBrush brush_;
    std::array<QRgb, paletteSize> palette_{};
    int hAlignCode_ = AlignLeft;
    int vAlignCode_ = AlignTop;
    WorldBox paintableBox_{};
    QRect paintableBoxFor_;          // the device's paintable pixels it was made for
    bool paintableBoxCurrent_ = false;
    bool cullingPossible_ = false;   // false while the transform has no inverse
    bool dcPointBehind_ = false;     // a dropped line left the device's current point behind
};
