#pragma once

#include <QRgb>
#include <QString>

// Descriptions of the drawing objects a DeviceContext can select: they are
// plain values, so "creating" one costs nothing and selecting it applies it.

enum class PenStyle { Solid, Dash, Dot, None };

struct DrawPen {
    PenStyle style = PenStyle::Solid;
    int width = 0;               // logical units; 0 = one device pixel at any resolution
    QRgb colour = qRgb(0, 0, 0);
};

inline bool operator==(const DrawPen& a, const DrawPen& b)
{
    return a.style == b.style && a.width == b.width && a.colour == b.colour;
}

struct DrawBrush {
    QRgb colour = qRgb(255, 255, 255);
};

struct DrawFont {
    int height = 0;              // character height (em size) in logical units
    QString face;                // empty: any fixed-pitch face the system offers
};

enum class TextHAlign { Left, Centre, Right };
// Centre: the middle of the capitals' and digits' height on the point.
enum class TextVAlign { Top, Baseline, Centre };
