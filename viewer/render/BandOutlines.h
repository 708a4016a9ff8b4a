#pragma once
// The filled bands of a whole mesh as a few outlines per band, in world
// coordinates: made once for a shape, a component's values and levels, and
// then filled at any view by mapping a few rings per band instead of one
// polygon per band piece per element.
//
// Every element is cut into band pieces as ContourBander cuts it (the same
// band rules, crossings by linear interpolation along the boundary walk),
// each piece turned anticlockwise. A band's region is the union of its
// pieces; as the pieces tile it, an edge that two pieces of one band share,
// run once each way, adds nothing to the winding number and is cancelled.
// The crossing on an edge is worked out from the edge's lower end (by x, y,
// value), so both elements that share an edge with the same values there get
// the very same point and the edge cancels exactly. What is left, the band's
// boundary, is chained into closed rings. Filled by the nonzero winding
// rule, the rings cover a pixel centre exactly when one of the pieces does.
//
// Elements with a non-finite position, value or crossing (and all of them
// when a level is not finite) are not merged: they are listed to be banded
// one by one.

#include "ContourData.h"
#include "WorldPoint.h"

#include <vector>

// The boundary walk of an element's nodes (corners and mid-side nodes in
// turn), or null for a node count the viewer does not band.
const int* elementBoundaryWalk(int nNodes);

struct BandRegion {
    // Ring r's points are x[ringStart[r]] ... x[ringStart[r + 1] - 1] (and
    // y alike), closed back to its first point; rings in ascending order of
    // their first point's y.
    std::vector<double> x, y;
    std::vector<int> ringStart{0};
    // Per ring, its world box: left, right, bottom, top.
    std::vector<double> box;

    int ringCount() const { return int(ringStart.size()) - 1; }
};

struct BandOutlines {
    std::vector<BandRegion> bands;        // one per band
    std::vector<int> looseElements;       // banded one by one
    double left = 0.0, right = 0.0, bottom = 0.0, top = 0.0; // all rings' world box
};

// The outlines of the data's elements drawn at the node positions given
// (one per node), with the values in rows (every element's node rows, element
// after element) cut at the nLevels levels.
BandOutlines makeBandOutlines(const ContourData& data, const std::vector<WorldPoint>& positions,
                              const double* rows, int nLevels, const double* levels);
