#pragma once
// One free-standing eight-node element over given corner coordinates, with
// its mid-side nodes at the edge midpoints, for tests of the element itself.

#include <array>
#include <memory>

#include "feElasticMaterial.h"
#include "feNode.h"
#include "feQuad8.h"

namespace solvertest {

using Corners = std::array<std::array<double, 2>, 4>;

// The unit square, listed anticlockwise from the origin.
inline constexpr Corners kUnitSquare = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};

struct ElementFixture {
    feElasticMaterial material;
    std::array<std::unique_ptr<feNode>, 8> nodes;
    std::unique_ptr<feQuad8> element;

    ElementFixture(const Corners& c, double E = 1000.0, double nu = 0.25) : material(1, E, nu, 0.0)
    {
        feNode* refs[8];
        for (int k = 0; k < 8; ++k) {
            const auto& a = c[k / 2];
            const auto& b = c[(k / 2 + 1) % 4];
            const double x = k % 2 == 0 ? a[0] : (a[0] + b[0]) / 2;
            const double y = k % 2 == 0 ? a[1] : (a[1] + b[1]) / 2;
            nodes[k] = std::make_unique<feNode>(k + 1);
            nodes[k]->setCoords(x, y);
            refs[k] = nodes[k].get();
        }
        element = std::make_unique<feQuad8>(1, material, 8, refs);
    }

    // Gives every node the displacement u(x, y).
    template <typename Field>
    void displace(Field u)
    {
        for (auto& node : nodes) {
            const std::array<double, 2> d = u(node->getX(), node->getY());
            node->getDof(0).setValue(d[0]);
            node->getDof(1).setValue(d[1]);
        }
    }
};

} // namespace solvertest
