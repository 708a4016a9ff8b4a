#pragma once

#include <QPoint>
#include <QRect>
#include <QRgb>

#include <cstdint>
#include <vector>

class QRegion;

// One-pixel lines and filled polygons written straight into the memory of a
// 32-bit image (one uint32 per pixel), pixel for pixel as Qt's raster
// painter draws them without antialiasing with a cosmetic flat-capped pen
// and an odd-even fill, but without the painter's cost per call. A repaint
// of a large mesh draws hundreds of thousands of such shapes, each a few
// pixels in size, so the cost per call is what counts.
//
// Lines. The line is first cut, in floating point, to the image's rectangle
// widened by one pixel on each side; its ends are then taken in 26.6 fixed
// point. Along the major axis (the larger extent) the pixels run from the
// lower end up to, but not including, the higher end, whatever the drawing
// direction; the minor coordinate follows a 16.16 fixed-point DDA from the
// lower end, started half a pixel on when the slope is positive, and each
// pixel takes its floor. The clip never moves a pixel: it only hides it.
//
// Polygons. Row y is sampled at its centre y + 0.5; an edge from a to b
// (a above b) covers rows a.y ... b.y - 1 and crosses row y at the 16.16
// value x = a.x + 1/2 + slope (y - a.y + 1/2), with the slope truncated to
// 16.16; the crossing's pixel boundary is floor(x). With the crossings of a
// row sorted, the pixels from each odd one up to the next even one are
// filled (the odd-even rule).
//
// Colours are written opaque (their alpha is not used, as the painter's pen
// and brush colours made with QColor::fromRgb do not use it); inverting is
// left to the painter.
class ImageRasterizer {
public:
    ImageRasterizer(std::uint32_t* bits, std::ptrdiff_t pixelsPerLine, int width, int height);

    // Limits drawing to a region of the image (device pixels).
    void SetClip(const QRegion& region);

    // A line from `from` towards `to`; equal ends draw nothing.
    void Line(const QPoint& from, const QPoint& to, QRgb colour);
    void FillPolygon(const QPoint* points, int count, QRgb colour);

private:
    struct Edge {
        int top;                 // first row
        int bottom;              // one past the last row
        std::int64_t base;       // 16.16 crossing at the top row's centre, without the slope term
        std::int64_t slope;      // 16.16 x per row
    };

    void walk(int major1, int minor1, int major2, int minor2, bool vertical, std::uint32_t pixel);
    void plot(int x, int y, std::uint32_t pixel);
    void span(int y, std::int64_t from, std::int64_t to, std::uint32_t pixel);

    std::uint32_t* bits_;
    std::ptrdiff_t pixelsPerLine_;
    int width_;
    int height_;
    std::vector<QRect> clip_;   // disjoint, inside the image
    QRect clipBounds_;
    std::vector<Edge> edges_;
    std::vector<std::int64_t> crossings_;
};
