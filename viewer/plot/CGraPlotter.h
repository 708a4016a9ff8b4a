#pragma once

#include "CGraPointList.h"
#include "LogicalGeometry.h"
#include "WorldPoint.h"

class DeviceContext;

// The drawing interface of the viewer: drawing code speaks in world
// coordinates and palette indices; a concrete plotter turns them into
// logical coordinates of a device context. This layer holds the drawing
// state that does not depend on a device.
class CGraPlotter {
public:
    enum LineStyle { Solid = 1, Dashed = 2, Dotted = 3 };
    static constexpr int defaultFillOffset = 100;

    virtual ~CGraPlotter() = default;

    virtual DeviceContext* AttachDC(DeviceContext* dc) = 0;     // returns the previous one
    virtual DeviceContext* GetAttachedDC() const = 0;
    virtual void BeginPlot() {}
    virtual void EndPlot() {}
    virtual void MoveTo(const WorldPoint& p) = 0;
    virtual void LineTo(const WorldPoint& p) = 0;
    virtual void Marker(const WorldPoint& p) = 0;
    virtual void FillPolygon(const CGraPointList& points) = 0;
    virtual int SetLineColor(int index);                        // each returns the previous value
    virtual int SetLabelColor(int index);
    virtual int SetFillColor(int index);
    virtual int SetLineStyle(int code);
    virtual void UpdatePen() {}
    virtual void UpdateBrush() {}
    virtual void UpdateFont() {}
    virtual void SetDrawArea(const LogicalPoint& lowerLeft, const LogicalPoint& upperRight) = 0;
    // The drawing area in world units; true while one is set for this plot.
    virtual bool GetDrawArea(WorldPoint& lowerLeft, WorldPoint& upperRight) const = 0;

    int LineColor() const { return lineColor_; }
    int FillColor() const { return fillColor_; }
    int LabelColor() const { return labelColor_; }
    int LineStyleCode() const { return lineStyle_; }
    int FillOffset() const { return fillOffset_; }
    WorldPoint CurrentPoint() const { return current_; }

protected:
    WorldPoint current_;
    int lineColor_ = 0;
    int fillColor_ = 0;
    int labelColor_ = 0;
    int fillOffset_ = defaultFillOffset;
    int lineStyle_ = Solid;
};
