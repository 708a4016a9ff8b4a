#pragma once
// The smallest and the largest value of a component over all element-node
// rows, and where they are.
//
// Several rows may hold the extreme value (a shared node has a row in each of
// its elements, and a field can be flat). The one reported is the row of the
// lowest node number, and of that node the row of the lowest element index,
// so the answer depends only on the values, not on the order of the
// elements. Rows whose value is not a number are passed over.

#include "Mesh.h"

#include <cstddef>

namespace inspect {

struct ExtremeValue {
    double value = 0.0;
    std::size_t row = 0; // element-node row
    int element = -1;    // 0-based element index
    int localNode = -1;  // position of the node in the element's node list
    int node = -1;       // 0-based node index (the node number is node + 1)
};

struct Extremes {
    bool found = false; // false: no row holds a number
    ExtremeValue min, max;
};

Extremes findExtremes(const Mesh& mesh, Field field);

} // namespace inspect
