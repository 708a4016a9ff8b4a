#pragma once
// What part of the model a plot shows, and the one linear map from world
// (model) coordinates onto the device pixels of the plot's area.
//
// The world window (x1, y1) ... (x2, y2) is shown on the device rectangle
// (left, top, width W, height H), y up in the world and down on the device:
//   device x = left + (x - x1) W / (x2 - x1)
//   device y = top  + (y2 - y) H / (y2 - y1)
//
// A fitted view keeps equal scales on both axes: the visible world size is
// base size * zoom around the centre (cx, cy), widened along one axis to the
// device rectangle's aspect ratio (computeWindow). The base size is the
// model's extent with a tenth of it as margin on each side; the full extent,
// which scroll bars stand for, is the base size fitted the same way, and a
// pan beyond it grows the base size instead of leaving it (fitExtent).
// A fixed view shows the window it is given, stretched over the rectangle.

#include "WorldPoint.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>

class WorldView {
public:
    // The view as plain data: what another view of the same model extents
    // needs to show the same part of the model (same centre and zoom,
    // fitted to its own rectangle).
    struct State {
        WorldPoint centre;
        WorldPoint baseSize;
        double zoom = 1.0;
    };

    // Device coordinates are held within +-kDeviceLimit pixels: far enough
    // that nothing visible moves, near enough that the rasterizer's fixed
    // point arithmetic still holds them.
    static constexpr double kDeviceLimit = double(1 << 22);

    explicit WorldView(bool fitted = true);

    bool isFitted() const { return fitted_; }

    // The device rectangle the window is shown on (pixels).
    void setDeviceRect(const QRectF& rect);
    const QRectF& deviceRect() const { return device_; }

    // A fixed view's window; a fitted view computes its own.
    void setWindow(const WorldPoint& lowerLeft, const WorldPoint& upperRight);
    WorldPoint lowerLeft() const { return WorldPoint{x1_, y1_}; }
    WorldPoint upperRight() const { return WorldPoint{x2_, y2_}; }

    // World to device, as a transform and point by point (held within
    // kDeviceLimit, NaN to the limit's edge at 0).
    const QTransform& transform() const { return transform_; }
    QPointF deviceAt(const WorldPoint& w) const;
    WorldPoint worldAt(const QPointF& device) const;
    // Device pixels per world unit along x and y.
    double pixelsPerUnitX() const { return sx_; }
    double pixelsPerUnitY() const { return -sy_; }

    void setCenter(const WorldPoint& p);
    WorldPoint center() const { return WorldPoint{cx_, cy_}; }
    WorldPoint baseSize() const { return WorldPoint{w0_, h0_}; }
    // The model's extents: the view shows them whole (resetView).
    void setModelExtents(double centreX, double centreY, double width, double height);
    void fullExtent(double& width, double& height) const;
    // Where the window's lower-left corner lies in the full extent, as
    // fractions of its width and height.
    void scrollFraction(double& fx, double& fy) const;
    void zoomBy(double factor);
    void setZoom(double zoom);
    double zoom() const { return zoom_; }
    void panBy(double dx, double dy);
    void fitExtent();
    void resetView();
    void computeWindow();
    State state() const { return State{WorldPoint{cx_, cy_}, WorldPoint{w0_, h0_}, zoom_}; }
    // Takes over a state (the model extents stay); one with a negative or
    // non-finite size, zoom or centre is refused and the view stays.
    void setState(const State& state);

private:
    double deviceAspect() const;
    void updateTransform();

    bool fitted_;
    QRectF device_{0.0, 0.0, 100.0, 100.0};
    double x1_ = 0.0, y1_ = 0.0, x2_ = 1.0, y2_ = 1.0;
    double sx_ = 100.0, sy_ = -100.0, ox_ = 0.0, oy_ = 100.0;
    QTransform transform_;
    double cx_ = 0.0, cy_ = 0.0;
    double w0_ = 0.0, h0_ = 0.0;
    double mcx_ = 0.0, mcy_ = 0.0, mw_ = 0.0, mh_ = 0.0;
    double zoom_ = 1.0;
};
