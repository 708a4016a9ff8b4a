#include <gtest/gtest.h>

#include <array>

#include "feNaturalBC.h"
#include "feNode.h"
#include "utlVector.h"

namespace {

struct EdgeCase {
    const char* what;
    std::array<std::array<double, 2>, 3> points; // first end, middle, second end
    double pressure;
    std::array<double, 6> forces; // x, y of each node in edge order
};

TEST(EdgePressure, ConsistentForcesActToTheLeftOfTheEdge)
{
    const EdgeCase cases[] = {
        // p L / 6, 2 p L / 3, p L / 6 along the normal, L = 2.
        {"along +x", {{{0, 0}, {1, 0}, {2, 0}}}, 3.0, {0, 1, 0, 4, 0, 1}},
        {"along -x", {{{2, 0}, {1, 0}, {0, 0}}}, 3.0, {0, -1, 0, -4, 0, -1}},
        {"along +y", {{{0, 0}, {0, 1}, {0, 2}}}, 3.0, {-1, 0, -4, 0, -1, 0}},
        {"negative pressure pulls", {{{0, 0}, {1, 0}, {2, 0}}}, -3.0, {0, -1, 0, -4, 0, -1}},
        // Inclined edge of length 5 along (3, 4): normal (-4, 3) / 5.
        {"inclined", {{{1, 1}, {2.5, 3}, {4, 5}}}, 6.0, {-4, 3, -16, 12, -4, 3}},
    };
    for (const auto& c : cases) {
        feNode a(1), b(2), d(3);
        feNode* nodes[3] = {&a, &b, &d};
        for (int k = 0; k < 3; ++k)
            nodes[k]->setCoords(c.points[k][0], c.points[k][1]);
        const feNaturalBC edge(a, b, d, c.pressure);
        utlVector f(6);
        feDof* dofs[6] = {};
        edge.computeLoads(f, dofs);
        for (int k = 0; k < 6; ++k) {
            EXPECT_NEAR(f.GetCoeff(k), c.forces[k], 1e-12) << c.what << " entry " << k;
            EXPECT_EQ(dofs[k], &nodes[k / 2]->getDof(k % 2)) << c.what << " entry " << k;
        }
    }
}

} // namespace
