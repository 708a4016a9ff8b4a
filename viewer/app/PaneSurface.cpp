/*
 * A paint device standing for one rectangle of another painter's device: the constructor saves
 * that painter and moves its origin and clip onto the rectangle, the destructor restores it,
 * sharedPainter hands Qt that painter so painting on the surface goes through it, and metric
 * reports the rectangle's size at the given resolution.
 */
#include "PaneSurface.h"

#include <QPainter>

#include <climits>

PaneSurface::PaneSurface(QPainter& painter, const QRect& rect, int dotsPerInch)
    : painter_(painter), rect_(rect), dotsPerInch_(dotsPerInch)
{
    // A painter begun on a device with a shared painter takes over that
    // painter's state, whose transform and clip then hold for all it draws.
    painter_.save();
    // Translating first lets the clip be given in the rectangle's own coordinates, from (0, 0).
    painter_.translate(rect_.topLeft());
    painter_.setClipRect(QRect(QPoint(0, 0), rect_.size()));
}

PaneSurface::~PaneSurface()
{
    painter_.restore();
}

QPaintEngine* PaneSurface::paintEngine() const
{
    return painter_.paintEngine();
}

QPainter* PaneSurface::sharedPainter() const
{
    return &painter_;
}

int PaneSurface::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return rect_.width();
    case PdmHeight:
        return rect_.height();
    case PdmWidthMM:
        // Millimetres from pixels at the given resolution: 960 pixels at 96 dots per inch are 960
        // × 25.4 / 96 = 254 mm.
        return qRound(rect_.width() * 25.4 / dotsPerInch_);
    case PdmHeightMM:
        return qRound(rect_.height() * 25.4 / dotsPerInch_);
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return dotsPerInch_;
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        break;
    }
    return QPaintDevice::metric(metric);
}
