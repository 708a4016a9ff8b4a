#pragma once
// Keeps a readable subset of labels: taken in drawing order, a label is kept
// only when its rectangle overlaps none of the labels kept before it, so the
// kept rectangles are pairwise disjoint. Rectangles that merely touch (share
// a side or a corner) do not overlap.
//
// Kept labels are entered in a uniform grid whose cells are about the size
// of a typical label, so each test looks at a few neighbours: linear time for
// labels of similar size. A rectangle with a side that is not a finite number, or
// with right < left or bottom < top, is not kept.

#include <vector>

namespace inspect {

// In device units (pixels), y growing downwards or upwards alike.
struct LabelRect {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
};

// One flag per rectangle: 1 when the label is drawn.
std::vector<char> declutterLabels(const std::vector<LabelRect>& rects);

} // namespace inspect
