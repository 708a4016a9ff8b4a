/*
 * Stores nodes as parallel coordinate and displacement arrays and elements as one flat list of
 * node indices, with firstRow_ marking where each element's rows begin. An element-node row is
 * therefore a position in index_.
 */
#include "Mesh.h"

#include <algorithm>

namespace inspect {

int Mesh::addNode(double x, double y, double ux, double uy)
{
    x_.push_back(x);
    y_.push_back(y);
    ux_.push_back(ux);
    uy_.push_back(uy);
    return int(x_.size() - 1);
}

// Checks count and every index before inserting anything, so a rejected element leaves the mesh
// unchanged. The size pushed afterwards is where the next element's rows begin.
bool Mesh::addElement(int count, const std::int32_t* nodes)
{
    if (count != 3 && count != 4 && count != 6 && count != 8)
        return false;
    for (int j = 0; j < count; ++j)
        if (nodes[j] < 0 || std::size_t(nodes[j]) >= x_.size())
            return false;
    index_.insert(index_.end(), nodes, nodes + count);
    firstRow_.push_back(index_.size());
    return true;
}

void Mesh::reserve(std::size_t nodes, std::size_t elements)
{
    x_.reserve(nodes);
    y_.reserve(nodes);
    ux_.reserve(nodes);
    uy_.reserve(nodes);
    firstRow_.reserve(elements + 1);
    // Eight per element, the largest node count addElement accepts.
    index_.reserve(elements * 8);
}

// Example: with firstRow_ holding 0, 3, 7 and row 4, upper_bound stops at 7 (index 2), giving
// element 1.
std::size_t Mesh::elementOfRow(std::size_t row) const
{
    // firstRow_ is ascending; the element is the last one starting at or before row.
    const auto after = std::upper_bound(firstRow_.begin(), firstRow_.end(), row);
    return std::size_t(after - firstRow_.begin()) - 1;
}

std::vector<Point> Mesh::positions(double factor) const
{
    std::vector<Point> result(x_.size());
    for (std::size_t i = 0; i < x_.size(); ++i)
        result[i] = Point{x_[i] + factor * ux_[i], y_[i] + factor * uy_[i]};
    return result;
}

// 4- and 8-node elements have four corners; every other count gives three.
int cornerCount(int count)
{
    return count == 4 || count == 8 ? 4 : 3;
}

} // namespace inspect
