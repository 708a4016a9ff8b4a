/*
 * Turns loads on a three-node quadratic edge into six equivalent nodal forces by Gauss quadrature
 * over the edge coordinate xi. feNaturalBC takes a constant pressure along the edge normal, and
 * feTraction takes two components interpolated from the nodes. Both zero f, then add the shape
 * value times traction times J, the rule weight and the thickness or radius r at each point. Last,
 * they set dofs to the x and y DOFs of node k in slots 2k and 2k+1.
 */
#include "feNaturalBC.h"

#include <algorithm>
#include <cmath>

#include "feGaussRule.h"
#include "feNode.h"
#include "utlMatrix.h"
#include "utlVector.h"

void feNaturalBC::computeLoads(utlVector& f, feDof** dofs) const
{
    // Rows 0, 2, 4 take the x shape values in column 0 and rows 1, 3, 5 the y ones in column 1, so
    // N.Mult(t, v) lays v out like f.
    utlMatrix N(6, 2);
    utlVector t(2);
    utlVector v(6);
    const feGaussRule rule;
    for (int k = 0; k < 6; ++k)
        f.SetCoeff(k, 0.0);

    for (int g = 0; g < rule.getNumPoints(); ++g) {
        const double xi = rule.getPoint(g);
        // Quadratic shape functions of the edge and their derivatives.
        const double N1 = -0.5 * xi * (1.0 - xi);
        // At xi = -1 N1 = 1 and the others are 0, at xi = 0 only N2 = 1, and at xi = 1 only N3 =
        // 1.
        const double N2 = 1.0 - xi * xi;
        const double N3 = 0.5 * xi * (1.0 + xi);
        N.SetCoeff(0, 0, N1);
        N.SetCoeff(1, 1, N1);
        N.SetCoeff(2, 0, N2);
        N.SetCoeff(3, 1, N2);
        N.SetCoeff(4, 0, N3);
        N.SetCoeff(5, 1, N3);
        const double dN[3] = {xi - 0.5, -2.0 * xi, xi + 0.5};

        double dx = 0.0;
        double dy = 0.0;
        for (int k = 0; k < 3; ++k) {
            dx += nodes_[k]->getX() * dN[k];
            dy += nodes_[k]->getY() * dN[k];
        }
        // J is ds/dxi: for a straight edge (0,0), (1,0), (2,0), dx = 1 and dy = 0 at every xi, so
        // J = 1, and the traction is (0, pressure), along +y, to the left of travel.
        const double J = std::sqrt(dx * dx + dy * dy);
        t.SetCoeff(0, -(dy / J) * pressure_);
        t.SetCoeff(1, (dx / J) * pressure_);
        N.Mult(t, v);
        // 1 exactly by default, which leaves every product as it was.
        double weight = thickness_;
        if (radial_)
            weight = N1 * nodes_[0]->getX() + N2 * nodes_[1]->getX() + N3 * nodes_[2]->getX();
        for (int k = 0; k < 6; ++k)
            f.AddCoeff(k, v.GetCoeff(k) * J * rule.getWeight(g) * weight);
    }

    for (int k = 0; k < 3; ++k) {
        dofs[2 * k] = &nodes_[k]->getDof(0);
        dofs[2 * k + 1] = &nodes_[k]->getDof(1);
    }
}

feTraction::feTraction(feNode& first, feNode& middle, feNode& second, Components components,
                       const double (&values)[6])
    : nodes_{&first, &middle, &second}, components_(components)
{
    std::copy(values, values + 6, values_);
}

void feTraction::computeLoads(double* f, feDof** dofs) const
{
    const feGaussRule rule;
    for (int k = 0; k < 6; ++k)
        f[k] = 0.0;
    for (int g = 0; g < rule.getNumPoints(); ++g) {
        const double xi = rule.getPoint(g);
        const double N[3] = {-0.5 * xi * (1.0 - xi), 1.0 - xi * xi, 0.5 * xi * (1.0 + xi)};
        const double dN[3] = {xi - 0.5, -2.0 * xi, xi + 0.5};
        double dx = 0.0;
        double dy = 0.0;
        double x = 0.0;
        double c1 = 0.0;
        double c2 = 0.0;
        for (int k = 0; k < 3; ++k) {
            dx += nodes_[k]->getX() * dN[k];
            dy += nodes_[k]->getY() * dN[k];
            x += nodes_[k]->getX() * N[k];
            c1 += values_[2 * k] * N[k];
            c2 += values_[2 * k + 1] * N[k];
        }
        const double J = std::sqrt(dx * dx + dy * dy);
        // A point of an edge without length has no direction, and its weight
        // J is zero: it adds nothing.
        double tx = components_ == Components::XY || J > 0.0 ? c1 : 0.0;
        double ty = components_ == Components::XY || J > 0.0 ? c2 : 0.0;
        if (components_ == Components::NT && J > 0.0) {
            // The unit tangent (dx, dy) / J, and the normal a quarter turn
            // anticlockwise from it, as an edge pressure's.
            const double ux = dx / J;
            const double uy = dy / J;
            // Component 1 is normal and component 2 tangential: for an edge along +x, ux = 1 and
            // uy = 0 give tx = c2 and ty = c1.
            tx = -uy * c1 + ux * c2;
            ty = ux * c1 + uy * c2;
        }
        const double w = J * rule.getWeight(g) * (radial_ ? x : thickness_);
        for (int k = 0; k < 3; ++k) {
            f[2 * k] += N[k] * tx * w;
            f[2 * k + 1] += N[k] * ty * w;
        }
    }
    for (int k = 0; k < 3; ++k) {
        dofs[2 * k] = &nodes_[k]->getDof(0);
        dofs[2 * k + 1] = &nodes_[k]->getDof(1);
    }
}
