/*
 * Implements magnify mode for the tracker framework. OnDown records the anchor point and the
 * visible window's width-to-height ratio. Each OnTrack redraws a rubber band centred on the
 * anchor. OnUp erases the band and, unless the drag stayed under minimumDrag both ways, centres
 * the plotter on the anchor and zooms by the band's width over the client width. OnTrack and OnUp
 * read anchor_, aspect_ and band_, which OnDown sets, so a press must come first.
 */
#include "CMagnifyTracker.h"

#include "CGraCursor.h"
#include "CGraDCPlotter.h"
#include "CGraView.h"

#include <cmath>
#include <cstdlib>

CMagnifyTracker::CMagnifyTracker(CGraView* view) : CGraTracker(view, &CCrossCursor::Instance()) {}

void CMagnifyTracker::Activate()
{
    installOwnCursor();
}

void CMagnifyTracker::halfBand(double dx, double dy, double& hx, double& hy) const
{
    // With aspect 2, a drag of (10, 3) gives |10/3| > 2, so hx=10 and hy=5; a drag of (4, 3) gives
    // hx=6 and hy=3. When dy is 0 the ratio is infinite and the horizontal branch is taken; when
    // both are 0 the ratio is NaN, the else branch runs and both come out 0.
    if (std::fabs(dx / dy) > aspect_) {
        hx = dx;
        hy = dx / aspect_;
    } else {
        hx = dy * aspect_;
        hy = dy;
    }
}

void CMagnifyTracker::OnDown(const CGraEvent& e)
{
    CGraTracker::OnDown(e);
    aspect_ = 1.0;
    if (e.plotter != nullptr) {
        WorldPoint lowerLeft;
        WorldPoint upperRight;
        e.plotter->GetWindow(lowerLeft, upperRight);
        // A zero-height window makes this infinite, and a negative or NaN ratio is also rejected,
        // so aspect_ keeps the fallback of 1.
        const double aspect = (upperRight.x - lowerLeft.x) / (upperRight.y - lowerLeft.y);
        if (std::isfinite(aspect) && aspect > 0.0)
            aspect_ = aspect;
    }
    anchor_ = LogicalPoint{e.logicalX, e.logicalY};
    band_ = LogicalRect{anchor_.x, anchor_.y, anchor_.x, anchor_.y};
    if (e.plotter != nullptr)
        e.plotter->RubberBand(&band_, nullptr);
}

void CMagnifyTracker::OnTrack(const CGraEvent& e)
{
    CGraTracker::OnTrack(e);
    const LogicalRect old = band_;
    double hx = 0.0;
    double hy = 0.0;
    halfBand(static_cast<double>(e.logicalX - anchor_.x), static_cast<double>(e.logicalY - anchor_.y), hx, hy);
    const int ix = static_cast<int>(hx);
    const int iy = static_cast<int>(hy);
    // hx and hy keep the drag's signs, so which edge of the band holds the smaller coordinate
    // depends on the drag direction.
    band_ = LogicalRect{anchor_.x - ix, anchor_.y + iy, anchor_.x + ix, anchor_.y - iy};
    if (e.plotter != nullptr)
        e.plotter->RubberBand(&band_, &old);
}

void CMagnifyTracker::OnUp(const CGraEvent& e)
{
    CGraTracker::OnUp(e);
    if (e.plotter == nullptr || view_ == nullptr)
        return;
    // The band is erased before the early returns, so a click or a failed zoom leaves no band on
    // screen.
    e.plotter->RubberBand(nullptr, &band_);
    const int dx = e.logicalX - anchor_.x;
    const int dy = e.logicalY - anchor_.y;
    if (std::abs(dx) < minimumDrag && std::abs(dy) < minimumDrag)
        return;
    const LogicalRect client = view_->ClientLogicalRect();
    const double clientWidth = client.right - client.left;
    if (clientWidth <= 0.0)
        return;
    // The zoom follows the horizontal drag; a drag that went (almost) only
    // up or down has no usable horizontal distance, and then the band's
    // width, which the vertical distance sets through the aspect ratio,
    // stands in for it.
    double across = dx;
    if (std::abs(dx) < minimumDrag) {
        double hy = 0.0;
        halfBand(static_cast<double>(dx), static_cast<double>(dy), across, hy);
    }
    WorldPoint centre;
    e.plotter->LogicalToWorld(anchor_, centre);
    e.plotter->SetCenter(centre);
    // For example, with dx=100 and clientWidth=400, ZoomBy gets 0.5: the band, 200 wide, is half
    // the client width.
    e.plotter->ZoomBy(2.0 * std::fabs(across / clientWidth));
    view_->Invalidate();
    view_->UpdateScrollBars();
}
