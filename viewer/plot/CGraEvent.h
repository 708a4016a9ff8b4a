#pragma once

#include <QString>

class CGraDCPlotter;

// One mouse event in the three coordinate systems of a view.
struct CGraEvent {
    CGraDCPlotter* plotter = nullptr;
    int pixelX = 0;
    int pixelY = 0;
    int logicalX = 0;
    int logicalY = 0;
    double worldX = 0.0;
    double worldY = 0.0;

    // "Pixel (..)  Logical(..)  World(..)": the position read-out that the
    // status texts of the view and of the mouse modes share.
    QString PositionText() const
    {
        return QString::asprintf("Pixel (%d,%d)  Logical(%d,%d)  World(%g,%g)", pixelX, pixelY, logicalX, logicalY,
                                 worldX, worldY);
    }
};
