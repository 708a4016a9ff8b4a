#pragma once

// Points, rectangles and segments in logical units of a device context
// (0.01 inch, y up; see DeviceContext).

struct LogicalPoint {
    int x = 0;
    int y = 0;
};

inline bool operator==(const LogicalPoint& a, const LogicalPoint& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const LogicalPoint& a, const LogicalPoint& b) { return !(a == b); }

// Edges as given, not normalised: with y up, top is usually the larger y.
struct LogicalRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

inline bool operator==(const LogicalRect& a, const LogicalRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct LogicalSegment {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};
