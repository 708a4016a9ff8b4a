#include "LabelDeclutter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace inspect {

namespace {

bool usable(const LabelRect& r)
{
    return r.left <= r.right && r.top <= r.bottom && std::isfinite(r.left) && std::isfinite(r.right)
        && std::isfinite(r.top) && std::isfinite(r.bottom);
}

bool overlap(const LabelRect& a, const LabelRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

std::vector<char> declutterLabels(const std::vector<LabelRect>& rects)
{
    std::vector<char> kept(rects.size(), 0);

    // Extent of the valid rectangles and the mean label size.
    double xmin = INFINITY, ymin = INFINITY, xmax = -INFINITY, ymax = -INFINITY;
    double sumWidth = 0.0, sumHeight = 0.0;
    std::size_t count = 0;
    for (const LabelRect& r : rects) {
        if (!usable(r))
            continue;
        xmin = std::min(xmin, r.left);
        xmax = std::max(xmax, r.right);
        ymin = std::min(ymin, r.top);
        ymax = std::max(ymax, r.bottom);
        sumWidth += r.right - r.left;
        sumHeight += r.bottom - r.top;
        ++count;
    }
    if (count == 0)
        return kept;

    // Cells of the mean label size, but no more cells than about four per label.
    const double width = xmax - xmin, height = ymax - ymin;
    double cellWidth = std::max(sumWidth / double(count), 1e-9 * std::max(width, 1.0));
    double cellHeight = std::max(sumHeight / double(count), 1e-9 * std::max(height, 1.0));
    const double limit = 4.0 * double(count) + 16.0;
    const double cells = (width / cellWidth + 1.0) * (height / cellHeight + 1.0);
    if (cells > limit) {
        const double grow = std::sqrt(cells / limit);
        cellWidth *= grow;
        cellHeight *= grow;
    }
    const int columns = int(std::min(width / cellWidth, limit)) + 1;
    const int rows = int(std::min(height / cellHeight, limit)) + 1;
    auto column = [&](double x) { return std::clamp(int((x - xmin) / cellWidth), 0, columns - 1); };
    auto row = [&](double y) { return std::clamp(int((y - ymin) / cellHeight), 0, rows - 1); };

    // Each cell lists the kept labels that reach into it, as a chain of
    // entries: head[cell] is the newest, next[entry] the one before.
    std::vector<std::int32_t> head(std::size_t(columns) * std::size_t(rows), -1);
    std::vector<std::int32_t> next, label;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const LabelRect& r = rects[i];
        if (!usable(r))
            continue;
        const int x0 = column(r.left), x1 = column(r.right), y0 = row(r.top), y1 = row(r.bottom);
        bool free = true;
        for (int cy = y0; cy <= y1 && free; ++cy)
            for (int cx = x0; cx <= x1 && free; ++cx)
                for (std::int32_t k = head[std::size_t(cy) * std::size_t(columns) + std::size_t(cx)]; k >= 0 && free;
                     k = next[std::size_t(k)])
                    free = !overlap(r, rects[std::size_t(label[std::size_t(k)])]);
        if (!free)
            continue;
        kept[i] = 1;
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx) {
                std::int32_t& first = head[std::size_t(cy) * std::size_t(columns) + std::size_t(cx)];
                next.push_back(first);
                label.push_back(std::int32_t(i));
                first = std::int32_t(next.size() - 1);
            }
    }
    return kept;
}

} // namespace inspect
