#pragma once
// A model file as msh2model writes it, read back into its sections.

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace msh2modeltest {

struct ModelText {
    std::string title;
    std::vector<std::array<double, 2>> materials; // E, Nu
    std::vector<int> elementMaterials;
    std::vector<std::array<int, 8>> elements;
    std::vector<std::array<double, 2>> nodes;
    struct Directional {
        int node;
        std::string word;
        double value;
    };
    std::vector<Directional> essentials, loads;
    struct Pressure {
        std::array<int, 3> nodes;
        double value;
    };
    std::vector<Pressure> pressures;
    // Everything after the last edge pressure, from its first token on:
    // the analysis data, when there is any.
    std::string analysisData;

    const std::array<double, 2>& at(int id) const { return nodes[static_cast<std::size_t>(id - 1)]; }
};

inline ModelText parseModel(const std::string& text)
{
    ModelText m;
    std::istringstream in(text);
    std::getline(in, m.title);
    int nodes = 0, elements = 0, materials = 0, fourth = 0, record = 0;
    in >> nodes >> elements >> materials >> fourth;
    for (int k = 0; k < materials; ++k) {
        double e = 0, nu = 0, rest = 0;
        in >> record >> e >> nu;
        for (int r = 0; r < 10; ++r)
            in >> rest;
        m.materials.push_back({e, nu});
    }
    for (int k = 0; k < elements; ++k) {
        std::array<int, 8> ids{};
        int material = 0;
        in >> record >> material;
        EXPECT_EQ(record, k + 1);
        for (int& id : ids)
            in >> id;
        m.elements.push_back(ids);
        m.elementMaterials.push_back(material);
    }
    for (int k = 0; k < nodes; ++k) {
        double x = 0, y = 0;
        in >> record >> x >> y;
        EXPECT_EQ(record, k + 1);
        m.nodes.push_back({x, y});
    }
    int essentials = 0, loads = 0, pressures = 0;
    in >> essentials >> loads >> pressures;
    for (int k = 0; k < essentials + loads; ++k) {
        ModelText::Directional d{};
        in >> record >> d.node >> d.word >> d.value;
        (k < essentials ? m.essentials : m.loads).push_back(d);
    }
    for (int k = 0; k < pressures; ++k) {
        ModelText::Pressure p{};
        in >> record >> p.nodes[0] >> p.nodes[1] >> p.nodes[2] >> p.value;
        m.pressures.push_back(p);
    }
    EXPECT_TRUE(in) << "model text ended early";
    in >> std::ws;
    std::getline(in, m.analysisData, '\0');
    return m;
}

// Twice the signed area of an element's eight-node polygon in its listed
// order: positive when the nodes run anticlockwise.
inline double twiceArea(const ModelText& m, const std::array<int, 8>& element)
{
    double sum = 0.0;
    for (std::size_t k = 0; k < 8; ++k) {
        const auto& a = m.at(element[k]);
        const auto& b = m.at(element[(k + 1) % 8]);
        sum += a[0] * b[1] - b[0] * a[1];
    }
    return sum;
}

// The largest difference of two node numbers within one element.
inline int nodeBandwidth(const std::vector<std::array<int, 8>>& elements)
{
    int widest = 0;
    for (const auto& e : elements) {
        int lo = e[0], hi = e[0];
        for (int id : e) {
            lo = std::min(lo, id);
            hi = std::max(hi, id);
        }
        widest = std::max(widest, hi - lo);
    }
    return widest;
}

} // namespace msh2modeltest
