#pragma once
// A small hand-built mesh with one element of each kind the writers take (a
// four-node square, a three-node triangle, a distorted eight-node
// quadrilateral with a curved edge and a six-node triangle with a curved
// edge), with a displacement, point fields and cell fields.

#include <cmath>
#include <vector>

#include "resultData.h"

namespace resultstest {

struct MixedMesh {
    results::Mesh mesh;
    std::vector<double> ux, uy, pressure, temperature; // per node
    std::vector<double> thickness;                     // per element
    std::vector<int> group;                            // per element

    MixedMesh()
    {
        const double xy[][2] = {
            {0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0},                 // 0-3: the square
            {2.0, 0.0},                                                    // 4: triangle corner
            {3.2, 0.0}, {3.0, 1.3}, {2.6, -0.2}, {3.1, 0.65}, {2.0, 1.15}, // 5-9: quadratic quad
            {1.5, 0.5},                                                    // 10
            {0.5, 2.0}, {0.5, 0.9}, {0.75, 1.5}, {0.25, 1.5},              // 11-14: quadratic triangle
        };
        for (const auto& p : xy)
            mesh.addNode(p[0], p[1]);
        const int square[] = {0, 1, 2, 3};
        const int triangle[] = {1, 4, 2};
        const int quad8[] = {4, 5, 6, 2, 7, 8, 9, 10};
        const int tri6[] = {3, 2, 11, 12, 13, 14};
        mesh.addElement(square, 4);
        mesh.addElement(triangle, 3);
        mesh.addElement(quad8, 8);
        mesh.addElement(tri6, 6);
        for (std::size_t i = 0; i < mesh.nodeCount(); ++i) {
            const double x = mesh.x(i);
            const double y = mesh.y(i);
            ux.push_back(1e-3 * x - 2e-4 * y);
            uy.push_back(-3e-3 * y * x);
            pressure.push_back(-1.5e5 * (x + 2.0 * y) + 0.125);
            temperature.push_back(std::sin(x) * 1e-7);
        }
        thickness = {0.5, 0.25, 1.0 / 3.0, 2.0e-3};
        group = {7, -1, 3, 12};
    }
};

} // namespace resultstest
