#pragma once
// The colours of the contour bands, from the lowest band (deep blue) through
// near-white to the highest (red): band k is drawn in bandColour(k).

#include <QRgb>

struct BandColor {
    int red, green, blue; // 0 ... 255
};

constexpr int kBandColorCount = 10;

constexpr BandColor kBandColors[kBandColorCount] = {
    {0, 0, 240},     {112, 112, 255}, {148, 148, 255}, {184, 184, 255}, {220, 220, 245},
    {255, 250, 250}, {255, 190, 190}, {255, 155, 155}, {255, 120, 120}, {240, 0, 0},
};

// The colour of band k (0 ... kBandColorCount - 1; others take the nearest).
inline QRgb bandColour(int k)
{
    const BandColor& c = kBandColors[k < 0 ? 0 : k >= kBandColorCount ? kBandColorCount - 1 : k];
    return qRgb(c.red, c.green, c.blue);
}
