#pragma once
// A mesh as the converter takes it from Gmsh, in plain data: nodes, the
// eight-node quadrilaterals of the surfaces, the three-node edges of the
// curves, the nodes of the points, and the physical groups that name them.

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace msh2model {

struct PlaneMesh {
    std::vector<std::array<double, 3>> nodes; // x, y, z by node index

    // Nodes in Gmsh's order: the four corners, then the mid-side nodes of
    // the sides 0-1, 1-2, 2-3 and 3-0.
    struct Quad {
        std::array<int, 8> nodes;
        int surface; // the geometric surface (entity tag) it belongs to
    };
    std::vector<Quad> quads;

    // Nodes: the two ends, then the middle.
    struct Edge {
        std::array<int, 3> nodes;
        int curve;
    };
    std::vector<Edge> edges;

    struct PointNode {
        int node;
        int point;
    };
    std::vector<PointNode> points;

    struct Group {
        int dim; // 0 point, 1 curve, 2 surface
        int tag;
        std::string name;
        std::vector<int> entities;
    };
    std::vector<Group> groups;
};

// A fault of the input or the case that stops the conversion; the message is
// one line without its line end.
struct ConversionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace msh2model
