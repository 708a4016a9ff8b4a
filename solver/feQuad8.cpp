#include "feQuad8.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "feGaussRule.h"
#include "feMaterial.h"
#include "feNode.h"
#include "numfmt.h"
#include "utlMatrix.h"
#include "utlVector.h"

namespace {

constexpr int kNodes = feQuad8::kNumNodes;
constexpr int kDofs = feQuad8::kNumDofs;
constexpr int kStrains = 4; // xx, yy, zz, xy

// Natural coordinates of the local nodes.
constexpr double kNodeR[kNodes] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr double kNodeS[kNodes] = {-1, -1, -1, 0, 1, 1, 1, 0};

// Sum of the squared Gauss coordinates over the nine points, 3 (0.6 + 0 +
// 0.6): the normal-equation factor of the least-squares plane.
constexpr double kSumSquaredGaussCoords = 3.6;

// Derivatives of the serendipity shape functions with respect to r and s.
//   corners:         N = 1/4 (1 + rk r)(1 + sk s)(rk r + sk s - 1)
//   mid-sides rk = 0: N = 1/2 (1 - r^2)(1 + sk s)
//   mid-sides sk = 0: N = 1/2 (1 + rk r)(1 - s^2)
void shapeDerivatives(double r, double s, double dNr[kNodes], double dNs[kNodes])
{
    for (int k = 0; k < kNodes; ++k) {
        const double rk = kNodeR[k];
        const double sk = kNodeS[k];
        if (k % 2 == 0) {
            dNr[k] = 0.25 * rk * (1.0 + sk * s) * (2.0 * rk * r + sk * s);
            dNs[k] = 0.25 * sk * (1.0 + rk * r) * (rk * r + 2.0 * sk * s);
        } else if (rk == 0.0) {
            dNr[k] = -r * (1.0 + sk * s);
            dNs[k] = 0.5 * sk * (1.0 - r * r);
        } else {
            dNr[k] = 0.5 * rk * (1.0 - s * s);
            dNs[k] = -s * (1.0 + rk * r);
        }
    }
}

// Jacobian of (r, s) -> (x, y): J11 = dx/dr, J12 = dy/dr, J21 = dx/ds, J22 = dy/ds.
struct Jacobian {
    double j11 = 0, j12 = 0, j21 = 0, j22 = 0;
    double det() const { return j11 * j22 - j21 * j12; }
};

Jacobian jacobian(const feElement& element, const double dNr[kNodes], const double dNs[kNodes])
{
    Jacobian J;
    for (int k = 0; k < kNodes; ++k) {
        const feNode& node = element.getNode(k);
        J.j11 += node.getX() * dNr[k];
        J.j12 += node.getY() * dNr[k];
        J.j21 += node.getX() * dNs[k];
        J.j22 += node.getY() * dNs[k];
    }
    return J;
}

} // namespace

void feQuad8::computeBMatrix(double r, double s, utlMatrix& B, double& detJ) const
{
    double dNr[kNodes];
    double dNs[kNodes];
    shapeDerivatives(r, s, dNr, dNs);
    const Jacobian J = jacobian(*this, dNr, dNs);
    detJ = J.det();

    B.Zero();
    for (int k = 0; k < kNodes; ++k) {
        const double dNx = (J.j22 * dNr[k] - J.j12 * dNs[k]) / detJ;
        const double dNy = (-J.j21 * dNr[k] + J.j11 * dNs[k]) / detJ;
        B.SetCoeff(0, 2 * k, dNx);
        B.SetCoeff(1, 2 * k + 1, dNy);
        B.SetCoeff(3, 2 * k, dNy);
        B.SetCoeff(3, 2 * k + 1, dNx);
    }
}

double feQuad8::getMinJacobian() const
{
    const feGaussRule rule;
    double smallest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < rule.getNumPoints(); ++i) {
        for (int j = 0; j < rule.getNumPoints(); ++j) {
            double dNr[kNodes];
            double dNs[kNodes];
            shapeDerivatives(rule.getPoint(i), rule.getPoint(j), dNr, dNs);
            const double det = jacobian(*this, dNr, dNs).det();
            if (std::isnan(det))
                return det;
            smallest = std::min(smallest, det);
        }
    }
    return smallest;
}

int feQuad8::getBandwidth() const
{
    int lo = getNode(0).getDof(0).getEquation();
    int hi = lo;
    for (int k = 0; k < getNumNodes(); ++k) {
        for (int d = 0; d < 2; ++d) {
            const int equation = getNode(k).getDof(d).getEquation();
            lo = std::min(lo, equation);
            hi = std::max(hi, equation);
        }
    }
    return hi - lo + 1;
}

void feQuad8::computeStiffness(utlMatrix& Ke, feDof** dofs) const
{
    utlMatrix B(kStrains, kDofs);
    utlMatrix D(kStrains, kStrains);
    utlMatrix DB(kStrains, kDofs);
    utlMatrix Bt(kDofs, kStrains);
    utlMatrix K(kDofs, kDofs);
    const feGaussRule rule;
    Ke.Zero();
    for (int i = 0; i < rule.getNumPoints(); ++i) {
        for (int j = 0; j < rule.getNumPoints(); ++j) {
            double detJ = 0.0;
            computeBMatrix(rule.getPoint(i), rule.getPoint(j), B, detJ);
            getMaterial().getDMatrix(D);
            D.Mult(B, DB);
            Bt.Trans(B);
            Bt.Mult(DB, K);
            const double factor = detJ * rule.getWeight(i) * rule.getWeight(j);
            for (int k = 0; k < kDofs; ++k)
                for (int l = 0; l < kDofs; ++l)
                    Ke.AddCoeff(k, l, K.GetCoeff(k, l) * factor);
        }
    }
    for (int n = 0; n < getNumNodes(); ++n) {
        dofs[2 * n] = &getNode(n).getDof(0);
        dofs[2 * n + 1] = &getNode(n).getDof(1);
    }
}

void feQuad8::computeStresses()
{
    utlVector u(kDofs);
    for (int n = 0; n < getNumNodes(); ++n) {
        u.SetCoeff(2 * n, getNode(n).getDof(0).getValue());
        u.SetCoeff(2 * n + 1, getNode(n).getDof(1).getValue());
    }
    utlMatrix B(kStrains, kDofs);
    utlMatrix D(kStrains, kStrains);
    utlVector strain(kStrains);
    utlVector stress(kStrains);
    const feGaussRule rule;
    for (int i = 0; i < rule.getNumPoints(); ++i) {
        for (int j = 0; j < rule.getNumPoints(); ++j) {
            double detJ = 0.0;
            computeBMatrix(rule.getPoint(i), rule.getPoint(j), B, detJ);
            getMaterial().getDMatrix(D);
            B.Mult(u, strain);
            D.Mult(strain, stress);
            gaussStress_[i][j] = feStress(stress.GetCoeff(0), stress.GetCoeff(1), stress.GetCoeff(2),
                                          stress.GetCoeff(3));
        }
    }
}

void feQuad8::getNodalStresses(feStress* out) const
{
    // The plane a + b r + c s fitted to the nine values: the Gauss points are
    // symmetric, so the normal equations decouple into a = mean,
    // b = sum(sigma r) / sum(r^2), c = sum(sigma s) / sum(s^2).
    const feGaussRule rule;
    double sum[kStrains] = {};
    double sumR[kStrains] = {};
    double sumS[kStrains] = {};
    for (int i = 0; i < rule.getNumPoints(); ++i) {
        for (int j = 0; j < rule.getNumPoints(); ++j) {
            const feStress& p = gaussStress_[i][j];
            const double sigma[kStrains] = {p.getSigXX(), p.getSigYY(), p.getSigZZ(), p.getSigXY()};
            for (int c = 0; c < kStrains; ++c) {
                sum[c] += sigma[c];
                sumR[c] += sigma[c] * rule.getPoint(i);
                sumS[c] += sigma[c] * rule.getPoint(j);
            }
        }
    }
    double value[kStrains][kNodes];
    for (int c = 0; c < kStrains; ++c) {
        const double mean = sum[c] / 9.0;
        const double cr = sumR[c] / kSumSquaredGaussCoords;
        const double cs = sumS[c] / kSumSquaredGaussCoords;
        for (int k = 0; k < getNumNodes(); ++k)
            value[c][k] = mean + cr * kNodeR[k] + cs * kNodeS[k];
    }
    for (int k = 0; k < getNumNodes(); ++k)
        out[k] = feStress(value[0][k], value[1][k], value[2][k], value[3][k]);
}

std::ostream& feQuad8::printResults(std::ostream& out) const
{
    using numfmt::I;
    using numfmt::R;
    const feStress& centre = gaussStress_[1][1];
    return out << I(getId(), 6) << "  " << I(getMaterial().getId(), 3) << "  " << R(centre.getSigXX(), 14)
               << R(centre.getSigYY(), 14) << R(centre.getSigZZ(), 14) << R(centre.getSigXY(), 14) << '\n';
}
