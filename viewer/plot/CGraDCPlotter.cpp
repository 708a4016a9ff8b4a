/*
 * Turns world-coordinate drawing calls into logical-unit calls on an attached DeviceContext,
 * building pens, brushes and the text colour from a palette of indexed colours. Drawing methods
 * return early without a context, though MoveTo and LineTo still track the world current point.
 * LineTo and the polygon fills first test their world bounds against a cached world box for the
 * context's paintable pixels. findPaintableBox rebuilds that box after UpdateTransform or
 * AttachDC, or when the paintable rectangle changes. Rubber bands draw the old shape again and
 * then the new one in invert mode.
 */
#include "CGraDCPlotter.h"

#include "DeviceContext.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The first 17 palette entries; the constructor leaves every later entry black.
constexpr QRgb initialPalette[] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),     qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128),   qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),     qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255),   qRgb(0, 255, 255), qRgb(255, 255, 255),
    qRgb(170, 170, 170),
};

// A colour fraction 0 ... 1 as a byte: truncated, then its low 8 bits.
int colourByte(double fraction)
{
    // Example: 0.5 * 255 = 127.5, truncated to 127; 1.0 gives 255.
    return static_cast<int>(fraction * 255) & 0xFF;
}

// Bounds of the points x(i), y(i), i = 0 ... count - 1; false when a
// coordinate is NaN, as bounds cannot tell where such a point is drawn.
template <typename Box, typename X, typename Y>
bool boundsOf(int count, X x, Y y, Box& box)
{
    // Seeded from point 0 so min and max need no sentinel; count must be at least 1, which
    // FillPolygon and FillPolygonXY check and LineTo always supplies as 2.
    box = Box{x(0), x(0), y(0), y(0)};
    for (int i = 0; i < count; ++i) {
        // Returning false here makes the caller draw the shape instead of culling it.
        if (std::isnan(x(i)) || std::isnan(y(i)))
            return false;
        box.left = std::min(box.left, x(i));
        box.right = std::max(box.right, x(i));
        box.bottom = std::min(box.bottom, y(i));
        box.top = std::max(box.top, y(i));
    }
    return true;
}

// Solid and any unknown code give a solid pen.
PenStyle penStyleFor(int code)
{
    switch (code) {
    case CGraPlotter::Dashed: return PenStyle::Dash;
    case CGraPlotter::Dotted: return PenStyle::Dot;
    default: return PenStyle::Solid;
    }
}

} // namespace

CGraDCPlotter::CGraDCPlotter(bool fitted) : CGraWorldPlotter(fitted)
{
    // Entries past the table stay black until SetColor changes them.
    palette_.fill(qRgb(0, 0, 0));
    int i = 0;
    for (QRgb colour : initialPalette)
        palette_[static_cast<std::size_t>(i++)] = colour;
    // Initial pen and brush from the default indices: line colour 0 and fill entry fillOffset_ +
    // 0, which is 100 by default.
    pen_ = DrawPen{PenStyle::Solid, 0, PaletteEntry(lineColor_)};
    brush_ = DrawBrush{PaletteEntry(fillOffset_ + fillColor_)};
}

CGraDCPlotter::~CGraDCPlotter() = default;

// Grows the buffer to at least count points and never shrinks it; the pointer stays valid until a
// later call grows it again.
LogicalPoint* CGraDCPlotter::bufferOfSize(int count)
{
    if (polygon_.size() < static_cast<std::size_t>(count))
        polygon_.resize(static_cast<std::size_t>(count));
    return polygon_.data();
}

QRgb CGraDCPlotter::PaletteEntry(int index) const
{
    // Out-of-range indices read as black instead of indexing past the array.
    if (index < 0 || index >= paletteSize)
        return qRgb(0, 0, 0);
    return palette_[static_cast<std::size_t>(index)];
}

DeviceContext* CGraDCPlotter::AttachDC(DeviceContext* dc)
{
    DeviceContext* previous = dc_;
    dc_ = dc;
    // A new context may have a different paintable area, so the cached world box is rebuilt on
    // next use and no catch-up move is pending.
    paintableBoxCurrent_ = false;
    dcPointBehind_ = false;
    // The colour indices return to 0, but the pen, brush and font keep their old colours until
    // BeginPlot or an Update call rebuilds them.
    lineColor_ = 0;
    fillColor_ = 0;
    labelColor_ = 0;
    return previous;
}

void CGraDCPlotter::AttachToRect(DeviceContext& dc, const QRect& r, bool drawArea)
{
    const LogicalPoint topLeft = dc.DeviceToLogical(r.left(), r.top());
    // The corner one past the rectangle. Example at 100 dpi: a 200 x 100 pixel rectangle at (0, 0)
    // gives topLeft (0, 0) and bottomRight (200, -100).
    const LogicalPoint bottomRight = dc.DeviceToLogical(r.left() + r.width(), r.top() + r.height());
    const LogicalPoint lowerLeft{topLeft.x, bottomRight.y};
    // Pulls the right and top edges in by one unit so both corners lie inside; the example gives
    // lowerLeft (0, -100) and upperRight (199, -1).
    const LogicalPoint upperRight{bottomRight.x - 1, topLeft.y - 1};
    SetViewport(lowerLeft, upperRight);
    if (drawArea)
        SetDrawArea(lowerLeft, upperRight);
    AttachDC(&dc);
}

void CGraDCPlotter::BeginPlot()
{
    CGraWorldPlotter::BeginPlot();
    // Each plot starts aligned left and top; UpdateFont passes this to the context through
    // ApplyTextAlign.
    hAlignCode_ = AlignLeft;
    vAlignCode_ = AlignTop;
    UpdatePen();
    UpdateBrush();
    UpdateFont();
    if (dc_ != nullptr)
        dc_->SetInvertMode(false);   // every plot starts drawing, not inverting
}

void CGraDCPlotter::UpdateTransform()
{
    CGraWorldPlotter::UpdateTransform();
    // The world box depends on the transform, so the next culling test rebuilds it.
    paintableBoxCurrent_ = false;
}

// The world box whose image covers the paintable pixels widened by four
// pixels and then by four logical units. The device keeps what comes within
// a pixel of those pixels, and each rounding on the way (world to logical,
// logical to device) moves a point by less than a unit of its grid, so
// whatever lies beyond the box on some axis would be skipped by the device.
void CGraDCPlotter::findPaintableBox()
{
    const QRect area = dc_->PaintableRect();
    paintableBoxFor_ = area;
    paintableBoxCurrent_ = true;
    // With an empty area or a degenerate transform, beyondPaintable answers false for every shape,
    // so nothing is culled.
    cullingPossible_ = !area.isEmpty() && sx_ != 0.0 && sy_ != 0.0 && std::isfinite(sx_) && std::isfinite(sy_)
                       && std::isfinite(ox_) && std::isfinite(oy_);
    if (!cullingPossible_)
        return;
    constexpr int pixels = 4;
    constexpr int units = 4;
    // Device corners four pixels outside the area; QRect's right() and bottom() are inclusive,
    // hence the + 1.
    LogicalPoint a = dc_->DeviceToLogical(area.left() - pixels, area.top() - pixels);
    LogicalPoint b = dc_->DeviceToLogical(area.right() + 1 + pixels, area.bottom() + 1 + pixels);
    a.x -= units;
    a.y += units;   // logical y runs up: a is the upper-left corner
    b.x += units;
    b.y -= units;
    WorldPoint wa, wb;
    LogicalToWorld(a, wa);
    LogicalToWorld(b, wb);
    // World axes may run either way relative to logical ones, so the corners are sorted into min
    // and max.
    paintableBox_ = WorldBox{std::min(wa.x, wb.x), std::max(wa.x, wb.x), std::min(wa.y, wb.y), std::max(wa.y, wb.y)};
}

bool CGraDCPlotter::beyondPaintable(const WorldBox& bounds)
{
    // Rebuilt lazily: after UpdateTransform or AttachDC, or when the context reports a different
    // paintable rectangle.
    if (!paintableBoxCurrent_ || dc_->PaintableRect() != paintableBoxFor_)
        findPaintableBox();
    // A shape is culled only when it lies wholly to one side of the box on some axis. Example: box
    // left 0 and bounds right -1 is culled, while touching or overlapping bounds are kept.
    return cullingPossible_
        && (bounds.right < paintableBox_.left || bounds.left > paintableBox_.right
            || bounds.top < paintableBox_.bottom || bounds.bottom > paintableBox_.top);
}

bool CGraDCPlotter::BoundsBeyondPaintable(double left, double right, double bottom, double top)
{
    // NaN bounds cannot be placed, so the answer is false and the caller goes on drawing.
    if (dc_ == nullptr || std::isnan(left) || std::isnan(right) || std::isnan(bottom) || std::isnan(top))
        return false;
    return beyondPaintable(WorldBox{left, right, bottom, top});
}

void CGraDCPlotter::UpdatePen()
{
    if (dc_ == nullptr)
        return;
    // Pen width 0 in the colour of lineColor_; unknown style codes give a solid pen.
    pen_ = DrawPen{penStyleFor(lineStyle_), 0, PaletteEntry(lineColor_)};
    dc_->SelectPen(pen_);
}

void CGraDCPlotter::UpdateBrush()
{
    if (dc_ == nullptr)
        return;
    // Fill colours live at fillOffset_ + fillColor_. Example: fill 3 with the default offset reads
    // entry 103.
    brush_ = DrawBrush{PaletteEntry(fillOffset_ + fillColor_)};
    dc_->SelectBrush(brush_);
}

void CGraDCPlotter::UpdateFont()
{
    if (dc_ == nullptr)
        return;
    // The font height follows the context's horizontal resolution: 96 dpi gives 12.
    dc_->SelectFont(labelFont(dc_->PixelsPerInchX()));
    ApplyTextAlign();
    dc_->SetTextColour(PaletteEntry(labelColor_));
}

QString CGraDCPlotter::labelFaceName()
{
    // The list of installed families, not hasFamily: that one follows the
    // system's aliases, which answer any name with some face.
    static const QString face = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* wanted : {"Lucida Console", "DejaVu Sans Mono"})
            if (installed.contains(QString::fromLatin1(wanted), Qt::CaseInsensitive))
                return QString::fromLatin1(wanted);
        // An empty family name, which the context resolves to a face itself.
        return QString();
    }();
    // The lambda runs only on the first call; later calls return the stored face.
    return face;
}

// Character height: an eighth of an inch in device pixels, used as logical
// units (so it follows the device's resolution).
DrawFont CGraDCPlotter::labelFont(int dotsPerInch)
{
    // Truncated: 300 dpi gives 37.5, stored as 37.
    return DrawFont{static_cast<int>(dotsPerInch * 0.125), labelFaceName()};
}

void CGraDCPlotter::ApplyTextAlign()
{
    // Horizontal: 0x10 wins, then 4; 8 alone centres, and a code with neither 4 nor 8 is left.
    // Example: 12 (left and centre) gives left, and 0 gives left.
    TextHAlign h = TextHAlign::Centre;
    if (hAlignCode_ & AlignRight)
        h = TextHAlign::Right;
    else if ((hAlignCode_ & AlignLeft) || !(hAlignCode_ & AlignCentre))
        h = TextHAlign::Left;

    // Vertical: top wins over baseline and baseline over centre; a code with none of 1, 2 or 8 is
    // top.
    TextVAlign v = TextVAlign::Top;
    if (vAlignCode_ & AlignTop)
        v = TextVAlign::Top;
    else if (vAlignCode_ & AlignBaseline)
        v = TextVAlign::Baseline;
    else if (vAlignCode_ & AlignCentre)
        v = TextVAlign::Centre;
    // The codes are kept even without a context and reach one the next time this runs with a
    // context attached.
    if (dc_ != nullptr)
        dc_->SetTextAlign(h, v);
}

void CGraDCPlotter::SetLabelAlign(int horizontal, int vertical)
{
    hAlignCode_ = horizontal;
    vAlignCode_ = vertical;
    ApplyTextAlign();
}

void CGraDCPlotter::MoveTo(const WorldPoint& p)
{
    // The world current point is tracked even without a context, so a later LineTo starts from
    // here.
    current_ = p;
    if (dc_ == nullptr)
        return;
    LogicalPoint l;
    WorldToLogical(p, l);
    dc_->MoveTo(l);
    // The context's point now matches current_, so no catch-up move is pending.
    dcPointBehind_ = false;
}

void CGraDCPlotter::LineTo(const WorldPoint& p)
{
    const WorldPoint from = current_;
    current_ = p;
    if (dc_ == nullptr)
        return;
    const WorldPoint ends[] = {from, p};
    WorldBox bounds;
    // A segment lying wholly beyond the paintable box is skipped, and the context's point stays
    // where the last drawn segment ended.
    if (boundsOf(2, [&](int i) { return ends[i].x; }, [&](int i) { return ends[i].y; }, bounds)
        && beyondPaintable(bounds)) {
        dcPointBehind_ = true;
        return;
    }
    // After culled segments the context still sits at an old end, so it first moves to this
    // segment's start.
    if (dcPointBehind_) {
        LogicalPoint start;
        WorldToLogical(from, start);
        dc_->MoveTo(start);
        dcPointBehind_ = false;
    }
    LogicalPoint l;
    WorldToLogical(p, l);
    dc_->LineTo(l);
}

void CGraDCPlotter::Marker(const WorldPoint& p)
{
    if (dc_ == nullptr)
        return;
    LogicalPoint l;
    WorldToLogical(p, l);
    // Two short strokes, one horizontal and one vertical, cross at l; the context's point then
    // returns to l so a following LineTo starts at the marker.
    dc_->MoveTo(LogicalPoint{l.x + 1, l.y});
    dc_->LineTo(LogicalPoint{l.x - 2, l.y});
    dc_->MoveTo(LogicalPoint{l.x, l.y + 1});
    dc_->LineTo(LogicalPoint{l.x, l.y - 2});
    dc_->MoveTo(l);
    dcPointBehind_ = false;
}

void CGraDCPlotter::FillPolygon(const CGraPointList& points)
{
    const int count = points.Count();
    if (dc_ == nullptr || count <= 0)
        return;
    WorldBox bounds;
    // World bounds decide culling before any point is converted.
    if (boundsOf(count, [&](int i) { return points[i].x; }, [&](int i) { return points[i].y; }, bounds)
        && beyondPaintable(bounds))
        return;
    LogicalPoint* buffer = bufferOfSize(count);
    for (int i = 0; i < count; ++i)
        WorldToLogical(points[i], buffer[i]);
    polygonFromBuffer(count);
}

void CGraDCPlotter::FillPolygonXY(int count, const double* xs, const double* ys)
{
    if (dc_ == nullptr || count <= 0 || xs == nullptr || ys == nullptr)
        return;
    WorldBox bounds;
    if (boundsOf(count, [&](int i) { return xs[i]; }, [&](int i) { return ys[i]; }, bounds)
        && beyondPaintable(bounds))
        return;
    LogicalPoint* buffer = bufferOfSize(count);
    for (int i = 0; i < count; ++i)
        WorldToLogical(WorldPoint{xs[i], ys[i]}, buffer[i]);
    polygonFromBuffer(count);
}

void CGraDCPlotter::polygonFromBuffer(int count)
{
    // Fills without an outline: a pen of style None is selected for the fill, then the previous
    // pen is restored, so the current pen is unchanged.
    const DrawPen previous = dc_->SelectPen(DrawPen{PenStyle::None, 0, PaletteEntry(lineColor_)});
    dc_->FillPolygon(polygon_.data(), count);
    dc_->SelectPen(previous);
}

void CGraDCPlotter::TextAt(const QString& text, const WorldPoint& p)
{
    if (dc_ == nullptr)
        return;
    LogicalPoint l;
    WorldToLogical(p, l);
    // Placement follows the alignment that ApplyTextAlign last set on the context.
    dc_->TextOut(l, text);
}

QRect CGraDCPlotter::TextRectAt(const QString& text, const WorldPoint& p) const
{
    if (dc_ == nullptr)
        return QRect();
    LogicalPoint l;
    WorldToLogical(p, l);
    return dc_->TextRect(l, text);
}

void CGraDCPlotter::PixelsPerWorldUnit(double& px, double& py) const
{
    // Zero is the answer without a context and for a window whose width or height is zero or
    // negative.
    px = py = 0.0;
    if (dc_ == nullptr)
        return;
    WorldPoint lowerLeft, upperRight;
    GetWindow(lowerLeft, upperRight);
    LogicalPoint a, b;
    WorldToLogical(lowerLeft, a);
    WorldToLogical(upperRight, b);
    // The corners go through logical units to device pixels, with the same roundings drawing uses.
    // Example: a window 10 world units wide that spans 200 pixels gives px = 20.
    const QPoint da = dc_->LogicalToDevice(a);
    const QPoint db = dc_->LogicalToDevice(b);
    const double width = upperRight.x - lowerLeft.x;
    const double height = upperRight.y - lowerLeft.y;
    if (width > 0.0)
        px = std::abs(db.x() - da.x()) / width;
    if (height > 0.0)
        py = std::abs(db.y() - da.y()) / height;
}

void CGraDCPlotter::Circle(const WorldPoint& centre, const WorldPoint& onCircle)
{
    if (dc_ == nullptr)
        return;
    LogicalPoint c;
    LogicalPoint q;
    WorldToLogical(centre, c);
    WorldToLogical(onCircle, q);
    const double dx = q.x - c.x;
    const double dy = q.y - c.y;
    // The radius is the logical distance from the centre to onCircle, truncated: dx 3 and dy 4
    // give 5. Arc gets the bounding square with q as both start and end.
    const int r = static_cast<int>(std::sqrt(dx * dx + dy * dy));
    dc_->Arc(LogicalRect{c.x - r, c.y - r, c.x + r, c.y + r}, q, q);
}

int CGraDCPlotter::SetColor(int index, double red, double green, double blue)
{
    // Out-of-range indices are ignored but still returned.
    if (index >= 0 && index < paletteSize)
        palette_[static_cast<std::size_t>(index)] = qRgb(colourByte(red), colourByte(green), colourByte(blue));
    return index;
}

void CGraDCPlotter::SetFillEntry(int fillIndex, double red, double green, double blue)
{
    // Fill entries share the 256-entry palette from fillOffset_ on. With the default 100, fill
    // index 200 would reach 300 and be ignored.
    SetColor(fillOffset_ + fillIndex, red, green, blue);
}

void CGraDCPlotter::outline(const LogicalPoint* corners, int count)
{
    // count must be at least 1; RubberBand passes 5 and RubberLine passes 2.
    dc_->MoveTo(corners[0]);
    for (int i = 1; i < count; ++i)
        dc_->LineTo(corners[i]);
    dcPointBehind_ = false;
}

void CGraDCPlotter::RubberBand(const LogicalRect* newRect, const LogicalRect* oldRect)
{
    if (dc_ == nullptr)
        return;
    // In invert mode the second drawing of a shape undoes the first; the previous mode is restored
    // afterwards.
    const bool previous = dc_->SetInvertMode(true);
    // The old shape is drawn first, which removes it, then the new one. Either may be null, for
    // example only newRect on the first step of a drag.
    for (const LogicalRect* r : {oldRect, newRect}) {
        if (r == nullptr)
            continue;
        // Five corners, the last repeating the first, close the outline.
        const LogicalPoint corners[] = {
            {r->left, r->bottom}, {r->right, r->bottom}, {r->right, r->top}, {r->left, r->top}, {r->left, r->bottom},
        };
        outline(corners, 5);
    }
    dc_->SetInvertMode(previous);
}

void CGraDCPlotter::RubberLine(const LogicalSegment* newLine, const LogicalSegment* oldLine)
{
    if (dc_ == nullptr)
        return;
    const bool previous = dc_->SetInvertMode(true);
    for (const LogicalSegment* s : {oldLine, newLine}) {
        if (s == nullptr)
            continue;
        // A segment is drawn as a two-point outline.
        const LogicalPoint ends[] = {{s->x1, s->y1}, {s->x2, s->y2}};
        outline(ends, 2);
    }
    dc_->SetInvertMode(previous);
}
