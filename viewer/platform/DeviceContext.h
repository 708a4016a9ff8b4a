#pragma once

#include "DrawingTools.h"
#include "ImageRasterizer.h"
#include "LogicalGeometry.h"

#include <QFont>
#include <QPainter>
#include <QRect>
#include <QRegion>

#include <optional>
#include <vector>

class QPaintDevice;

// A drawing surface in the low-English mapping mode (0.01 inch per logical
// unit, y up, origin at the top-left of the surface) over a QPainter on a
// screen image, a widget, a QImage or a printer page.
//
// Every coordinate is converted to device pixels here with the rounding of
// LowEnglishMapping, and the painter draws without antialiasing, so pictures
// are crisp and identical from run to run. The context owns its painter: it
// begins on construction and ends on destruction.
//
// On a 32-bit image, solid one-pixel lines and filled polygons are written
// straight into the image's memory (ImageRasterizer) with the pixels the
// painter would give them; inverted drawing, other pens, text and arcs go
// through the painter, in the order in which they are asked for. Selected
// objects reach the painter only when a painter call needs them.
class DeviceContext {
public:
    enum class Kind { Display, Printer };

    explicit DeviceContext(QPaintDevice& device, Kind kind = Kind::Display);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    bool IsActive() const;       // false when the device could not be painted on
    bool IsPrinting() const { return kind_ == Kind::Printer; }

    // Capabilities: drawable size in device pixels and pixels per inch.
    int HorizontalResolution() const;
    int VerticalResolution() const;
    int PixelsPerInchX() const { return dpiX_; }
    int PixelsPerInchY() const { return dpiY_; }

    LogicalPoint DeviceToLogical(int x, int y) const;
    LogicalPoint DeviceToLogical(const QPoint& p) const { return DeviceToLogical(p.x(), p.y()); }
    QPoint LogicalToDevice(const LogicalPoint& p) const;
    QPoint LogicalToDevice(int x, int y) const { return LogicalToDevice(LogicalPoint{x, y}); }

    // Lines with the selected pen. Along its major axis a line covers the
    // pixels from its lower end up to, not including, its higher end.
    void MoveTo(const LogicalPoint& p);
    void LineTo(const LogicalPoint& p);
    LogicalPoint CurrentPosition() const { return current_; }

    // Fills with the selected brush and draws no outline.
    void FillPolygon(const LogicalPoint* points, int count);

    // Arc of the ellipse in `bounds`, counter-clockwise from the ray towards
    // `start` to the ray towards `end`; equal rays give the full ellipse.
    void Arc(const LogicalRect& bounds, const LogicalPoint& start, const LogicalPoint& end);

    // Text at p with the selected font, text colour and alignment, on an
    // opaque background.
    void TextOut(const LogicalPoint& p, const QString& text);
    // The cell (device pixels) that TextOut fills for the text at p with the
    // current font and alignment; empty for an empty text.
    QRect TextRect(const LogicalPoint& p, const QString& text) const;
    void SetTextAlign(TextHAlign h, TextVAlign v);
    TextHAlign HorizontalTextAlign() const { return hAlign_; }
    TextVAlign VerticalTextAlign() const { return vAlign_; }
    QRgb SetTextColour(QRgb colour);           // returns the previous colour
    QRgb TextColour() const { return textColour_; }
    QRgb BackgroundColour() const { return background_; }

    DrawPen SelectPen(const DrawPen& pen);     // each returns the previous object
    DrawBrush SelectBrush(const DrawBrush& brush);
    DrawFont SelectFont(const DrawFont& font);
    // The Qt font that SelectFont makes of a description on a device of the
    // resolution (dots per inch, vertical).
    static QFont QtFont(const DrawFont& font, int dotsPerInchY);
    const DrawPen& Pen() const { return pen_; }
    const DrawBrush& Brush() const { return brush_; }
    const DrawFont& Font() const { return font_; }
    QString FontFamilyInUse() const;           // the face actually resolved for Font()

    // Inverting mode: lines and fills invert the pixels they cover instead
    // of painting the pen or brush colour; drawing the same shape twice
    // restores the picture. Returns the previous mode.
    bool SetInvertMode(bool invert);
    bool InvertMode() const { return invert_; }

    // Limits drawing to a region of the surface, in device pixels.
    void SetClipRect(const QRect& deviceRect);
    void SetClipRegion(const QRegion& deviceRegion);
    // Bounds of the pixels that may be painted: the surface narrowed by the
    // clip's bounding rectangle (device pixels).
    QRect PaintableRect() const { return paintable_; }
    void FillDeviceRect(const QRect& deviceRect, QRgb colour);

    // Whether lines and fills may be written into the image's memory; off,
    // everything goes through the painter. Returns the previous setting.
    bool SetDirectRaster(bool enabled);
    bool DirectRaster() const { return directRaster_; }
    // True when the device is such an image and direct raster is on.
    bool DrawsInMemory() const { return raster_.has_value() && directRaster_; }

private:
    bool linesInMemory() const;
    bool fillsInMemory() const;
    void preparePainterLines();
    void preparePainterFill();
    void applyPen();
    void applyBrush();
    void applyCompositionMode();
    // False when a shape with these device bounds (edges included) cannot
    // touch a pixel that may be painted, so it can be skipped.
    bool mayTouch(int left, int top, int right, int bottom) const;

    QPaintDevice& device_;
    QPainter painter_;
    Kind kind_;
    int dpiX_;
    int dpiY_;
    LogicalPoint current_;
    QPoint currentDevice_;
    DrawPen pen_;
    DrawBrush brush_;
    DrawFont font_;
    QFont qfont_;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    QRgb textColour_ = qRgb(0, 0, 0);
    QRgb background_ = qRgb(255, 255, 255);
    bool invert_ = false;
    QRect paintable_;            // surface, narrowed by the clip
    std::vector<QPoint> devicePoints_;
    std::optional<ImageRasterizer> raster_;   // only on a 32-bit image
    bool directRaster_ = true;
    // The painter's pen and brush lag behind the selected ones until a
    // painter call needs them; fills run with no pen.
    bool painterPenStale_ = false;
    bool painterBrushStale_ = false;
    bool painterNoPen_ = false;
};
