#pragma once
// The contents of one contour data file: the mesh, the nodal displacements,
// the value of every component at every node of every element, and the
// component names. The reader makes it; nothing changes it afterwards.
//
// Invariants of data the reader returns: at least one component, node and
// element; every element has 3, 4, 6 or 8 nodes, each a valid index into
// nodes; every value is finite. A default-made ContourData is empty (the
// data of a file of zero bytes).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ConNode {
    double x = 0.0, y = 0.0;   // undeformed position
    double ux = 0.0, uy = 0.0; // displacement
};

struct ConElement {
    static constexpr int kMaxNodes = 8;

    std::int32_t nNodes = 0;
    // 0-based node indices: the corners in order around the element, then
    // the mid-side nodes.
    std::array<std::int32_t, kMaxNodes> nodeIndex{};
    // nNodes rows of nComponents values, row j for the element's j-th node.
    // The values belong to the element: a shared node has a row in each.
    std::vector<double> values;

    double value(int node, int component, int nComponents) const
    {
        return values[std::size_t(node) * std::size_t(nComponents) + std::size_t(component)];
    }
};

struct ContourData {
    std::vector<ConNode> nodes;
    std::vector<ConElement> elements;
    std::vector<std::string> componentNames; // as the file's lines hold them

    int nComponents() const { return int(componentNames.size()); }
    int nNodes() const { return int(nodes.size()); }
    int nElements() const { return int(elements.size()); }
    bool isEmpty() const { return nodes.empty() || elements.empty(); }
    bool hasComponent(int c) const { return c >= 0 && c < nComponents(); }
};

// Whether two data hold the same mesh, displacements, values and component
// names (as two reads of byte-identical files do).
bool sameData(const ContourData& a, const ContourData& b);

struct ValueRange {
    double min = 0.0;
    double max = 0.0;
};

// The smallest and largest element-node value of the component (a shared
// node counts once per element); nothing when the data has no such
// component.
std::optional<ValueRange> valueRange(const ContourData& data, int component);

// The size and centre of the bounding box of the undeformed node positions;
// a unit square about the origin when the data is empty.
struct ModelExtent {
    double width = 1.0, height = 1.0;
    double centreX = 0.0, centreY = 0.0;
};
ModelExtent modelExtent(const ContourData& data);
