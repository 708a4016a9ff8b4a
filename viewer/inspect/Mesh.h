#pragma once
// The mesh of a contour file as the inspection tools see it: node positions
// and displacements, and elements of 3, 4, 6 or 8 nodes.
//
// An element's node list holds its corners in order around the element, then
// its mid-side nodes: for a 6-node triangle the mid-sides of the sides 0-1,
// 1-2, 2-0; for an 8-node quadrilateral those of 0-1, 1-2, 2-3, 3-0. That is
// the order of a contour file's connectivity lines.
//
// Values are stored per element-node, as the file holds them: row r of a
// field is the value at one node of one element, and the rows of element e
// are firstRow(e) ... firstRow(e) + nodeCount(e) - 1, in the element's node
// order. A node shared by several elements has a row in each of them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace inspect {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// An axis-aligned box; empty while xmin > xmax.
struct Box {
    double xmin = 1.0, ymin = 1.0, xmax = -1.0, ymax = -1.0;

    bool empty() const { return !(xmin <= xmax && ymin <= ymax); }
    // Inline: a repaint adds every node of every element.
    void add(Point p)
    {
        if (empty()) {
            xmin = xmax = p.x;
            ymin = ymax = p.y;
            return;
        }
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    bool contains(Point p) const { return p.x >= xmin && p.x <= xmax && p.y >= ymin && p.y <= ymax; }
    double width() const { return empty() ? 0.0 : xmax - xmin; }
    double height() const { return empty() ? 0.0 : ymax - ymin; }
};

// One component over all element-node rows: the value of row r is
// data[r * stride]. With the components of each row stored side by side,
// component k of n is {values + k, n}; a single component alone is {values, 1}.
struct Field {
    const double* data = nullptr;
    std::size_t stride = 1;

    double at(std::size_t row) const { return data[row * stride]; }
};

class Mesh {
public:
    static constexpr int kMaxElementNodes = 8;

    // Appends a node; returns its 0-based index.
    int addNode(double x, double y, double ux = 0.0, double uy = 0.0);
    // Appends an element of count nodes (0-based indices, corners first).
    // Refuses, adding nothing, a count other than 3, 4, 6 or 8 and an index
    // that is not a node of the mesh.
    bool addElement(int count, const std::int32_t* nodes);
    void reserve(std::size_t nodes, std::size_t elements);

    std::size_t nodeCount() const { return x_.size(); }
    std::size_t elementCount() const { return firstRow_.size() - 1; }
    // Element-node rows over all elements: the length of every field.
    std::size_t rowCount() const { return index_.size(); }

    double x(std::size_t node) const { return x_[node]; }
    double y(std::size_t node) const { return y_[node]; }
    double ux(std::size_t node) const { return ux_[node]; }
    double uy(std::size_t node) const { return uy_[node]; }

    int elementNodeCount(std::size_t element) const
    {
        return int(firstRow_[element + 1] - firstRow_[element]);
    }
    const std::int32_t* elementNodes(std::size_t element) const { return &index_[firstRow_[element]]; }
    std::size_t firstRow(std::size_t element) const { return firstRow_[element]; }
    // The element that row belongs to (binary search over the elements).
    std::size_t elementOfRow(std::size_t row) const;

    // Node positions as drawn: (x + factor ux, y + factor uy); factor 0 gives
    // the undeformed shape.
    std::vector<Point> positions(double factor) const;

private:
    std::vector<double> x_, y_, ux_, uy_;
    std::vector<std::size_t> firstRow_{0};
    std::vector<std::int32_t> index_;
};

// Corners of an element of count nodes: 4 for 4 and 8 nodes, else 3.
int cornerCount(int count);
// Whether elements of count nodes have mid-side nodes (6 and 8).
inline bool isQuadratic(int count) { return count == 6 || count == 8; }

} // namespace inspect
