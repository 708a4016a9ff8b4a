#include "LabelDeclutter.h"

#include <algorithm>
#include <array>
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

namespace {

// The directions a moved label is tried in, 22.5 degrees apart.
constexpr int kDirections = 16;
constexpr double kPi = 3.14159265358979323846;

LabelRect grown(const LabelRect& r, double by)
{
    return LabelRect{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

bool inside(const LabelRect& r, const LabelRect& frame)
{
    return r.left >= frame.left && r.right <= frame.right && r.top >= frame.top && r.bottom <= frame.bottom;
}

// The box moved the least way into the frame (to its left and top edges when
// it is wider or higher).
LabelRect movedInto(const LabelRect& r, const LabelRect& frame)
{
    const double dx = std::max(frame.left - r.left, std::min(0.0, frame.right - r.right));
    const double dy = std::max(frame.top - r.top, std::min(0.0, frame.bottom - r.bottom));
    return LabelRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The box of the label at a corner of its point.
LabelRect atCorner(const PinnedLabel& label, LabelCorner corner)
{
    const bool right = corner == LabelCorner::RightBelow || corner == LabelCorner::RightAbove;
    const bool below = corner == LabelCorner::RightBelow || corner == LabelCorner::LeftBelow;
    const double left = right ? label.anchor.x + label.offset : label.anchor.x - label.offset - label.width;
    const double top = below ? label.anchor.y + label.offset : label.anchor.y - label.offset - label.height;
    return LabelRect{left, top, left + label.width, top + label.height};
}

// The corners in the order they are tried: the preferred one, the other one
// on the same side, then the other side's in the same order.
std::array<LabelCorner, 4> cornerOrder(LabelCorner preferred)
{
    const bool right = preferred == LabelCorner::RightBelow || preferred == LabelCorner::RightAbove;
    const bool below = preferred == LabelCorner::RightBelow || preferred == LabelCorner::LeftBelow;
    auto corner = [](bool r, bool b) {
        return r ? (b ? LabelCorner::RightBelow : LabelCorner::RightAbove)
                 : (b ? LabelCorner::LeftBelow : LabelCorner::LeftAbove);
    };
    return {corner(right, below), corner(right, !below), corner(!right, below), corner(!right, !below)};
}

} // namespace

Point leaderEnd(const LabelRect& rect, Point anchor)
{
    return Point{std::clamp(anchor.x, rect.left, std::max(rect.left, rect.right)),
                 std::clamp(anchor.y, rect.top, std::max(rect.top, rect.bottom))};
}

LabelLayout placeLabels(const std::vector<PinnedLabel>& pinned, const std::vector<LabelRect>& numbers,
                        const LabelRect& frame, const std::vector<LabelRect>& obstacles, double gap)
{
    LabelLayout layout;
    layout.pinned.reserve(pinned.size());
    // Boxes kept clear of: the obstacles, then the labels placed, each grown
    // by the gap (a box more than gap from them misses them grown).
    std::vector<LabelRect> taken;
    for (const LabelRect& r : obstacles)
        if (usable(r))
            taken.push_back(grown(r, gap));
    auto isFree = [&](const LabelRect& r) {
        if (!inside(r, frame))
            return false;
        return std::none_of(taken.begin(), taken.end(), [&r](const LabelRect& t) { return overlap(r, t); });
    };
    auto overlapArea = [&](const LabelRect& r) {
        double area = 0.0;
        for (const LabelRect& t : taken)
            if (overlap(r, t))
                area += (std::min(r.right, t.right) - std::max(r.left, t.left))
                        * (std::min(r.bottom, t.bottom) - std::max(r.top, t.top));
        return area;
    };

    // Distances from the point to the box's centre along a direction, in
    // steps of about a third of a line, out to the frame's far corner.
    const double reach = std::hypot(frame.right - frame.left, frame.bottom - frame.top);
    for (const PinnedLabel& label : pinned) {
        LabelPlace place;
        // A point out of the picture (a probe beyond a zoomed view) is not labelled.
        const Point a = label.anchor;
        if (!(a.x >= frame.left && a.x <= frame.right && a.y >= frame.top && a.y <= frame.bottom)) {
            place.drawn = false;
            layout.pinned.push_back(place);
            continue;
        }
        bool found = false;
        // Without a free place: the place inside the frame that overlaps least.
        double leastOverlap = INFINITY;
        LabelRect least{0.0, 0.0, -1.0, -1.0};
        auto consider = [&](const LabelRect& r) {
            if (isFree(r))
                return true;
            if (inside(r, frame)) {
                const double area = overlapArea(r);
                if (area < leastOverlap) {
                    leastOverlap = area;
                    least = r;
                }
            }
            return false;
        };
        for (LabelCorner corner : cornerOrder(label.preferred)) {
            const LabelRect r = atCorner(label, corner);
            if (consider(r)) {
                place.rect = r;
                found = true;
                break;
            }
        }
        // Then each corner slid along the frame's edges into it.
        for (LabelCorner corner : cornerOrder(label.preferred)) {
            if (found)
                break;
            const LabelRect r = movedInto(atCorner(label, corner), frame);
            if (consider(r)) {
                place.rect = r;
                found = true;
            }
        }
        if (!found && std::isfinite(reach)) {
            const double step = std::max(4.0, std::min(label.width, label.height) / 3.0);
            const double first = std::min(label.width, label.height) / 2.0 + label.offset;
            const double last = reach + std::max(label.width, label.height);
            // From the preferred corner's direction round.
            const LabelRect preferred = atCorner(label, label.preferred);
            const double start = std::atan2((preferred.top + preferred.bottom) / 2.0 - label.anchor.y,
                                            (preferred.left + preferred.right) / 2.0 - label.anchor.x);
            for (double distance = first; distance <= last && !found; distance += step) {
                for (int k = 0; k < kDirections && !found; ++k) {
                    // 0, +1, -1, +2, -2, ... steps from the start, alternating.
                    const int turn = (k + 1) / 2 * (k % 2 == 1 ? 1 : -1);
                    const double angle = start + turn * (2.0 * kPi / kDirections);
                    const double cx = label.anchor.x + distance * std::cos(angle);
                    const double cy = label.anchor.y + distance * std::sin(angle);
                    // On whole pixels, as the boxes are drawn.
                    const double left = std::round(cx - label.width / 2.0), top = std::round(cy - label.height / 2.0);
                    const LabelRect r{left, top, left + label.width, top + label.height};
                    if (consider(r)) {
                        place.rect = r;
                        found = true;
                    }
                }
            }
        }
        if (!found && usable(least)) {
            place.rect = least;
        } else if (!found) { // larger than the frame: the preferred corner, moved in
            place.rect = movedInto(atCorner(label, label.preferred), frame);
        }
        // Beside its point the box needs no leader; moved on, it does.
        const Point end = leaderEnd(place.rect, label.anchor);
        const double away = std::hypot(end.x - label.anchor.x, end.y - label.anchor.y);
        place.leader = away > 2.0 * label.offset;
        taken.push_back(grown(place.rect, gap));
        layout.pinned.push_back(place);
    }

    // The numbers, after the pinned labels and the obstacles, which are
    // kept first (numbers overlapping them are dropped).
    std::vector<LabelRect> all;
    all.reserve(layout.pinned.size() + obstacles.size() + numbers.size());
    for (const LabelPlace& place : layout.pinned)
        all.push_back(place.drawn ? place.rect : LabelRect{0.0, 0.0, -1.0, -1.0});
    all.insert(all.end(), obstacles.begin(), obstacles.end());
    const std::size_t fixed = all.size();
    for (const LabelRect& r : numbers)
        all.push_back(inside(r, frame) ? r : LabelRect{0.0, 0.0, -1.0, -1.0});
    const std::vector<char> kept = declutterLabels(all);
    layout.numbers.assign(kept.begin() + std::ptrdiff_t(fixed), kept.end());
    return layout;
}

} // namespace inspect
