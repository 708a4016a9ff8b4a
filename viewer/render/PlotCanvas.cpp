#include "PlotCanvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// Pixels around the paintable ones within which shapes are still drawn, so
// that a one-pixel line on the edge is not lost to rounding.
constexpr int kCullMargin = 2;

// Rings of one colour drawn together: few enough that the painter's scan
// converter keeps to its path for short outlines (up to 32 edges).
constexpr int kBatchRings = 4;

// Whether [low, high] (device pixels) holds a pixel centre k + 0.5, with a
// margin of the rasterizer's fixed-point step (1/64 pixel) either way.
bool holdsPixelCentre(double low, double high)
{
    constexpr double step = 1.0 / 64;
    return std::floor(high + step - 0.5) >= std::ceil(low - step - 0.5);
}

} // namespace

PlotCanvas::PlotCanvas(const WorldView& view) : view_(view) {}

PlotCanvas::PlotCanvas(QPainter& painter, const WorldView& view, int dotsPerInch)
    : view_(view), painter_(&painter), dpi_(dotsPerInch), font_(labelFont(dotsPerInch))
{
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setFont(font_);
    paintable_ = view_.deviceRect().toAlignedRect();
    if (painter_->hasClipping())
        paintable_ &= painter_->clipBoundingRect().toAlignedRect();
    // The world box of the paintable pixels: the map is monotone per axis,
    // so its corners bound it.
    const QRect grown = paintable_.adjusted(-kCullMargin, -kCullMargin, kCullMargin + 1, kCullMargin + 1);
    const WorldPoint a = view_.worldAt(QPointF(grown.left(), grown.top()));
    const WorldPoint b = view_.worldAt(QPointF(grown.right(), grown.bottom()));
    box_ = WorldBox{std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
    culling_ = view_.pixelsPerUnitX() != 0.0 && view_.pixelsPerUnitY() != 0.0 && std::isfinite(box_.left)
               && std::isfinite(box_.right) && std::isfinite(box_.bottom) && std::isfinite(box_.top);
}

PlotCanvas::~PlotCanvas()
{
    if (painter_ == nullptr)
        return;
    flush();
    painter_->restore();
}

void PlotCanvas::pixelsPerWorldUnit(double& px, double& py) const
{
    px = py = 0.0;
    if (painter_ == nullptr)
        return;
    px = std::fabs(view_.pixelsPerUnitX());
    py = std::fabs(view_.pixelsPerUnitY());
}

bool PlotCanvas::boundsBeyondPaintable(double left, double right, double bottom, double top) const
{
    if (painter_ == nullptr || !culling_)
        return false;
    // Comparisons with NaN are false: such bounds are drawn.
    return right < box_.left || left > box_.right || top < box_.bottom || bottom > box_.top;
}

void PlotCanvas::use(Mode mode)
{
    if (mode == Mode::Fills) {
        if (mode_ != Mode::Fills) {
            painter_->setPen(Qt::NoPen);
            mode_ = Mode::Fills;
            brush_ = ~batchColour_;
        }
        if (brush_ != batchColour_) {
            painter_->setBrush(QColor::fromRgb(batchColour_));
            brush_ = batchColour_;
        }
        return;
    }
    flush();
    if (mode_ != Mode::Lines) {
        QPen pen(Qt::black);
        pen.setWidth(0); // one device pixel at any resolution
        painter_->setPen(pen);
        painter_->setBrush(Qt::NoBrush);
        mode_ = Mode::Lines;
    }
}

void PlotCanvas::moveTo(const WorldPoint& p)
{
    current_ = p;
}

void PlotCanvas::lineTo(const WorldPoint& p)
{
    const WorldPoint from = current_;
    current_ = p;
    if (painter_ == nullptr
        || boundsBeyondPaintable(std::min(from.x, p.x), std::max(from.x, p.x), std::min(from.y, p.y),
                                 std::max(from.y, p.y)))
        return;
    use(Mode::Lines);
    painter_->drawLine(QLineF(view_.deviceAt(from), view_.deviceAt(p)));
}

void PlotCanvas::fillPolygon(int count, const double* xs, const double* ys)
{
    if (painter_ == nullptr || count < 3)
        return;
    double left = xs[0], right = xs[0], bottom = ys[0], top = ys[0];
    for (int i = 1; i < count; ++i) {
        left = std::min(left, xs[i]);
        right = std::max(right, xs[i]);
        bottom = std::min(bottom, ys[i]);
        top = std::max(top, ys[i]);
    }
    if (boundsBeyondPaintable(left, right, bottom, top))
        return;
    points_.resize(std::size_t(count));
    QPointF low = view_.deviceAt(WorldPoint{xs[0], ys[0]}), high = low;
    for (int i = 0; i < count; ++i) {
        const QPointF d = view_.deviceAt(WorldPoint{xs[i], ys[i]});
        points_[std::size_t(i)] = d;
        low = QPointF(std::min(low.x(), d.x()), std::min(low.y(), d.y()));
        high = QPointF(std::max(high.x(), d.x()), std::max(high.y(), d.y()));
    }
    // Without antialiasing a pixel is filled when its centre (x + 0.5,
    // y + 0.5) lies inside: a polygon whose box holds no pixel centre along
    // either axis fills nothing, and the painter's work for it is saved.
    if (!holdsPixelCentre(low.x(), high.x()) || !holdsPixelCentre(low.y(), high.y()))
        return;
    if (!anchors_.empty() && (fill_ != batchColour_ || int(anchors_.size()) == kBatchRings))
        flush();
    batchColour_ = fill_;
    // Every ring the same way round (by the sign of its area, the shoelace
    // formula), so that rings which overlap add up under the nonzero rule.
    double twiceArea = 0.0;
    for (int i = 0, j = count - 1; i < count; j = i++)
        twiceArea += points_[std::size_t(j)].x() * points_[std::size_t(i)].y()
                     - points_[std::size_t(i)].x() * points_[std::size_t(j)].y();
    if (twiceArea < 0.0)
        std::reverse(points_.begin(), points_.end());
    batch_.insert(batch_.end(), points_.begin(), points_.end());
    batch_.push_back(points_.front());
    anchors_.push_back(points_.front());
}

void PlotCanvas::fillRings(const BandRegion& region)
{
    if (painter_ == nullptr)
        return;
    flush();
    batchColour_ = fill_;
    for (int r = 0; r < region.ringCount(); ++r) {
        const double* box = region.box.data() + 4 * std::size_t(r);
        if (boundsBeyondPaintable(box[0], box[1], box[2], box[3]))
            continue;
        const std::size_t first = std::size_t(region.ringStart[std::size_t(r)]);
        const std::size_t end = std::size_t(region.ringStart[std::size_t(r) + 1]);
        const QPointF start = view_.deviceAt(WorldPoint{region.x[first], region.y[first]});
        batch_.push_back(start);
        for (std::size_t i = first + 1; i < end; ++i)
            batch_.push_back(view_.deviceAt(WorldPoint{region.x[i], region.y[i]}));
        batch_.push_back(start);
        anchors_.push_back(start);
    }
    flush();
}

bool PlotCanvas::mapsWithinDeviceLimit(double left, double right, double bottom, double top) const
{
    if (painter_ == nullptr)
        return false;
    const double reach = WorldView::kDeviceLimit / 2;
    for (const double x : {left, right})
        for (const double y : {bottom, top}) {
            const QPointF d = view_.transform().map(QPointF(x, y));
            if (!(std::fabs(d.x()) < reach && std::fabs(d.y()) < reach))
                return false;
        }
    return true;
}

// The rings joined: after the last one the path goes back through the
// first points of the ones before it, so that each joining segment is run
// once each way and adds nothing.
void PlotCanvas::flush()
{
    if (anchors_.empty())
        return;
    for (std::size_t k = anchors_.size() - 1; k-- > 0;)
        batch_.push_back(anchors_[k]);
    use(Mode::Fills);
    painter_->drawPolygon(batch_.data(), int(batch_.size()), Qt::WindingFill);
    batch_.clear();
    anchors_.clear();
}

void PlotCanvas::circle(const WorldPoint& centre, double radiusPixels)
{
    if (painter_ == nullptr)
        return;
    use(Mode::Lines);
    painter_->drawEllipse(view_.deviceAt(centre), radiusPixels, radiusPixels);
}

void PlotCanvas::setTextAlign(HAlign h, VAlign v)
{
    hAlign_ = h;
    vAlign_ = v;
}

QRect PlotCanvas::textRect(const QString& text, const WorldPoint& at) const
{
    if (painter_ == nullptr || text.isEmpty())
        return QRect();
    const QFontMetrics metrics(font_);
    const QPointF d = view_.deviceAt(at);
    const int width = metrics.horizontalAdvance(text);
    int left = int(std::lround(d.x()));
    if (hAlign_ == HAlign::Centre)
        left -= width / 2;
    else if (hAlign_ == HAlign::Right)
        left -= width;
    int baseline = int(std::lround(d.y()));
    if (vAlign_ == VAlign::Top)
        baseline += metrics.ascent();
    else if (vAlign_ == VAlign::Centre)
        baseline += qRound(metrics.capHeight() / 2.0);
    return QRect(left, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent());
}

void PlotCanvas::text(const QString& text, const WorldPoint& at)
{
    const QRect cell = textRect(text, at);
    if (cell.isEmpty())
        return;
    use(Mode::Lines);
    painter_->fillRect(cell, Qt::white);
    painter_->drawText(QPoint(cell.left(), cell.top() + QFontMetrics(font_).ascent()), text);
}

QString PlotCanvas::labelFaceName()
{
    // The list of installed families, not hasFamily: that one follows the
    // system's aliases, which answer any name with some face.
    static const QString face = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* wanted : {"Lucida Console", "DejaVu Sans Mono"})
            if (installed.contains(QString::fromLatin1(wanted), Qt::CaseInsensitive))
                return QString::fromLatin1(wanted);
        return QString();
    }();
    return face;
}

QFont PlotCanvas::labelFont(int dotsPerInch)
{
    QFont font;
    const QString face = labelFaceName();
    if (face.isEmpty()) {
        font.setStyleHint(QFont::TypeWriter);
        font.setFamily(QStringLiteral("monospace"));
    } else {
        font.setFamily(face);
    }
    font.setFixedPitch(true);
    font.setWeight(QFont::Normal);
    // Glyphs without antialiasing: the same pixels on every run.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setPixelSize(std::max(1, int(dotsPerInch * 0.125)));
    return font;
}
