#pragma once
// A model file as data, and its writer: what the generated examples and
// msh2model's conversions write, read back by varnoki as it reads any model.

#include <array>
#include <optional>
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
    // Written in the analysis data when set; unset, the solver takes
    // thickness 1, density 0 and expansion 0.
    std::optional<double> thickness = std::nullopt;
    std::optional<double> density = std::nullopt;
    std::optional<double> expansion = std::nullopt; // coefficient of thermal expansion
};

enum class AnalysisKind { PlaneStress, PlaneStrain, Axisymmetric };

// A distributed traction on an element edge, given by its two components at
// each of the edge's three nodes and varying along the edge by the edge's
// quadratic shape functions.
struct Traction {
    int first, middle, second; // 1-based, in the element's anticlockwise order
    // false: x and y components; true: normal (positive pushes into the
    // material, as a pressure) and tangential (positive from first towards
    // second).
    bool normalTangential = false;
    std::array<double, 6> values; // the two components at first, at middle, at second
};

struct Rotation {
    double omega; // angular velocity, rad/s
    double x0, y0; // the axis's point in the plane; 0 0 for an axisymmetric model
};

struct NodeTemperature {
    int node; // 1-based
    double change;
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

    // The analysis data, written after the boundary conditions only when
    // something in it is set (with the per-material values of `materials`),
    // so that a model without any gives the text it gave before it existed.
    AnalysisKind kind = AnalysisKind::PlaneStress;
    std::optional<std::array<double, 2>> acceleration; // body force per volume = density * acceleration
    std::optional<Rotation> rotation;
    std::optional<double> temperature; // uniform temperature change
    std::vector<NodeTemperature> nodeTemperatures;
    std::vector<Traction> tractions;

    bool hasAnalysisData() const;
};

// The model file text: title line, counts, the materials, elements, nodes and
// the three boundary-condition sections, then the analysis data when the
// model has any:
//
//   *ANALYSIS-DATA 1
//   KIND PLANE-STRAIN                   (not written for plane stress)
//   THICKNESS m t, DENSITY m rho, EXPANSION m alpha   (one line each)
//   ACCELERATION ax ay
//   ROTATION omega x0 y0
//   TEMPERATURE dT
//   NODE-TEMPERATURE n dT
//   TRACTION a b c XY|NT v1 v2 v3 v4 v5 v6
//   *END
//
// Reals are written in the shortest form that reads back as the same value.
std::string toText(const Model& model);

} // namespace modelfile
