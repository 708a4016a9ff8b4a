#pragma once
// Global stiffness matrix of a rectangular grid of four-node bilinear
// plane-stress elements (unit thickness, 2 × 2 Gauss rule), clamped along the
// edge x = 0. Nodes are numbered up each column of the grid, x before y, so
// the half-bandwidth is about 2 (ny + 2). The modulus varies from element to
// element so that the entries are not all alike. For an element of size a × b
// with natural coordinates (ξ, η): Ke = Σ Bᵀ D B · det J, det J = ab/4, and
// D = E / (1 − ν²) [[1, ν, 0], [ν, 1, 0], [0, 0, (1 − ν)/2]].

#include <array>
#include <cmath>
#include <vector>

#include "utlMatrixBase.h"

class PlaneStressGrid {
public:
    PlaneStressGrid(int nx, int ny, double width = 10.0, double height = 2.0)
        : nx_(nx), ny_(ny), a_(width / nx), b_(height / ny)
    {
    }

    int equations() const { return 2 * nx_ * (ny_ + 1); }
    // Largest |p − q| + 1 over the element matrices' equation pairs.
    int halfBandwidth() const { return 2 * ny_ + 6; }

    // Adds every element matrix, both triangles, into K (equations × equations
    // for a dense matrix; a banded one keeps the upper triangle).
    void assemble(utlMatrixBase& K) const
    {
        for (int ex = 0; ex < nx_; ++ex)
            for (int ey = 0; ey < ny_; ++ey) {
                const double E = 2.1e5 * (1.0 + 0.25 * ((ex * 7 + ey * 3) % 5));
                const auto ke = elementStiffness(E, 0.3);
                const int nodes[4] = {node(ex, ey), node(ex + 1, ey), node(ex + 1, ey + 1), node(ex, ey + 1)};
                int eq[8];
                for (int c = 0; c < 4; ++c)
                    for (int d = 0; d < 2; ++d)
                        eq[2 * c + d] = equation(nodes[c], d);
                for (int r = 0; r < 8; ++r)
                    for (int s = 0; s < 8; ++s)
                        if (eq[r] >= 0 && eq[s] >= 0)
                            K.AddCoeff(eq[r], eq[s], ke[8 * r + s]);
            }
    }

private:
    int node(int ix, int iy) const { return ix * (ny_ + 1) + iy; }
    // The first column of nodes is clamped and has no equations.
    int equation(int node, int direction) const
    {
        const int free = node - (ny_ + 1);
        return free < 0 ? -1 : 2 * free + direction;
    }

    std::array<double, 64> elementStiffness(double E, double nu) const
    {
        const double c = E / (1.0 - nu * nu);
        const double D[3][3] = {{c, c * nu, 0.0}, {c * nu, c, 0.0}, {0.0, 0.0, c * (1.0 - nu) / 2.0}};
        const double xi[4] = {-1.0, 1.0, 1.0, -1.0};
        const double eta[4] = {-1.0, -1.0, 1.0, 1.0};
        const double g = 1.0 / std::sqrt(3.0);
        std::array<double, 64> ke{};
        for (double gx : {-g, g})
            for (double gy : {-g, g}) {
                double B[3][8] = {};
                for (int n = 0; n < 4; ++n) {
                    const double dx = 0.25 * xi[n] * (1.0 + eta[n] * gy) * 2.0 / a_;
                    const double dy = 0.25 * eta[n] * (1.0 + xi[n] * gx) * 2.0 / b_;
                    B[0][2 * n] = dx;
                    B[1][2 * n + 1] = dy;
                    B[2][2 * n] = dy;
                    B[2][2 * n + 1] = dx;
                }
                const double detJ = a_ * b_ / 4.0;
                for (int r = 0; r < 8; ++r)
                    for (int s = 0; s < 8; ++s) {
                        double sum = 0.0;
                        for (int p = 0; p < 3; ++p)
                            for (int q = 0; q < 3; ++q)
                                sum += B[p][r] * D[p][q] * B[q][s];
                        ke[8 * r + s] += sum * detJ;
                    }
            }
        return ke;
    }

    int nx_, ny_;
    double a_, b_;
};
