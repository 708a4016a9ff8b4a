#pragma once

#include "CGraTracker.h"
#include "LogicalGeometry.h"

// Magnify mode: a rubber band centred on the pressed point, with the
// aspect ratio of the visible window, follows the mouse; at button-up the
// view is centred on the pressed point and zoomed so that about the band's
// width fills the view.
class CMagnifyTracker : public CGraTracker {
public:
    // Drags shorter than this in both directions (logical units) are clicks.
    static constexpr int minimumDrag = 5;

    explicit CMagnifyTracker(CGraView* view = nullptr);

    void OnDown(const CGraEvent& e) override;
    void OnTrack(const CGraEvent& e) override;
    void OnUp(const CGraEvent& e) override;
    void Activate() override;

    const LogicalRect& Band() const { return band_; }

private:
    // Half extents of the band for a drag of (dx, dy) from the anchor: the
    // larger of the two, measured through the aspect ratio, decides.
    void halfBand(double dx, double dy, double& hx, double& hy) const;

    LogicalRect band_;
    LogicalPoint anchor_;
    double aspect_ = 1.0;
};
