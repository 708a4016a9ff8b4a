#pragma once
// An offscreen image of a contour pane and a view prepared on it as the plot
// view prepares its own for a paint: the device rectangle covers the image.

#include "WorldView.h"

#include <QImage>

inline QImage paneImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

inline void prepareOnImage(WorldView& view, const QImage& image)
{
    view.setDeviceRect(QRectF(image.rect()));
}
