/*
 * Writes lines and odd-even filled polygons straight into a 32-bit pixel buffer, limited by a list
 * of clip rectangles. Line cuts the segment to the widened image box, takes its ends in 26.6 fixed
 * point and hands them to walk, which steps along the major axis and passes each pixel to plot.
 * FillPolygon builds its edge list once, then for each row in the polygon's and clip's vertical
 * range sorts that row's crossings and fills pairs of them with span. SetClip fills clip_ and
 * clipBounds_, which plot, span and the row range all rely on.
 */
#include "ImageRasterizer.h"

#include <QRegion>

#include <algorithm>
#include <climits>

namespace {

constexpr std::int64_t kOne = 65536;   // 1.0 in 16.16 fixed point

// Moves the ends of a segment along it into [lo, hi] on axis a (b is the
// other axis); false when the segment lies wholly beyond one bound.
bool cutAxis(double& a1, double& b1, double& a2, double& b2, double lo, double hi)
{
    if (a1 < lo) {
        if (a2 <= lo)
            return false;
        // The end slides along the segment to the bound; for a from -3 to 5, b from 0 to 8 and lo
        // = -1, b1 grows by 8/8 * 2 to 2.
        b1 += (b2 - b1) / (a2 - a1) * (lo - a1);
        a1 = lo;
    } else if (a1 > hi) {
        if (a2 >= hi)
            return false;
        b1 += (b2 - b1) / (a2 - a1) * (hi - a1);
        a1 = hi;
    }
    // The slope is unchanged after the first end moved, since that end stayed on the same line.
    if (a2 < lo) {
        b2 += (b2 - b1) / (a2 - a1) * (lo - a2);
        a2 = lo;
    } else if (a2 > hi) {
        b2 += (b2 - b1) / (a2 - a1) * (hi - a2);
        a2 = hi;
    }
    return true;
}

// Cuts the segment to the box [xmin, xmax] x [ymin, ymax], x first.
bool cutToBox(double& x1, double& y1, double& x2, double& y2, double xmin, double xmax, double ymin, double ymax)
{
    // The second call swaps the roles, so y is cut while x follows.
    return cutAxis(x1, y1, x2, y2, xmin, xmax) && cutAxis(y1, x1, y2, x2, ymin, ymax);
}

int to26Dot6(double v)
{
    // Truncates toward zero: 2.5 becomes 160.
    return static_cast<int>(v * 64.0);
}

bool holds(const QRect& r, int x, int y)
{
    return x >= r.left() && x <= r.right() && y >= r.top() && y <= r.bottom();
}

std::uint32_t opaque(QRgb colour)
{
    // Alpha is forced to 255.
    return colour | 0xFF000000u;
}

} // namespace

ImageRasterizer::ImageRasterizer(std::uint32_t* bits, std::ptrdiff_t pixelsPerLine, int width, int height)
    : bits_(bits), pixelsPerLine_(pixelsPerLine), width_(width), height_(height)
{
    SetClip(QRegion(0, 0, width_, height_));
}

void ImageRasterizer::SetClip(const QRegion& region)
{
    clip_.clear();
    clipBounds_ = QRect();
    const QRect image(0, 0, width_, height_);
    // Parts outside the image are dropped, so plot and span never index outside the buffer.
    for (const QRect& r : region) {
        const QRect inside = r & image;
        if (inside.isEmpty())
            continue;
        clip_.push_back(inside);
        clipBounds_ |= inside;
    }
}

void ImageRasterizer::plot(int x, int y, std::uint32_t pixel)
{
    // With one rectangle the bounds equal it, so this test alone decides.
    if (!holds(clipBounds_, x, y))
        return;
    if (clip_.size() > 1) {
        const auto inside = [x, y](const QRect& r) { return holds(r, x, y); };
        if (std::none_of(clip_.begin(), clip_.end(), inside))
            return;
    }
    bits_[y * pixelsPerLine_ + x] = pixel;
}

void ImageRasterizer::Line(const QPoint& from, const QPoint& to, QRgb colour)
{
    if (from == to || clip_.empty())
        return;
    double x1 = from.x();
    double y1 = from.y();
    double x2 = to.x();
    double y2 = to.y();
    // Far-off ends are brought near the image first, so the multiplication by 64 stays within int.
    if (!cutToBox(x1, y1, x2, y2, -1.0, width_ + 1.0, -1.0, height_ + 1.0))
        return;
    const int fx1 = to26Dot6(x1);
    const int fy1 = to26Dot6(y1);
    const int fx2 = to26Dot6(x2);
    const int fy2 = to26Dot6(y2);
    const int dx = std::abs(fx2 - fx1);
    const int dy = std::abs(fy2 - fy1);
    // A tie takes the horizontal walk; a segment that is a single point after cutting draws
    // nothing.
    if (dx < dy)
        walk(fy1, fx1, fy2, fx2, true, opaque(colour));
    else if (dx > 0)
        walk(fx1, fy1, fx2, fy2, false, opaque(colour));
}

// Ends in 26.6 fixed point along the major and the minor axis.
void ImageRasterizer::walk(int major1, int minor1, int major2, int minor2, bool vertical, std::uint32_t pixel)
{
    if (major1 > major2) {
        std::swap(major1, major2);
        std::swap(minor1, minor2);
    }
    // Ends round to pixel indices: 2.5 pixels (160) gives 3, 2.4 pixels (153) gives 2.
    const int first = (major1 + 32) >> 6;
    const int end = (major2 + 32) >> 6;
    if (first == end)
        return;
    // Minor change per whole major pixel in 16.16: from (0,0) to (10,5) pixels, 320 * 65536 / 640
    // = 32768, one half.
    const std::int64_t step = static_cast<std::int64_t>(minor2 - minor1) * kOne / (major2 - major1);
    const std::int64_t lead = step > 0 ? 32 : 0;
    // Multiplying by 1024 turns 26.6 into 16.16, and the second term moves from major1 to the
    // first pixel, half a pixel on when the slope is positive; for the example above this starts
    // at 0.25, so pixels 0, 1 and 2 take minors 0, 0 and 1.
    std::int64_t minor = static_cast<std::int64_t>(minor1) * 1024
                         + (((static_cast<std::int64_t>(first) * 64 + lead - major1) * step) >> 6);
    for (int m = first; m < end; ++m, minor += step) {
        // The arithmetic shift floors negative values too.
        const int n = static_cast<int>(minor >> 16);
        if (vertical)
            plot(n, m, pixel);
        else
            plot(m, n, pixel);
    }
}

void ImageRasterizer::FillPolygon(const QPoint* points, int count, QRgb colour)
{
    if (count < 3 || clip_.empty())
        return;
    edges_.clear();
    int top = INT_MAX;
    int bottom = INT_MIN;
    for (int i = 0; i < count; ++i) {
        QPoint a = points[i];
        // The last edge closes back to the first point.
        QPoint b = points[i + 1 < count ? i + 1 : 0];
        if (a.y() == b.y())
            continue;   // a horizontal edge crosses no row centre
        if (a.y() > b.y())
            std::swap(a, b);
        const std::int64_t dx = static_cast<std::int64_t>(b.x()) - a.x();
        const std::int64_t dy = static_cast<std::int64_t>(b.y()) - a.y();
        // The slope is truncated toward zero to 16.16: dx 3 over dy 2 gives 98304.
        const std::int64_t slope = dx == 0 ? 0 : static_cast<std::int64_t>(double(dx) / double(dy) * double(kOne));
        edges_.push_back(Edge{a.y(), b.y(), static_cast<std::int64_t>(a.x()) * kOne + kOne / 2, slope});
        top = std::min(top, a.y());
        bottom = std::max(bottom, b.y());
    }
    // Rows are bounded by both the polygon and the clip; the end row is excluded.
    const int first = std::max(top, clipBounds_.top());
    const int end = std::min(bottom, clipBounds_.bottom() + 1);
    const std::uint32_t pixel = opaque(colour);
    for (int y = first; y < end; ++y) {
        crossings_.clear();
        for (const Edge& e : edges_) {
            if (y < e.top || y >= e.bottom)
                continue;
            const std::int64_t halfRows = 2 * (static_cast<std::int64_t>(y) - e.top) + 1;
            // halfRows counts half rows to the row's centre; for an edge from (0,0) to (3,2) at
            // row 1 it is 3, giving x = 0.5 + 1.5 * 1.5 = 2.75, pixel boundary 2.
            const std::int64_t x = e.base + ((e.slope * halfRows) >> 1);
            // Insertion keeps the few crossings of a row sorted.
            crossings_.push_back(x >> 16);
            for (std::size_t k = crossings_.size() - 1; k > 0 && crossings_[k - 1] > crossings_[k]; --k)
                std::swap(crossings_[k - 1], crossings_[k]);
        }
        for (std::size_t i = 0; i + 1 < crossings_.size(); i += 2)
            span(y, crossings_[i], crossings_[i + 1], pixel);
    }
}

void ImageRasterizer::span(int y, std::int64_t from, std::int64_t to, std::uint32_t pixel)
{
    if (from >= to)
        return;
    std::uint32_t* row = bits_ + y * pixelsPerLine_;
    for (const QRect& r : clip_) {
        if (y < r.top() || y > r.bottom())
            continue;
        const std::int64_t left = std::max<std::int64_t>(from, r.left());
        // QRect's right edge is inclusive, hence the +1; the clip rectangles do not overlap, so no
        // pixel is written twice.
        const std::int64_t right = std::min<std::int64_t>(to, static_cast<std::int64_t>(r.right()) + 1);
        if (left < right)
            std::fill(row + left, row + right, pixel);
    }
}
