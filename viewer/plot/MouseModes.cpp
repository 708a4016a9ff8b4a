#include "MouseModes.h"

#include "PlotView.h"

#include <QBitmap>
#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kCursorSize = 32;
constexpr int kHotX = 16;
constexpr int kHotY = 15;

// A cross of two shafts through the hot spot with an arrow head at each of
// its four ends; `grow` widens every part, which gives the white rim of the
// mask around the black arrow.
void paintFourHeadedArrow(QBitmap& bitmap, int grow)
{
    bitmap.fill(Qt::color0);
    QPainter p(&bitmap);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::color1);
    const int shaft = 1 + grow;     // half-width of a shaft
    const int reach = 13 + grow;    // from the hot spot to an arrow tip
    const int headLength = 5 + grow;
    const int headHalf = 4 + grow;
    p.drawRect(kHotX - reach + headLength, kHotY - shaft, 2 * (reach - headLength) + 1, 2 * shaft + 1);
    p.drawRect(kHotX - shaft, kHotY - reach + headLength, 2 * shaft + 1, 2 * (reach - headLength) + 1);
    const QPolygon heads[] = {
        QPolygon({QPoint(kHotX, kHotY - reach), QPoint(kHotX - headHalf, kHotY - reach + headLength),
                  QPoint(kHotX + headHalf, kHotY - reach + headLength)}),
        QPolygon({QPoint(kHotX, kHotY + reach), QPoint(kHotX - headHalf, kHotY + reach - headLength),
                  QPoint(kHotX + headHalf, kHotY + reach - headLength)}),
        QPolygon({QPoint(kHotX - reach, kHotY), QPoint(kHotX - reach + headLength, kHotY - headHalf),
                  QPoint(kHotX - reach + headLength, kHotY + headHalf)}),
        QPolygon({QPoint(kHotX + reach, kHotY), QPoint(kHotX + reach - headLength, kHotY - headHalf),
                  QPoint(kHotX + reach - headLength, kHotY + headHalf)}),
    };
    for (const QPolygon& head : heads)
        p.drawPolygon(head);
}

} // namespace

void MouseMode::report(const char* what, const QPoint& pixel)
{
    view_.showStatus(QString::fromLatin1(what) + view_.positionText(pixel));
}

void MouseMode::pressed(const QPoint& pixel)
{
    report("Down at ", pixel);
}

void MouseMode::dragged(const QPoint& pixel)
{
    report("Tracking at ", pixel);
}

void MouseMode::released(const QPoint& pixel)
{
    report("Up at ", pixel);
}

void MouseMode::moved(const QPoint& pixel)
{
    report("Move at ", pixel);
}

QCursor PanMode::cursor() const
{
    static const QCursor shape = [] {
        QBitmap arrow(kCursorSize, kCursorSize);
        QBitmap mask(kCursorSize, kCursorSize);
        paintFourHeadedArrow(arrow, 0);
        paintFourHeadedArrow(mask, 1);
        return QCursor(arrow, mask, kHotX, kHotY);
    }();
    return shape;
}

void PanMode::pressed(const QPoint& pixel)
{
    previous_ = pixel;
    MouseMode::pressed(pixel);
}

// The previous point is mapped with the view as it is now (the last step
// already moved it), so each step pans by what the mouse moved since then.
void PanMode::dragged(const QPoint& pixel)
{
    MouseMode::dragged(pixel);
    const WorldPoint before = view_.worldAt(previous_);
    const WorldPoint now = view_.worldAt(pixel);
    view_.view().panBy(now.x - before.x, now.y - before.y);
    view_.scrollPicture(pixel.x() - previous_.x(), pixel.y() - previous_.y());
    view_.updateScrollBars();
    previous_ = pixel;
}

void PanMode::released(const QPoint& pixel)
{
    MouseMode::released(pixel);
    view_.invalidate();
    view_.updateScrollBars();
}

void MagnifyMode::halfBand(double dx, double dy, double& hx, double& hy) const
{
    if (std::fabs(dx / dy) > aspect_) {
        hx = dx;
        hy = dx / aspect_;
    } else {
        hx = dy * aspect_;
        hy = dy;
    }
}

void MagnifyMode::pressed(const QPoint& pixel)
{
    MouseMode::pressed(pixel);
    const WorldPoint lowerLeft = view_.view().lowerLeft(), upperRight = view_.view().upperRight();
    const double aspect = (upperRight.x - lowerLeft.x) / (upperRight.y - lowerLeft.y);
    aspect_ = std::isfinite(aspect) && aspect > 0.0 ? aspect : 1.0;
    anchor_ = pixel;
    view_.setRubberBand(QRect(anchor_, anchor_));
}

void MagnifyMode::dragged(const QPoint& pixel)
{
    MouseMode::dragged(pixel);
    double hx = 0.0, hy = 0.0;
    halfBand(double(pixel.x() - anchor_.x()), double(pixel.y() - anchor_.y()), hx, hy);
    const int ix = std::abs(int(hx)), iy = std::abs(int(hy));
    view_.setRubberBand(QRect(QPoint(anchor_.x() - ix, anchor_.y() - iy), QPoint(anchor_.x() + ix, anchor_.y() + iy)));
}

void MagnifyMode::released(const QPoint& pixel)
{
    MouseMode::released(pixel);
    view_.setRubberBand(std::nullopt);
    const int dx = pixel.x() - anchor_.x();
    const int dy = pixel.y() - anchor_.y();
    if (std::abs(dx) < kMinimumDrag && std::abs(dy) < kMinimumDrag)
        return;
    const double clientWidth = view_.clientRect().width();
    if (clientWidth <= 0.0)
        return;
    // The zoom follows the horizontal drag; a drag that went (almost) only
    // up or down has no usable horizontal distance, and then the band's
    // width, which the vertical distance sets through the aspect ratio,
    // stands in for it.
    double across = dx;
    if (std::abs(dx) < kMinimumDrag) {
        double hy = 0.0;
        halfBand(double(dx), double(dy), across, hy);
    }
    view_.view().setCenter(view_.worldAt(anchor_));
    view_.view().zoomBy(2.0 * std::fabs(across / clientWidth));
    view_.invalidate();
    view_.updateScrollBars();
}

void MagnifyMode::cancelled()
{
    view_.setRubberBand(std::nullopt);
}
