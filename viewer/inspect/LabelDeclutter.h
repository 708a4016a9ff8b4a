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

#include "Mesh.h"

#include <vector>

namespace inspect {

// In device units (pixels), y growing downwards or upwards alike.
struct LabelRect {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
};

// One flag per rectangle: 1 when the label is drawn.
std::vector<char> declutterLabels(const std::vector<LabelRect>& rects);

// Placing all the labels of a picture, in device pixels with y growing
// downwards: pinned labels (an extreme's value, a probe's lines), which are
// always drawn and are moved where they would overlap, and numbers (of
// nodes and elements), which are drawn where they are asked or not at all.
//
// A pinned label is tried beside its point first, at one corner after the
// other (its preferred one first, then the other one on the same side, then
// those on the other side), its box's near corner `offset` pixels from the
// point along both axes; then at those corners slid along the frame's edges
// into the frame. Where none of them is free, it is moved out from
// its point along 16 directions at growing distances until a free place is
// found, and gets a leader line. A place is free when the box lies inside
// the frame and is more than `gap` pixels from every label placed before it
// and from every obstacle (the markers of the points). When the frame has no
// free place left, the label goes where it overlaps least of those tried
// inside the frame (to its preferred corner moved into the frame when it is
// larger than the frame). A label whose point lies outside the frame is not
// drawn.
//
// The numbers follow: a number is drawn when its rectangle (with whatever
// margin the caller gave it) lies inside the frame and overlaps no pinned
// label, obstacle or number drawn before it, as declutterLabels keeps them.
enum class LabelCorner { RightBelow, RightAbove, LeftBelow, LeftAbove };

struct PinnedLabel {
    Point anchor;             // the point labelled
    double width = 0.0;       // the box's size
    double height = 0.0;
    double offset = 0.0;      // from the point to the box's near corner beside it
    LabelCorner preferred = LabelCorner::RightBelow;
};

struct LabelPlace {
    bool drawn = true;        // false when the point lies outside the frame
    LabelRect rect;           // where the box goes
    bool leader = false;      // moved away from its point: join them by a line
};

struct LabelLayout {
    std::vector<LabelPlace> pinned; // one per pinned label, in order
    std::vector<char> numbers;      // one per number: 1 when drawn
};

LabelLayout placeLabels(const std::vector<PinnedLabel>& pinned, const std::vector<LabelRect>& numbers,
                        const LabelRect& frame, const std::vector<LabelRect>& obstacles, double gap = 2.0);

// Where a leader line from the point meets the box: the box's point nearest
// to it.
Point leaderEnd(const LabelRect& rect, Point anchor);

} // namespace inspect
