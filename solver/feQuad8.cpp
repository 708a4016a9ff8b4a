#include "feQuad8.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "fatal.h"
#include "feGaussRule.h"
#include "feMaterial.h"
#include "feNode.h"
#include "utlMatrix.h"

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

// The 4 x 4 constitutive matrix of the element's material as plain numbers.
void constitutive(const feMaterial& material, double D[kStrains][kStrains])
{
    utlMatrix m(kStrains, kStrains);
    material.getDMatrix(m);
    for (int i = 0; i < kStrains; ++i)
        for (int k = 0; k < kStrains; ++k)
            D[i][k] = m.GetCoeff(i, k);
}

} // namespace

void feQuad8::strainDisplacement(double r, double s, double B[4][kNumDofs], double& detJ) const
{
    double dNr[kNodes];
    double dNs[kNodes];
    shapeDerivatives(r, s, dNr, dNs);
    const Jacobian J = jacobian(*this, dNr, dNs);
    detJ = J.det();

    for (int i = 0; i < kStrains; ++i)
        for (int a = 0; a < kDofs; ++a)
            B[i][a] = 0.0;
    for (int k = 0; k < kNodes; ++k) {
        const double dNx = (J.j22 * dNr[k] - J.j12 * dNs[k]) / detJ;
        const double dNy = (-J.j21 * dNr[k] + J.j11 * dNs[k]) / detJ;
        B[0][2 * k] = dNx;
        B[1][2 * k + 1] = dNy;
        B[3][2 * k] = dNy;
        B[3][2 * k + 1] = dNx;
    }
}

void feQuad8::computeBMatrix(double r, double s, utlMatrix& B, double& detJ) const
{
    double b[kStrains][kDofs];
    strainDisplacement(r, s, b, detJ);
    for (int i = 0; i < kStrains; ++i)
        for (int a = 0; a < kDofs; ++a)
            B.SetCoeff(i, a, b[i][a]);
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

// Every sum below runs in the order of the matrix library's products, from
// 0.0 and one term at a time, D B as D.Mult(B), B^T (D B) as Bt.Mult(DB),
// so the element matrix is the one those products give, to the last bit;
// plain arrays only spare the per-entry virtual calls. The terms left out
// are those with a factor of B that is zero by its form (the zz row, and
// the yy row of an x DOF's column, the xx row of a y DOF's): each is a
// product with an exact zero, and a sum that starts from +0.0 never changes
// by adding a zero. (A non-finite D entry still makes the matrix non-finite
// through the terms kept, so an overflowing material is still caught.)
void feQuad8::computeStiffness(utlMatrix& Ke, feDof** dofs) const
{
    double ke[kDofs * kDofs];
    computeStiffnessRows(ke, dofs);
    for (int a = 0; a < kDofs; ++a)
        for (int b = 0; b < kDofs; ++b)
            Ke.SetCoeff(a, b, ke[a * kDofs + b]);
}

void feQuad8::computeStiffnessRows(double* ke, feDof** dofs) const
{
    double D[kStrains][kStrains];
    constitutive(getMaterial(), D);
    std::fill(ke, ke + kDofs * kDofs, 0.0);
    const feGaussRule rule;
    for (int i = 0; i < rule.getNumPoints(); ++i) {
        for (int j = 0; j < rule.getNumPoints(); ++j) {
            double B[kStrains][kDofs];
            double detJ = 0.0;
            strainDisplacement(rule.getPoint(i), rule.getPoint(j), B, detJ);
            // Column b of B has non-zeros in row b % 2 (xx or yy) and row 3
            // (xy) only; row 2 of D B is never used, B's zz row being zero.
            double DB[kStrains][kDofs];
            for (int m : {0, 1, 3})
                for (int b = 0; b < kDofs; ++b) {
                    const int k = b % 2;
                    double v = 0.0;
                    v += B[k][b] * D[m][k];
                    v += B[3][b] * D[m][3];
                    DB[m][b] = v;
                }
            const double factor = detJ * rule.getWeight(i) * rule.getWeight(j);
            for (int a = 0; a < kDofs; ++a) {
                const int k = a % 2;
                for (int b = 0; b < kDofs; ++b) {
                    double v = 0.0;
                    v += DB[k][b] * B[k][a];
                    v += DB[3][b] * B[3][a];
                    ke[a * kDofs + b] += v * factor;
                }
            }
        }
    }
    for (int n = 0; n < getNumNodes(); ++n) {
        dofs[2 * n] = &getNode(n).getDof(0);
        dofs[2 * n + 1] = &getNode(n).getDof(1);
    }
}

const feStress& feQuad8::getGaussStress(int i, int j) const
{
    static const feStress zero;
    return gaussStress_ ? gaussStress_[static_cast<std::size_t>(3 * i + j)] : zero;
}

bool feQuad8::prepareStresses() noexcept
{
    if (!gaussStress_)
        gaussStress_.reset(new (std::nothrow) feStress[9]);
    return gaussStress_ != nullptr;
}

void feQuad8::computeStresses()
{
    if (!prepareStresses())
        fatal::fail(kStressAllocationFault);
    double u[kDofs];
    for (int n = 0; n < getNumNodes(); ++n) {
        u[2 * n] = getNode(n).getDof(0).getValue();
        u[2 * n + 1] = getNode(n).getDof(1).getValue();
    }
    double D[kStrains][kStrains];
    constitutive(getMaterial(), D);
    const feGaussRule rule;
    for (int i = 0; i < rule.getNumPoints(); ++i) {
        for (int j = 0; j < rule.getNumPoints(); ++j) {
            double B[kStrains][kDofs];
            double detJ = 0.0;
            strainDisplacement(rule.getPoint(i), rule.getPoint(j), B, detJ);
            // strain = B u and stress = D strain, as B.Mult(u) and D.Mult(strain).
            double strain[kStrains];
            for (int m = 0; m < kStrains; ++m) {
                double v = 0.0;
                for (int a = 0; a < kDofs; ++a)
                    v += B[m][a] * u[a];
                strain[m] = v;
            }
            double stress[kStrains];
            for (int m = 0; m < kStrains; ++m) {
                double v = 0.0;
                for (int k = 0; k < kStrains; ++k)
                    v += D[m][k] * strain[k];
                stress[m] = v;
            }
            gaussStress_[static_cast<std::size_t>(3 * i + j)] = feStress(stress[0], stress[1], stress[2], stress[3]);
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
            const feStress& p = getGaussStress(i, j);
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
