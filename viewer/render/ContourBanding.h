#pragma once
// Filled contour bands of one polygon.
//
// With n levels level[0] < ... < level[n-1] (the upper bounds of the bands),
// band 0 holds every value below level[0], band k (1 <= k <= n-2) the values
// level[k-1] <= v < level[k], and band n-1 every value >= level[n-2]. A value
// equal to a level belongs to the band above it.
//
// ContourPolygon walks the polygon's boundary once. Each vertex goes to its
// own band; an edge whose ends lie in different bands adds, for every level
// between them, the point where the value interpolated linearly along the
// edge equals the level: P = t Pi + (1 - t) Pj with t = (vj - L) / (vj - vi).
// That point closes the outline of the band below the level and opens the one
// above. For a convex polygon whose value varies linearly along its edges,
// each band's points, taken in the order they were added, outline the part of
// the polygon that lies in the band.

#include <algorithm>
#include <cstddef>
#include <vector>

// Receives one band polygon: count points in x and y. The arrays are valid
// only during the call.
using BandPolygonProc = void (*)(void* user, const int& count, const double* x, const double* y,
                                 const int& band);

// The band of value among nLevels levels (rules above): as the levels
// ascend, the count of those before the last that are at or below value.
// Inline: a repaint asks it for every node of every element.
inline int FindBand(double value, int nLevels, const double* levels)
{
    return nLevels < 1 ? 0 : int(std::upper_bound(levels, levels + nLevels - 1, value) - levels);
}

// Splits polygons into bands. The working buffers grow to the largest polygon
// and level count seen and are reused, so that, once grown, a call allocates
// nothing. Not re-entrant: a callback must not split another polygon with
// the same bander.
class ContourBander {
public:
    // The polygon's boundary runs through order[0], ..., order[count-1] and
    // back; x, y and values are indexed by the entries of order. proc is
    // called once per band that the polygon touches, in ascending band order.
    void ContourPolygon(int count, const int* order, const double* x, const double* y,
                        const double* values, int nLevels, const double* levels,
                        BandPolygonProc proc, void* user);

    // Room for polygons of up to this many vertices and this many levels.
    int vertexCapacity() const { return vertexCapacity_; }
    int levelCapacity() const { return levelCapacity_; }

private:
    void reserve(int count, int nLevels);
    void append(int band, double x, double y);

    int vertexCapacity_ = 0;
    int levelCapacity_ = 0;
    std::size_t pointsPerBand_ = 0;   // three per vertex: the vertex and two crossings per edge
    std::vector<int> bandOf_;         // band of each boundary position
    std::vector<char> touched_;       // per band
    std::vector<int> pointCount_;     // per band
    std::vector<double> bandX_, bandY_; // per band, pointsPerBand_ entries each
};
