/*
 * Maps drawing calls given in low-English logical units onto a QPainter or, for one-pixel solid
 * lines and fills on a 32-bit image, onto an ImageRasterizer that writes the image's memory
 * itself. The constructor reads the device's resolution, begins the painter and sets up the
 * rasterizer when the device allows it. Each drawing call converts its points with
 * LogicalToDevice, drops shapes that cannot reach the paintable rectangle, then takes the memory
 * path or the painter. Pen, brush and composition reach the painter lazily through the stale
 * flags, and clip changes go to both painter and rasterizer so both paths hide the same pixels.
 */
#include "DeviceContext.h"

#include "LowEnglishMapping.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPen>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>

namespace {

// Solid leaves the switch and takes the return after it, as does any value outside the enum.
Qt::PenStyle qtStyle(PenStyle style)
{
    switch (style) {
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::None: return Qt::NoPen;
    case PenStyle::Solid: break;
    }
    return Qt::SolidLine;
}

// Angle of the ray from the centre towards p, in sixteenths of a degree,
// counter-clockwise from the positive x axis (logical y points up).
int rayAngle16(double cx, double cy, const LogicalPoint& p)
{
    constexpr double degreesPerRadian = 57.29577951308232;
    // Measured in the logical frame, where y points up, so the angle runs counter-clockwise on
    // screen as drawArc expects; a point straight above the centre gives 90 degrees, 1440
    // sixteenths.
    const double degrees = std::atan2(p.y - cy, p.x - cx) * degreesPerRadian;
    return static_cast<int>(std::lround(degrees * 16.0));
}

// v * dpi / unitsPerInch rounded as lowenglish::mulDivRounded rounds it
// (nearest, halves away from zero), with a divisor that the compiler knows:
// this runs for every point drawn.
int scaleToDevice(std::int64_t v, int dpi)
{
    constexpr std::int64_t units = lowenglish::unitsPerInch;
    const std::int64_t product = v * dpi;
    // For example, with units = 100 and dpi = 96, v = 150 gives 14400 and (14400 + 50) / 100 =
    // 144; with dpi = 50, v = -1 gives -50 and -((50 + 50) / 100) = -1, the half rounded away from
    // zero.
    const std::int64_t q = product >= 0 ? (product + units / 2) / units : -((-product + units / 2) / units);
    return static_cast<int>(q);
}

// The image whose memory the painter writes one uint32 per pixel, with no
// scaling between the painter's pixels and the image's; else none.
QImage* directImage(QPaintDevice& device)
{
    // The static_cast below is valid only because the device type was checked first.
    if (device.devType() != QInternal::Image)
        return nullptr;
    QImage& image = static_cast<QImage&>(device);
    const QImage::Format format = image.format();
    // Only these two formats hold one 32-bit word per pixel in the layout the rasterizer writes;
    // others go through the painter.
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    // With another device pixel ratio the painter's pixels and the image's differ.
    if (image.devicePixelRatio() != 1.0 || image.isNull())
        return nullptr;
    return &image;
}

} // namespace

DeviceContext::DeviceContext(QPaintDevice& device, Kind kind)
    : device_(device), kind_(kind), dpiX_(device.logicalDpiX()), dpiY_(device.logicalDpiY())
{
    // A device that reports no resolution gets 96 dpi, so coordinates are not all scaled to zero.
    if (dpiX_ <= 0)
        dpiX_ = 96;
    if (dpiY_ <= 0)
        dpiY_ = 96;
    // The whole surface until SetClipRegion narrows it.
    paintable_ = QRect(0, 0, device_.width(), device_.height());
    // The image's own buffer is taken before the painter begins, so that
    // both write the same memory even if the image was shared.
    QImage* image = directImage(device_);
    std::uint32_t* bits = image != nullptr ? reinterpret_cast<std::uint32_t*>(image->bits()) : nullptr;
    // When begin fails, raster_ stays empty and every drawing call returns early on the inactive
    // painter.
    if (painter_.begin(&device_)) {
        // Without antialiasing the painter's pixels match those the rasterizer writes.
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setRenderHint(QPainter::TextAntialiasing, false);
        // Pushed once here, so the stale flags can start false.
        applyPen();
        applyBrush();
        applyCompositionMode();
        // bytesPerLine / 4 turns the byte stride into pixels; it can exceed the width.
        if (bits != nullptr)
            raster_.emplace(bits, image->bytesPerLine() / 4, image->width(), image->height());
    }
}

DeviceContext::~DeviceContext()
{
    if (painter_.isActive())
        painter_.end();
}

bool DeviceContext::IsActive() const
{
    return painter_.isActive();
}

// The surface's width in pixels, not its resolution.
int DeviceContext::HorizontalResolution() const
{
    return device_.width();
}

int DeviceContext::VerticalResolution() const
{
    return device_.height();
}

LogicalPoint DeviceContext::DeviceToLogical(int x, int y) const
{
    return LogicalPoint{lowenglish::deviceToLogicalX(x, dpiX_), lowenglish::deviceToLogicalY(y, dpiY_)};
}

QPoint DeviceContext::LogicalToDevice(const LogicalPoint& p) const
{
    // y is negated because logical y points up and device y down from the top-left origin, so
    // points on the surface have logical y of zero or below.
    return QPoint(scaleToDevice(p.x, dpiX_), scaleToDevice(-static_cast<std::int64_t>(p.y), dpiY_));
}

void DeviceContext::MoveTo(const LogicalPoint& p)
{
    current_ = p;
    // Caching the device position lets LineTo convert only its end point.
    currentDevice_ = LogicalToDevice(p);
}

void DeviceContext::LineTo(const LogicalPoint& p)
{
    const QPoint from = currentDevice_;
    const QPoint to = LogicalToDevice(p);
    // The position advances even when nothing is drawn, so a chain of LineTo calls stays connected
    // through skipped segments.
    current_ = p;
    currentDevice_ = to;
    if (!painter_.isActive() || pen_.style == PenStyle::None || from == to)
        return;
    if (!mayTouch(std::min(from.x(), to.x()), std::min(from.y(), to.y()), std::max(from.x(), to.x()),
                  std::max(from.y(), to.y())))
        return;
    // This path leaves the painter's pen untouched; it is brought up to date only when a painter
    // line needs it.
    if (linesInMemory()) {
        raster_->Line(from, to, pen_.colour);
        return;
    }
    preparePainterLines();
    painter_.drawLine(from, to);
}

void DeviceContext::FillPolygon(const LogicalPoint* points, int count)
{
    if (!painter_.isActive() || count < 3)
        return;
    // The buffer is kept between calls so that each fill need not allocate.
    devicePoints_.resize(static_cast<std::size_t>(count));
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;
    for (int i = 0; i < count; ++i) {
        const QPoint d = LogicalToDevice(points[i]);
        devicePoints_[static_cast<std::size_t>(i)] = d;
        left = std::min(left, d.x());
        right = std::max(right, d.x());
        top = std::min(top, d.y());
        bottom = std::max(bottom, d.y());
    }
    if (!mayTouch(left, top, right, bottom))
        return;
    if (fillsInMemory()) {
        // The rasterizer's odd-even rule matches Qt::OddEvenFill below, so both paths give the
        // same pixels.
        raster_->FillPolygon(devicePoints_.data(), count, brush_.colour);
        return;
    }
    // Fills run with no pen, so neither path draws an outline.
    preparePainterFill();
    painter_.drawPolygon(devicePoints_.data(), count, Qt::OddEvenFill);
}

void DeviceContext::Arc(const LogicalRect& bounds, const LogicalPoint& start, const LogicalPoint& end)
{
    if (!painter_.isActive() || pen_.style == PenStyle::None)
        return;
    const QPoint a = LogicalToDevice(LogicalPoint{bounds.left, bounds.top});
    const QPoint b = LogicalToDevice(LogicalPoint{bounds.right, bounds.bottom});
    // normalized() accepts the corners in either order, as the y flip can put the logical top
    // below.
    const QRect box = QRect(a, b).normalized();
    if (box.width() <= 0 || box.height() <= 0)
        return;
    // The centre stays in logical units so that rayAngle16 measures in the y-up frame.
    const double cx = (bounds.left + bounds.right) / 2.0;
    const double cy = (bounds.top + bounds.bottom) / 2.0;
    const int from = rayAngle16(cx, cy, start);
    int span = rayAngle16(cx, cy, end) - from;
    // Equal rays give 0, raised to 5760, the full ellipse; a start at 1440 and an end at 0 give
    // -1440, raised to 4320, three quarters counter-clockwise.
    while (span <= 0)
        span += 360 * 16;
    preparePainterLines();
    painter_.drawArc(box, from, span);
}

// Needs no active painter: the metrics come from the font and the device.
QRect DeviceContext::TextRect(const LogicalPoint& p, const QString& text) const
{
    if (text.isEmpty())
        return QRect();
    const QFontMetrics metrics(qfont_, &device_);
    const QPoint at = LogicalToDevice(p);
    const int width = metrics.horizontalAdvance(text);
    int left = at.x();
    if (hAlign_ == TextHAlign::Centre)
        left -= width / 2;
    else if (hAlign_ == TextHAlign::Right)
        left -= width;
    int baseline = at.y();
    // Top puts the cell's top at p, Centre puts the baseline half the cap height below p, and
    // Baseline leaves p on the baseline.
    if (vAlign_ == TextVAlign::Top)
        baseline += metrics.ascent();
    else if (vAlign_ == TextVAlign::Centre)
        baseline += qRound(metrics.capHeight() / 2.0);
    // The cell spans the ascent above the baseline and the descent below it.
    return QRect(left, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent());
}

void DeviceContext::TextOut(const LogicalPoint& p, const QString& text)
{
    if (!painter_.isActive() || text.isEmpty())
        return;
    const QRect cell = TextRect(p, text);
    // The baseline is recovered from the cell so that alignment is worked out only in TextRect.
    const int baseline = cell.top() + QFontMetrics(qfont_, &device_).ascent();

    // save and restore put back the selected pen, so the painterPenStale_ and painterNoPen_ flags
    // stay true to the painter.
    painter_.save();
    painter_.fillRect(cell, QColor::fromRgb(background_));
    painter_.setPen(QColor::fromRgb(textColour_));
    painter_.drawText(QPoint(cell.left(), baseline), text);
    painter_.restore();
}

void DeviceContext::SetTextAlign(TextHAlign h, TextVAlign v)
{
    hAlign_ = h;
    vAlign_ = v;
}

QRgb DeviceContext::SetTextColour(QRgb colour)
{
    const QRgb previous = textColour_;
    textColour_ = colour;
    return previous;
}

DrawPen DeviceContext::SelectPen(const DrawPen& pen)
{
    const DrawPen previous = pen_;
    // Only a changed pen marks the painter stale, so selecting the same pen again costs nothing.
    if (!(pen == pen_)) {
        pen_ = pen;
        painterPenStale_ = true;
    }
    return previous;
}

DrawBrush DeviceContext::SelectBrush(const DrawBrush& brush)
{
    const DrawBrush previous = brush_;
    // Colour is the brush's only field, so comparing it is enough.
    if (brush.colour != brush_.colour) {
        brush_ = brush;
        painterBrushStale_ = true;
    }
    return previous;
}

DrawFont DeviceContext::SelectFont(const DrawFont& font)
{
    const DrawFont previous = font_;
    font_ = font;
    // Applied at once, unlike pen and brush, because TextRect measures with qfont_ even between
    // drawing calls.
    qfont_ = QtFont(font, dpiY_);
    if (painter_.isActive())
        painter_.setFont(qfont_);
    return previous;
}

QFont DeviceContext::QtFont(const DrawFont& font, int dotsPerInchY)
{
    QFont qfont;
    if (font.face.isEmpty()) {
        // No face named: the system's fixed-pitch face, whichever it is.
        qfont.setStyleHint(QFont::TypeWriter);
        qfont.setFamily(QStringLiteral("monospace"));
    } else {
        qfont.setFamily(font.face);
    }
    qfont.setFixedPitch(true);
    qfont.setWeight(QFont::Normal);
    qfont.setStyleStrategy(QFont::NoAntialias);
    // The magnitude is taken whatever the sign of the conversion, and at least one pixel is used
    // because setPixelSize needs a positive size.
    const int pixels = std::abs(lowenglish::logicalToDeviceY(font.height, dotsPerInchY));
    qfont.setPixelSize(pixels > 0 ? pixels : 1);
    return qfont;
}

QString DeviceContext::FontFamilyInUse() const
{
    // QFontInfo reports the family the font matched, which can differ from the one asked for.
    return QFontInfo(qfont_).family();
}

bool DeviceContext::SetInvertMode(bool invert)
{
    const bool previous = invert_;
    if (invert != invert_) {
        invert_ = invert;
        painterPenStale_ = true;   // an inverting pen is white
        // The composition mode changes at once, not lazily like the pen.
        applyCompositionMode();
    }
    return previous;
}

bool DeviceContext::SetDirectRaster(bool enabled)
{
    const bool previous = directRaster_;
    directRaster_ = enabled;
    return previous;
}

// Inverting needs the painter's raster operation and dashes or dots need its pen, so only solid
// lines whose width converts to zero device pixels are written in memory.
bool DeviceContext::linesInMemory() const
{
    // A cosmetic pen is one device pixel wide; a wider one is the painter's.
    return raster_ && directRaster_ && !invert_ && pen_.style == PenStyle::Solid
        && (pen_.width <= 0 || lowenglish::logicalToDeviceX(pen_.width, dpiX_) == 0);
}

bool DeviceContext::fillsInMemory() const
{
    // Fills have no pen condition, since a brush is always a plain colour.
    return raster_ && directRaster_ && !invert_;
}

void DeviceContext::preparePainterLines()
{
    // painterNoPen_ means the last painter fill removed the pen, which a line must restore.
    if (painterPenStale_ || painterNoPen_)
        applyPen();
}

void DeviceContext::preparePainterFill()
{
    if (!painterNoPen_) {
        painter_.setPen(Qt::NoPen);
        painterNoPen_ = true;
    }
    if (painterBrushStale_)
        applyBrush();
}

void DeviceContext::SetClipRect(const QRect& deviceRect)
{
    SetClipRegion(QRegion(deviceRect));
}

void DeviceContext::SetClipRegion(const QRegion& deviceRegion)
{
    // Only the region's bounding rectangle is kept, so mayTouch can pass a shape that lies in a
    // gap of the region; the painter and rasterizer clip exactly.
    paintable_ = QRect(0, 0, device_.width(), device_.height()) & deviceRegion.boundingRect();
    if (painter_.isActive())
        painter_.setClipRegion(deviceRegion);
    if (raster_)
        raster_->SetClip(deviceRegion);
}

bool DeviceContext::mayTouch(int left, int top, int right, int bottom) const
{
    // One pixel of slack for pen width and rasterisation at the edges.
    return !paintable_.isEmpty() && std::int64_t(left) - 1 <= paintable_.right()
        && std::int64_t(right) + 1 >= paintable_.left() && std::int64_t(top) - 1 <= paintable_.bottom()
        && std::int64_t(bottom) + 1 >= paintable_.top();
}

void DeviceContext::FillDeviceRect(const QRect& deviceRect, QRgb colour)
{
    if (!painter_.isActive())
        return;
    painter_.save();
    // SourceOver is forced even in inverting mode, and restore brings the mode back afterwards.
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.fillRect(deviceRect, QColor::fromRgb(colour));
    painter_.restore();
}

void DeviceContext::applyPen()
{
    if (!painter_.isActive())
        return;
    QPen pen(QColor::fromRgb(invert_ ? qRgb(255, 255, 255) : pen_.colour));
    pen.setStyle(qtStyle(pen_.style));
    // Width 0 is one device pixel at any resolution: a cosmetic pen. Flat
    // caps leave out the end pixel of a line, so consecutive segments of an
    // outline do not cover their shared corner twice.
    const int width = pen_.width > 0 ? lowenglish::logicalToDeviceX(pen_.width, dpiX_) : 0;
    pen.setWidth(width);
    pen.setCosmetic(width == 0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_.setPen(pen);
    // The painter now holds the selected pen and its pen has been put back after any fill.
    painterPenStale_ = false;
    painterNoPen_ = false;
}

void DeviceContext::applyBrush()
{
    if (!painter_.isActive())
        return;
    painter_.setBrush(QColor::fromRgb(brush_.colour));
    painterBrushStale_ = false;
}

void DeviceContext::applyCompositionMode()
{
    if (!painter_.isActive())
        return;
    // RasterOp_NotDestination inverts each covered pixel whatever the source colour, so drawing a
    // shape twice restores the picture.
    painter_.setCompositionMode(invert_ ? QPainter::RasterOp_NotDestination : QPainter::CompositionMode_SourceOver);
}
