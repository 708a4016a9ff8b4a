#pragma once

#include "CGraPlotter.h"

// The world window, the logical viewport and the linear map between them,
// plus the view state behind zooming, panning and scrolling.
//
// Per axis, logical = s * world + o, with the window's lower-left corner
// (x1, y1) on the viewport's (left, top + height) and its upper-right
// corner (x2, y2) on (left + width, top):
//   sx = width / (x2 - x1),   ox = left - sx * x1
//   sy = height / (y1 - y2),  oy = top + height - sy * y1
//
// View state: the visible world size is base size * zoom, centred on
// (cx, cy); in fitted mode every drawing pass widens that size along one
// axis to the viewport's aspect ratio (ComputeWindow). The full extent,
// which the scroll bars stand for, is the base size fitted the same way;
// a pan beyond it grows the base size instead of leaving the scroll range
// (FitExtent).
class CGraWorldPlotter : public CGraPlotter {
public:
    // The view state as plain data: what another plotter of the same model
    // extents needs to show the same part of the model (same centre and
    // zoom, fitted to its own viewport).
    struct View {
        WorldPoint centre;
        WorldPoint baseSize;
        double zoom = 1.0;
    };

    // Logical coordinates from WorldToLogical stay within +-kLogicalLimit
    // (2^24 units, about 43 m): far enough that nothing visible moves, near
    // enough that a device of 2400 dpi still converts them, and adds label
    // offsets or circle radii to them, within int.
    static constexpr int kLogicalLimit = 1 << 24;

    explicit CGraWorldPlotter(bool fitted);

    void BeginPlot() override;
    void EndPlot() override;
    void SetDrawArea(const LogicalPoint& lowerLeft, const LogicalPoint& upperRight) override;
    bool GetDrawArea(WorldPoint& lowerLeft, WorldPoint& upperRight) const override;

    virtual void SetWindow(const WorldPoint& lowerLeft, const WorldPoint& upperRight);
    virtual void UpdateTransform();
    virtual void GetWindow(WorldPoint& lowerLeft, WorldPoint& upperRight) const;
    virtual void WorldToLogical(const WorldPoint& w, LogicalPoint& l) const;
    virtual void LogicalToWorld(const LogicalPoint& l, WorldPoint& w) const;
    virtual void SetViewport(const LogicalPoint& lowerLeft, const LogicalPoint& upperRight);
    virtual void SetCenter(const WorldPoint& p);
    virtual void SetModelExtents(double centreX, double centreY, double width, double height);
    virtual void GetFullExtent(double& width, double& height) const;
    virtual void GetScrollFraction(double& fx, double& fy) const;
    virtual void ZoomBy(double factor);
    virtual void SetZoom(double zoom);
    virtual void GetZoom(double& zx, double& zy) const;
    virtual void PanBy(double dx, double dy);
    virtual void FitExtent();
    virtual void ResetView();
    virtual void ComputeWindow();
    View GetView() const { return View{WorldPoint{cx_, cy_}, WorldPoint{w0_, h0_}, zoom_}; }
    // Takes over a view from GetView (the model extents stay); a view with
    // a negative or non-finite size, zoom or centre is refused and the view
    // stays as it is.
    void SetView(const View& view);

    bool IsFitted() const { return fitted_; }
    WorldPoint Center() const { return WorldPoint{cx_, cy_}; }
    WorldPoint BaseSize() const { return WorldPoint{w0_, h0_}; }
    LogicalRect Viewport() const { return LogicalRect{vpLeft_, vpTop_, vpLeft_ + vpWidth_, vpTop_ + vpHeight_}; }

protected:
    // |width / height| of the viewport; 1 while either is zero.
    double viewportAspect() const;

    int vpLeft_ = 0;
    int vpTop_ = 0;
    int vpWidth_ = 100;
    int vpHeight_ = 100;
    double x1_ = 0.0;
    double x2_ = 1.0;
    double y2_ = 1.0;
    double y1_ = 0.0;
    double sx_ = 0.0;
    double sy_ = 0.0;
    double ox_ = 0.0;
    double oy_ = 0.0;
    LogicalPoint areaLowerLeft_;
    LogicalPoint areaUpperRight_;
    bool areaCurrent_ = false;
    bool fitted_;
    double cx_ = 0.0;
    double cy_ = 0.0;
    double w0_ = 0.0;
    double h0_ = 0.0;
    double mcx_ = 0.0;
    double mcy_ = 0.0;
    double mw_ = 0.0;
    double mh_ = 0.0;
    double zoom_ = 1.0;
};
