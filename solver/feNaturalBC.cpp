#include "feNaturalBC.h"

#include <cmath>

#include "feGaussRule.h"
#include "feNode.h"
#include "utlMatrix.h"
#include "utlVector.h"

void feNaturalBC::computeLoads(utlVector& f, feDof** dofs) const
{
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
        const double J = std::sqrt(dx * dx + dy * dy);
        t.SetCoeff(0, -(dy / J) * pressure_);
        t.SetCoeff(1, (dx / J) * pressure_);
        N.Mult(t, v);
        for (int k = 0; k < 6; ++k)
            f.AddCoeff(k, v.GetCoeff(k) * J * rule.getWeight(g));
    }

    for (int k = 0; k < 3; ++k) {
        dofs[2 * k] = &nodes_[k]->getDof(0);
        dofs[2 * k + 1] = &nodes_[k]->getDof(1);
    }
}
