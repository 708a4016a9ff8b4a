#include "CGraWorldPlotter.h"

#include <cmath>

namespace {

// s * w + o + 0.5 truncated toward zero: 2.5 -> 3, 2.7 -> 3, -2.3 -> -1,
// -2.7 -> -2 (not a symmetric rounding; drawings depend on it staying so).
// A huge magnification factor or zoom can put a point far beyond the int
// range, where the conversion would be undefined; such points are held at
// the logical limit, and a NaN goes to 0.
int toLogical(double scaled)
{
    constexpr double limit = CGraWorldPlotter::kLogicalLimit;
    const double v = scaled + 0.5;
    if (v > -limit && v < limit)   // false for NaN too
        return static_cast<int>(v);
    if (std::isnan(v))
        return 0;
    return v > 0 ? CGraWorldPlotter::kLogicalLimit : -CGraWorldPlotter::kLogicalLimit;
}

bool usable(double v)
{
    return std::isfinite(v) && v > 0.0;
}

} // namespace

CGraWorldPlotter::CGraWorldPlotter(bool fitted) : fitted_(fitted)
{
    UpdateTransform();
}

void CGraWorldPlotter::BeginPlot()
{
    if (fitted_)
        ComputeWindow();
    else
        UpdateTransform();
    SetDrawArea(LogicalPoint{vpLeft_, vpTop_ + vpHeight_}, LogicalPoint{vpLeft_ + vpWidth_, vpTop_});
}

void CGraWorldPlotter::EndPlot()
{
    areaCurrent_ = false;
}

void CGraWorldPlotter::SetDrawArea(const LogicalPoint& lowerLeft, const LogicalPoint& upperRight)
{
    areaLowerLeft_ = lowerLeft;
    areaUpperRight_ = upperRight;
    areaCurrent_ = true;
}

bool CGraWorldPlotter::GetDrawArea(WorldPoint& lowerLeft, WorldPoint& upperRight) const
{
    LogicalToWorld(areaLowerLeft_, lowerLeft);
    LogicalToWorld(areaUpperRight_, upperRight);
    return areaCurrent_;
}

void CGraWorldPlotter::SetWindow(const WorldPoint& lowerLeft, const WorldPoint& upperRight)
{
    x1_ = lowerLeft.x;
    y1_ = lowerLeft.y;
    x2_ = upperRight.x;
    y2_ = upperRight.y;
    UpdateTransform();
}

void CGraWorldPlotter::UpdateTransform()
{
    // A window without width or height has no linear map onto the viewport;
    // keep the previous one rather than divide by zero.
    if (x2_ != x1_) {
        sx_ = vpWidth_ / (x2_ - x1_);
        ox_ = vpLeft_ - sx_ * x1_;
    }
    if (y1_ != y2_) {
        sy_ = vpHeight_ / (y1_ - y2_);
        oy_ = (vpTop_ + vpHeight_) - sy_ * y1_;
    }
}

void CGraWorldPlotter::GetWindow(WorldPoint& lowerLeft, WorldPoint& upperRight) const
{
    lowerLeft = WorldPoint{x1_, y1_};
    upperRight = WorldPoint{x2_, y2_};
}

void CGraWorldPlotter::WorldToLogical(const WorldPoint& w, LogicalPoint& l) const
{
    l.x = toLogical(sx_ * w.x + ox_);
    l.y = toLogical(sy_ * w.y + oy_);
}

void CGraWorldPlotter::LogicalToWorld(const LogicalPoint& l, WorldPoint& w) const
{
    // A zero scale (viewport without width or height) maps every world point
    // onto one logical line; its inverse is taken as the window's edge.
    w.x = sx_ != 0.0 ? (l.x - ox_) / sx_ : x1_;
    w.y = sy_ != 0.0 ? (l.y - oy_) / sy_ : y1_;
}

void CGraWorldPlotter::SetViewport(const LogicalPoint& lowerLeft, const LogicalPoint& upperRight)
{
    vpLeft_ = lowerLeft.x;
    vpTop_ = upperRight.y;
    vpWidth_ = upperRight.x - lowerLeft.x;
    vpHeight_ = lowerLeft.y - upperRight.y;
    UpdateTransform();
}

void CGraWorldPlotter::SetCenter(const WorldPoint& p)
{
    cx_ = p.x;
    cy_ = p.y;
    ComputeWindow();
    FitExtent();
}

void CGraWorldPlotter::SetModelExtents(double centreX, double centreY, double width, double height)
{
    mcx_ = centreX;
    mcy_ = centreY;
    mw_ = width;
    mh_ = height;
    ResetView();
}

double CGraWorldPlotter::viewportAspect() const
{
    if (vpWidth_ == 0 || vpHeight_ == 0)
        return 1.0;
    return std::fabs(static_cast<double>(vpWidth_) / vpHeight_);
}

void CGraWorldPlotter::GetFullExtent(double& width, double& height) const
{
    const double a = viewportAspect();
    if (w0_ / h0_ > a) {
        width = w0_;
        height = w0_ / a;
    } else {
        width = h0_ * a;
        height = h0_;
    }
}

void CGraWorldPlotter::GetScrollFraction(double& fx, double& fy) const
{
    double w = 0.0;
    double h = 0.0;
    GetFullExtent(w, h);
    fx = usable(w) ? (x1_ - (mcx_ - w / 2)) / w : 0.0;
    fy = usable(h) ? (y1_ - (mcy_ - h / 2)) / h : 0.0;
}

void CGraWorldPlotter::ZoomBy(double factor)
{
    // A zero, negative or non-finite factor would collapse or flip the
    // window; such a request leaves the view as it is.
    if (!usable(factor) || !usable(zoom_ * factor))
        return;
    zoom_ *= factor;
    ComputeWindow();
    FitExtent();
}

void CGraWorldPlotter::SetZoom(double zoom)
{
    if (!usable(zoom))
        return;
    zoom_ = zoom;
    ComputeWindow();
    FitExtent();
}

void CGraWorldPlotter::GetZoom(double& zx, double& zy) const
{
    zx = zoom_;
    zy = zoom_;
}

void CGraWorldPlotter::PanBy(double dx, double dy)
{
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return;
    cx_ -= dx;
    cy_ -= dy;
    ComputeWindow();
    FitExtent();
}

void CGraWorldPlotter::FitExtent()
{
    double w = 0.0;
    double h = 0.0;
    GetFullExtent(w, h);
    if (!usable(w) || !usable(h))
        return;
    const double overLeft = (mcx_ - w / 2) - x1_;
    const double overRight = x2_ - (mcx_ + w / 2);
    const double overBottom = (mcy_ - h / 2) - y1_;
    const double overTop = y2_ - (mcy_ + h / 2);
    const double hx = overLeft > overRight ? overLeft : overRight;
    const double hv = overTop > overBottom ? overTop : overBottom;
    if ((hx > hv ? hx : hv) <= 0.0)
        return;
    double k = 0.0;
    if (hx > hv)
        k = (w + hx) / w;
    else if (hv > hx)
        k = (h + hv) / h;
    else
        return;
    // Zoom and base size change by the same factor, so the visible window
    // (base size * zoom) stays put while the full extent grows.
    zoom_ /= k;
    w0_ *= k;
    h0_ *= k;
    ComputeWindow();
}

void CGraWorldPlotter::ResetView()
{
    zoom_ = 1.0;
    w0_ = 1.2 * mw_;
    h0_ = 1.2 * mh_;
    cx_ = mcx_;
    cy_ = mcy_;
    ComputeWindow();
}

void CGraWorldPlotter::SetView(const View& view)
{
    // A model without extent has a base size of zero (ComputeWindow shows
    // one world unit then); negative, infinite or NaN values come from no
    // plotter.
    const auto size = [](double v) { return std::isfinite(v) && v >= 0.0; };
    if (!size(view.baseSize.x) || !size(view.baseSize.y) || !usable(view.zoom) || !std::isfinite(view.centre.x)
        || !std::isfinite(view.centre.y))
        return;
    cx_ = view.centre.x;
    cy_ = view.centre.y;
    w0_ = view.baseSize.x;
    h0_ = view.baseSize.y;
    zoom_ = view.zoom;
    ComputeWindow();
}

void CGraWorldPlotter::ComputeWindow()
{
    double e = w0_ * zoom_;
    double g = h0_ * zoom_;
    // A model without extent (empty, a single point) still needs a window
    // with area; show one world unit around the centre.
    if (!usable(e) && !usable(g)) {
        e = 1.0;
        g = 1.0;
    }
    const double a = viewportAspect();
    double hw = 0.0;
    double hh = 0.0;
    if (e / g > a) {
        hw = e / 2;
        hh = hw / a;
    } else {
        hw = g * a / 2;
        hh = g / 2;
    }
    SetWindow(WorldPoint{cx_ - hw, cy_ - hh}, WorldPoint{cx_ + hw, cy_ + hh});
}
