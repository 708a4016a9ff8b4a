#pragma once
// A rectangle of a device that another painter is drawing on, offered as a
// paint device of its own: a painter begun on it draws through that painter,
// with the rectangle's top-left corner as its origin and clipped to it. So
// code that owns its painter and draws from (0, 0), like a DeviceContext,
// can draw one part of a single SVG or PDF page.
//
// The surface reports the rectangle's size and the given resolution. The
// painter behind it must stay active while the surface lives and must not
// be used while a painter on the surface is active.

#include <QPaintDevice>
#include <QRect>

class QPainter;

class PaneSurface : public QPaintDevice {
public:
    PaneSurface(QPainter& painter, const QRect& rect, int dotsPerInch);
    ~PaneSurface() override;
    PaneSurface(const PaneSurface&) = delete;
    PaneSurface& operator=(const PaneSurface&) = delete;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;
    QPainter* sharedPainter() const override;

private:
    QPainter& painter_;
    QRect rect_;
    int dotsPerInch_;
};
