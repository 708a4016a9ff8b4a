#pragma once
// A model file as data, and its writer: what the generated examples and
// msh2model's conversions write, read back by varnoki as it reads any model.

#include <array>
#include <string>
#include <vector>

namespace modelfile {

using Point = std::array<double, 2>;

struct Essential {
    int node; // 1-based
    int direction; // 0 = x, 1 = y
    double value;
};

struct PointLoad {
    int node;
    int direction;
    double value;
};

struct EdgePressure {
    int first, middle, second; // 1-based, in the element's anticlockwise order
    double pressure;
};

struct Material {
    double E;
    double nu;
};

struct Model {
    std::string title;
    double E = 1.0;
    double nu = 0.0;
    // Several materials: when not empty, these replace E and nu, and
    // elementMaterials gives each element its 1-based material number.
    std::vector<Material> materials;
    std::vector<int> elementMaterials; // empty: every element takes material 1
    std::vector<Point> nodes; // node id = index + 1
    std::vector<std::array<int, 8>> elements; // 1-based node ids, corner first, anticlockwise
    std::vector<Essential> essentials;
    std::vector<PointLoad> loads;
    std::vector<EdgePressure> pressures;
};

// The model file text: title line, counts, the materials, elements, nodes and
// the three boundary-condition sections. Reals are written in the
// shortest form that reads back as the same value.
std::string toText(const Model& model);

} // namespace modelfile
