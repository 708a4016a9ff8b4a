/*
 * A growable list of world points, indexed by int and stored in a std::vector.
 */
#pragma once

#include "WorldPoint.h"

#include <vector>

// The corners of one polygon in world coordinates, in drawing order.
class CGraPointList {
public:
    CGraPointList() = default;
    // Negative counts are clamped to an empty list.
    explicit CGraPointList(int count) : points_(count > 0 ? count : 0) {}

    int Count() const { return static_cast<int>(points_.size()); }
    void SetCount(int count) { points_.resize(count > 0 ? count : 0); }
    void Clear() { points_.clear(); }
    void Add(const WorldPoint& p) { points_.push_back(p); }
    void Add(double x, double y) { points_.push_back(WorldPoint{x, y}); }

    // Unchecked: i must be in 0 ... Count() - 1.
    WorldPoint& operator[](int i) { return points_[i]; }
    const WorldPoint& operator[](int i) const { return points_[i]; }
    // The pointer may be invalidated when Add or SetCount grows the list.
    const WorldPoint* Points() const { return points_.data(); }

private:
    std::vector<WorldPoint> points_;
};
