#pragma once
// An offscreen image of a contour pane and a plotter prepared on it as the
// graphics view prepares one for a paint: the viewport covers the image.

#include "CGraDCPlotter.h"
#include "DeviceContext.h"

#include <QImage>

inline QImage paneImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

inline void prepareOnImage(CGraDCPlotter& plotter, DeviceContext& dc, const QImage& image)
{
    const LogicalPoint topLeft = dc.DeviceToLogical(0, 0);
    const LogicalPoint bottomRight = dc.DeviceToLogical(image.width(), image.height());
    plotter.SetViewport(LogicalPoint{topLeft.x, bottomRight.y}, LogicalPoint{bottomRight.x - 1, topLeft.y - 1});
    plotter.AttachDC(&dc);
}
