#include "WorldView.h"

#include <algorithm>
#include <cmath>

namespace {

bool usable(double v)
{
    return std::isfinite(v) && v > 0.0;
}

double held(double v)
{
    if (std::isnan(v))
        return 0.0;
    return std::clamp(v, -WorldView::kDeviceLimit, WorldView::kDeviceLimit);
}

} // namespace

WorldView::WorldView(bool fitted) : fitted_(fitted)
{
    updateTransform();
}

void WorldView::setDeviceRect(const QRectF& rect)
{
    device_ = rect;
    if (fitted_)
        computeWindow();
    else
        updateTransform();
}

void WorldView::setWindow(const WorldPoint& lowerLeft, const WorldPoint& upperRight)
{
    x1_ = lowerLeft.x;
    y1_ = lowerLeft.y;
    x2_ = upperRight.x;
    y2_ = upperRight.y;
    updateTransform();
}

void WorldView::updateTransform()
{
    // A window without width or height has no linear map onto the device;
    // the previous one is kept rather than divide by zero.
    if (x2_ != x1_) {
        sx_ = device_.width() / (x2_ - x1_);
        ox_ = device_.left() - sx_ * x1_;
    }
    if (y2_ != y1_) {
        sy_ = -device_.height() / (y2_ - y1_);
        oy_ = device_.top() - sy_ * y2_;
    }
    transform_ = QTransform(sx_, 0.0, 0.0, sy_, ox_, oy_);
}

QPointF WorldView::deviceAt(const WorldPoint& w) const
{
    return QPointF(held(sx_ * w.x + ox_), held(sy_ * w.y + oy_));
}

WorldPoint WorldView::worldAt(const QPointF& d) const
{
    return WorldPoint{sx_ != 0.0 ? (d.x() - ox_) / sx_ : x1_, sy_ != 0.0 ? (d.y() - oy_) / sy_ : y1_};
}

void WorldView::setCenter(const WorldPoint& p)
{
    cx_ = p.x;
    cy_ = p.y;
    computeWindow();
    fitExtent();
}

void WorldView::setModelExtents(double centreX, double centreY, double width, double height)
{
    mcx_ = centreX;
    mcy_ = centreY;
    mw_ = width;
    mh_ = height;
    resetView();
}

double WorldView::deviceAspect() const
{
    if (!(device_.width() > 0.0) || !(device_.height() > 0.0))
        return 1.0;
    return device_.width() / device_.height();
}

void WorldView::fullExtent(double& width, double& height) const
{
    const double a = deviceAspect();
    if (w0_ / h0_ > a) {
        width = w0_;
        height = w0_ / a;
    } else {
        width = h0_ * a;
        height = h0_;
    }
}

void WorldView::scrollFraction(double& fx, double& fy) const
{
    double w = 0.0, h = 0.0;
    fullExtent(w, h);
    fx = usable(w) ? (x1_ - (mcx_ - w / 2)) / w : 0.0;
    fy = usable(h) ? (y1_ - (mcy_ - h / 2)) / h : 0.0;
}

void WorldView::zoomBy(double factor)
{
    // A zero, negative or non-finite factor would collapse or flip the
    // window; such a request leaves the view as it is.
    if (!usable(factor) || !usable(zoom_ * factor))
        return;
    zoom_ *= factor;
    computeWindow();
    fitExtent();
}

void WorldView::setZoom(double zoom)
{
    if (!usable(zoom))
        return;
    zoom_ = zoom;
    computeWindow();
    fitExtent();
}

void WorldView::panBy(double dx, double dy)
{
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return;
    cx_ -= dx;
    cy_ -= dy;
    computeWindow();
    fitExtent();
}

void WorldView::fitExtent()
{
    double w = 0.0, h = 0.0;
    fullExtent(w, h);
    if (!usable(w) || !usable(h))
        return;
    const double overLeft = (mcx_ - w / 2) - x1_;
    const double overRight = x2_ - (mcx_ + w / 2);
    const double overBottom = (mcy_ - h / 2) - y1_;
    const double overTop = y2_ - (mcy_ + h / 2);
    const double hx = std::max(overLeft, overRight);
    const double hv = std::max(overTop, overBottom);
    if (std::max(hx, hv) <= 0.0 || hx == hv)
        return;
    const double k = hx > hv ? (w + hx) / w : (h + hv) / h;
    // Zoom and base size change by the same factor, so the visible window
    // (base size * zoom) stays put while the full extent grows.
    zoom_ /= k;
    w0_ *= k;
    h0_ *= k;
    computeWindow();
}

void WorldView::resetView()
{
    zoom_ = 1.0;
    w0_ = 1.2 * mw_;
    h0_ = 1.2 * mh_;
    cx_ = mcx_;
    cy_ = mcy_;
    computeWindow();
}

void WorldView::setState(const State& state)
{
    // A model without extent has a base size of zero (computeWindow shows
    // one world unit then).
    const auto size = [](double v) { return std::isfinite(v) && v >= 0.0; };
    if (!size(state.baseSize.x) || !size(state.baseSize.y) || !usable(state.zoom) || !std::isfinite(state.centre.x)
        || !std::isfinite(state.centre.y))
        return;
    cx_ = state.centre.x;
    cy_ = state.centre.y;
    w0_ = state.baseSize.x;
    h0_ = state.baseSize.y;
    zoom_ = state.zoom;
    computeWindow();
}

void WorldView::computeWindow()
{
    if (!fitted_) {
        updateTransform();
        return;
    }
    double e = w0_ * zoom_;
    double g = h0_ * zoom_;
    // A model without extent (empty, a single point) still needs a window
    // with area: one world unit around the centre.
    if (!usable(e) && !usable(g)) {
        e = 1.0;
        g = 1.0;
    }
    const double a = deviceAspect();
    double hw = 0.0, hh = 0.0;
    if (e / g > a) {
        hw = e / 2;
        hh = hw / a;
    } else {
        hw = g * a / 2;
        hh = g / 2;
    }
    setWindow(WorldPoint{cx_ - hw, cy_ - hh}, WorldPoint{cx_ + hw, cy_ + hh});
}
