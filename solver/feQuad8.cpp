#include "feQuad8.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

// The serendipity shape functions themselves (see shapeDerivatives).
void shapeFunctions(double r, double s, double N[kNodes])
{
    for (int k = 0; k < kNodes; ++k) {
        const double rk = kNodeR[k];
        const double sk = kNodeS[k];
        if (k % 2 == 0)
            N[k] = 0.25 * (1.0 + rk * r) * (1.0 + sk * s) * (rk * r + sk * s - 1.0);
        else if (rk == 0.0)
            N[k] = 0.5 * (1.0 - r * r) * (1.0 + sk * s);
        else
            N[k] = 0.5 * (1.0 + rk * r) * (1.0 - s * s);
    }
}

// The element's node coordinates, gathered once for all its Gauss points.
void coordinates(const feElement& element, double x[kNodes], double y[kNodes])
{
    for (int k = 0; k < kNodes; ++k) {
        const feNode& node = element.getNode(k);
        x[k] = node.getX();
        y[k] = node.getY();
    }
}

// Jacobian of (r, s) -> (x, y): J11 = dx/dr, J12 = dy/dr, J21 = dx/ds, J22 = dy/ds.
struct Jacobian {
    double j11 = 0, j12 = 0, j21 = 0, j22 = 0;
    double det() const { return j11 * j22 - j21 * j12; }
};

Jacobian jacobian(const double x[kNodes], const double y[kNodes], const double dNr[kNodes], const double dNs[kNodes])
{
    Jacobian J;
    for (int k = 0; k < kNodes; ++k) {
        J.j11 += x[k] * dNr[k];
        J.j12 += y[k] * dNr[k];
        J.j21 += x[k] * dNs[k];
        J.j22 += y[k] * dNs[k];
    }
    return J;
}

// The derivatives of each shape function with respect to x and y at a
// point; returns det J.
double cartesianDerivatives(const double x[kNodes], const double y[kNodes], const double dNr[kNodes],
                            const double dNs[kNodes], double dNx[kNodes], double dNy[kNodes])
{
    const Jacobian J = jacobian(x, y, dNr, dNs);
    const double detJ = J.det();
    for (int k = 0; k < kNodes; ++k) {
        dNx[k] = (J.j22 * dNr[k] - J.j12 * dNs[k]) / detJ;
        dNy[k] = (-J.j21 * dNr[k] + J.j11 * dNs[k]) / detJ;
    }
    return detJ;
}

// The shape functions' derivatives at the nine Gauss points, [3 i + j] with
// i along r and j along s: the same for every element, worked out once.
struct GaussDerivatives {
    double dNr[9][kNodes];
    double dNs[9][kNodes];
    double N[9][kNodes]; // the shape functions themselves
};

const GaussDerivatives& gaussDerivatives()
{
    static const GaussDerivatives table = [] {
        GaussDerivatives t{};
        const feGaussRule rule;
        for (int i = 0; i < rule.getNumPoints(); ++i)
            for (int j = 0; j < rule.getNumPoints(); ++j) {
                shapeDerivatives(rule.getPoint(i), rule.getPoint(j), t.dNr[3 * i + j], t.dNs[3 * i + j]);
                shapeFunctions(rule.getPoint(i), rule.getPoint(j), t.N[3 * i + j]);
            }
        return t;
    }();
    return table;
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

// B's two non-zeros in each column b at a point: own[b] in row b % 2 (xx
// for an x DOF, yy for a y one) and shear[b] in row 3 (xy); returns det J.
double strainColumns(const double x[kNodes], const double y[kNodes], const double dNr[kNodes],
                     const double dNs[kNodes], double own[kDofs], double shear[kDofs])
{
    double dNx[kNodes];
    double dNy[kNodes];
    const double detJ = cartesianDerivatives(x, y, dNr, dNs, dNx, dNy);
    for (int k = 0; k < kNodes; ++k) {
        own[2 * k] = dNx[k];
        own[2 * k + 1] = dNy[k];
        shear[2 * k] = dNy[k];
        shear[2 * k + 1] = dNx[k];
    }
    return detJ;
}

// The whole 4 x 16 matrix B at a point; returns det J.
double strainMatrix(const double x[kNodes], const double y[kNodes], const double dNr[kNodes], const double dNs[kNodes],
                    double B[kStrains][kDofs])
{
    double own[kDofs];
    double shear[kDofs];
    const double detJ = strainColumns(x, y, dNr, dNs, own, shear);
    for (int i = 0; i < kStrains; ++i)
        for (int a = 0; a < kDofs; ++a)
            B[i][a] = 0.0;
    for (int a = 0; a < kDofs; ++a) {
        B[a % 2][a] = own[a];
        B[3][a] = shear[a];
    }
    return detJ;
}

// Two doubles that the compiler adds and multiplies lane by lane, each lane
// exactly as a plain double (one instruction on machines with two-double
// vectors, as every x86-64 and 64-bit ARM).
constexpr int kWidth = 2;
typedef double Lanes __attribute__((vector_size(kWidth * sizeof(double))));
constexpr int kLanes = kDofs / kWidth;

// The radius r = sum N_k x_k at a point of an axisymmetric element.
double radiusAt(const double x[kNodes], const double N[kNodes])
{
    double r = 0.0;
    for (int k = 0; k < kNodes; ++k)
        r += N[k] * x[k];
    return r;
}

// The sum of B^T D B detJ w_i w_j v over the Gauss points into ke, row by
// row. Column b of B has non-zeros in row b % 2 (xx or yy), its own strain,
// and row 3 (xy); plane elements (kHoop false): v is the thickness (1
// exactly in plane stress of unit thickness, which leaves every product as
// it was), and row 2 of D B is never used, B's zz row being zero.
// Axisymmetric elements (kHoop true): v is the radius r (the volume per
// radian being r dr dz) and B has the hoop row (row 2, zz), eps_theta =
// u / r, whose only non-zeros are N_k / r in the columns of the x DOFs; the
// Gauss points lie inside the element, where r > 0, so nothing divides by
// zero on the axis.
template <bool kHoop>
void stiffnessSum(const double D[kStrains][kStrains], const double x[kNodes], const double y[kNodes],
                  const GaussDerivatives& g, double thickness, double* ke)
{
    // D's entries for rows 0, 1, 3 and, with the hoop row, 2 (r = 0, 1, 2,
    // 3): in column b % 2 by DOF b, and in columns 3 and 2.
    constexpr int kRows[4] = {0, 1, 3, 2};
    constexpr int kUsed = kHoop ? 4 : 3;
    Lanes Dk[kUsed][kLanes];
    double D3[kUsed];
    double D2[kUsed];
    for (int r = 0; r < kUsed; ++r) {
        for (int b = 0; b < kDofs; ++b)
            Dk[r][b / kWidth][b % kWidth] = D[kRows[r]][b % 2];
        D3[r] = D[kRows[r]][3];
        D2[r] = D[kRows[r]][2];
    }
    const Lanes zero = {};
    Lanes sum[kDofs][kLanes];
    for (auto& row : sum)
        for (Lanes& v : row)
            v = zero;
    const feGaussRule rule;
    for (int i = 0; i < rule.getNumPoints(); ++i) {
        for (int j = 0; j < rule.getNumPoints(); ++j) {
            const int p = 3 * i + j;
            double ownAt[kDofs];
            double shearAt[kDofs];
            const double detJ = strainColumns(x, y, g.dNr[p], g.dNs[p], ownAt, shearAt);
            Lanes own[kLanes];
            Lanes shear[kLanes];
            std::memcpy(own, ownAt, sizeof own);
            std::memcpy(shear, shearAt, sizeof shear);
            double volume = thickness;
            double hoopAt[kDofs] = {};
            Lanes hoop[kLanes];
            if constexpr (kHoop) {
                volume = radiusAt(x, g.N[p]);
                for (int k = 0; k < kNodes; ++k)
                    hoopAt[2 * k] = g.N[p][k] / volume;
                std::memcpy(hoop, hoopAt, sizeof hoop);
            }
            // D B, each entry summed from 0.0 one term at a time.
            Lanes DB[kUsed][kLanes];
            for (int r = 0; r < kUsed; ++r) {
                for (int q = 0; q < kLanes; ++q) {
                    DB[r][q] = (zero + own[q] * Dk[r][q]) + shear[q] * D3[r];
                    if constexpr (kHoop)
                        DB[r][q] += hoop[q] * D2[r];
                }
            }
            const double factor = detJ * rule.getWeight(i) * rule.getWeight(j) * volume;
            for (int a = 0; a < kDofs; ++a) {
                const Lanes* ownRow = DB[a % 2];
                const double oa = ownAt[a];
                const double sa = shearAt[a];
                const double ha = hoopAt[a];
                for (int q = 0; q < kLanes; ++q) {
                    Lanes term = (zero + ownRow[q] * oa) + DB[2][q] * sa;
                    if constexpr (kHoop)
                        term += DB[3][q] * ha;
                    sum[a][q] += term * factor;
                }
            }
        }
    }
    std::memcpy(ke, sum, sizeof sum);
}

// The full B at Gauss point p of an element in `kind`, with the hoop row of
// an axisymmetric one; returns det J and, through volume, the factor of the
// volume element beyond det J w_i w_j (the thickness, or the radius).
double strainMatrixAt(const double x[kNodes], const double y[kNodes], const GaussDerivatives& g, int p,
                      const feMaterial& material, double B[kStrains][kDofs], double& volume)
{
    const double detJ = strainMatrix(x, y, g.dNr[p], g.dNs[p], B);
    volume = material.getThickness();
    if (material.getKind() == feAnalysisKind::Axisymmetric) {
        volume = radiusAt(x, g.N[p]);
        for (int k = 0; k < kNodes; ++k)
            B[2][2 * k] = g.N[p][k] / volume;
    }
    return detJ;
}

// The initial strain of a temperature change, alpha dT in xx, yy and zz
// (the zz term counts in plane strain and axisymmetry; plane stress's D
// takes nothing from it), at Gauss point p.
void thermalStrain(const feElement& element, const GaussDerivatives& g, int p, double eps0[kStrains])
{
    const feMaterial& material = element.getMaterial();
    const feAnalysisData& analysis = *material.getAnalysis();
    double dT = 0.0;
    for (int k = 0; k < kNodes; ++k)
        dT += g.N[p][k] * analysis.temperatureAt(element.getNode(k).getId() - 1);
    const double e = material.getExpansion() * dT;
    eps0[0] = e;
    eps0[1] = e;
    eps0[2] = e;
    eps0[3] = 0.0;
}

bool hasThermalStrain(const feMaterial& material)
{
    return material.getExpansion() != 0.0 && material.getAnalysis() && material.getAnalysis()->hasTemperature;
}

} // namespace

void feQuad8::computeBMatrix(double r, double s, utlMatrix& B, double& detJ) const
{
    double dNr[kNodes];
    double dNs[kNodes];
    shapeDerivatives(r, s, dNr, dNs);
    double x[kNodes];
    double y[kNodes];
    coordinates(*this, x, y);
    double b[kStrains][kDofs];
    detJ = strainMatrix(x, y, dNr, dNs, b);
    for (int i = 0; i < kStrains; ++i)
        for (int a = 0; a < kDofs; ++a)
            B.SetCoeff(i, a, b[i][a]);
}

double feQuad8::getMinJacobian() const
{
    double x[kNodes];
    double y[kNodes];
    coordinates(*this, x, y);
    const GaussDerivatives& g = gaussDerivatives();
    double smallest = std::numeric_limits<double>::infinity();
    for (int p = 0; p < 9; ++p) {
        const double det = jacobian(x, y, g.dNr[p], g.dNs[p]).det();
        if (std::isnan(det))
            return det;
        smallest = std::min(smallest, det);
    }
    return smallest;
}

int feQuad8::getBandwidth() const
{
    int lo = std::numeric_limits<int>::max();
    int hi = -1;
    for (int k = 0; k < getNumNodes(); ++k) {
        for (int d = 0; d < 2; ++d) {
            const feDof& dof = getNode(k).getDof(d);
            if (!dof.isActive())
                continue;
            lo = std::min(lo, dof.getEquation());
            hi = std::max(hi, dof.getEquation());
        }
    }
    return hi < 0 ? 0 : hi - lo + 1;
}

// Every sum below runs in the order of the matrix library's products, from
// 0.0 and one term at a time, D B as D.Mult(B), B^T (D B) as Bt.Mult(DB),
// so the element matrix is the one those products give, to the last bit;
// plain arrays spare the per-entry virtual calls, and two entries of a row
// are computed side by side, each exactly as alone. The terms left out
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
    double x[kNodes];
    double y[kNodes];
    coordinates(*this, x, y);
    const feMaterial& material = getMaterial();
    if (material.getKind() == feAnalysisKind::Axisymmetric)
        stiffnessSum<true>(D, x, y, gaussDerivatives(), 1.0, ke);
    else
        stiffnessSum<false>(D, x, y, gaussDerivatives(), material.getThickness(), ke);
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
    double x[kNodes];
    double y[kNodes];
    coordinates(*this, x, y);
    const GaussDerivatives& g = gaussDerivatives();
    const bool thermal = hasThermalStrain(getMaterial());
    const feGaussRule rule;
    for (int i = 0; i < rule.getNumPoints(); ++i) {
        for (int j = 0; j < rule.getNumPoints(); ++j) {
            const int p = 3 * i + j;
            double B[kStrains][kDofs];
            double volume = 0.0;
            strainMatrixAt(x, y, g, p, getMaterial(), B, volume);
            // strain = B u and stress = D strain, as B.Mult(u) and D.Mult(strain);
            // with a temperature change, stress = D (strain - eps0).
            double strain[kStrains];
            for (int m = 0; m < kStrains; ++m) {
                double v = 0.0;
                for (int a = 0; a < kDofs; ++a)
                    v += B[m][a] * u[a];
                strain[m] = v;
            }
            if (thermal) {
                double eps0[kStrains];
                thermalStrain(*this, g, p, eps0);
                for (int m = 0; m < kStrains; ++m)
                    strain[m] -= eps0[m];
            }
            double stress[kStrains];
            for (int m = 0; m < kStrains; ++m) {
                double v = 0.0;
                for (int k = 0; k < kStrains; ++k)
                    v += D[m][k] * strain[k];
                stress[m] = v;
            }
            gaussStress_[static_cast<std::size_t>(p)] = feStress(stress[0], stress[1], stress[2], stress[3]);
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

bool feQuad8::computeLoads(double* f, feDof** dofs) const
{
    for (int n = 0; n < getNumNodes(); ++n) {
        dofs[2 * n] = &getNode(n).getDof(0);
        dofs[2 * n + 1] = &getNode(n).getDof(1);
    }
    for (int a = 0; a < kDofs; ++a)
        f[a] = 0.0;
    const feMaterial& material = getMaterial();
    const feAnalysisData* analysis = material.getAnalysis();
    if (!analysis)
        return false;
    const double rho = material.getDensity();
    const bool gravity = analysis->hasAcceleration && rho != 0.0;
    const bool rotation = analysis->hasRotation && rho != 0.0;
    const bool thermal = hasThermalStrain(material);
    if (!gravity && !rotation && !thermal)
        return false;
    const bool axisymmetric = material.getKind() == feAnalysisKind::Axisymmetric;

    double D[kStrains][kStrains];
    constitutive(material, D);
    double x[kNodes];
    double y[kNodes];
    coordinates(*this, x, y);
    const GaussDerivatives& g = gaussDerivatives();
    const feGaussRule rule;
    for (int i = 0; i < rule.getNumPoints(); ++i) {
        for (int j = 0; j < rule.getNumPoints(); ++j) {
            const int p = 3 * i + j;
            double B[kStrains][kDofs];
            double volume = 0.0;
            const double detJ = strainMatrixAt(x, y, g, p, material, B, volume);
            const double dV = detJ * rule.getWeight(i) * rule.getWeight(j) * volume;
            // N^T b: the body force per volume at the point.
            double bx = 0.0;
            double by = 0.0;
            if (gravity) {
                bx += rho * analysis->ax;
                by += rho * analysis->ay;
            }
            if (rotation) {
                const double w2 = rho * analysis->omega * analysis->omega;
                double px = 0.0;
                double py = 0.0;
                for (int k = 0; k < kNodes; ++k) {
                    px += g.N[p][k] * x[k];
                    py += g.N[p][k] * y[k];
                }
                // About the axis x = 0 in axisymmetry: radial only.
                bx += w2 * (px - analysis->x0);
                by += axisymmetric ? 0.0 : w2 * (py - analysis->y0);
            }
            for (int k = 0; k < kNodes; ++k) {
                f[2 * k] += g.N[p][k] * bx * dV;
                f[2 * k + 1] += g.N[p][k] * by * dV;
            }
            // B^T D eps0: the forces that hold a free thermal strain.
            if (thermal) {
                double eps0[kStrains];
                thermalStrain(*this, g, p, eps0);
                double sigma0[kStrains];
                for (int m = 0; m < kStrains; ++m) {
                    double v = 0.0;
                    for (int k = 0; k < kStrains; ++k)
                        v += D[m][k] * eps0[k];
                    sigma0[m] = v;
                }
                for (int a = 0; a < kDofs; ++a) {
                    double v = 0.0;
                    for (int m = 0; m < kStrains; ++m)
                        v += B[m][a] * sigma0[m];
                    f[a] += v * dV;
                }
            }
        }
    }
    return true;
}

int feQuad8::getIntegrationPoints(IntegrationPoint* out) const
{
    double x[kNodes];
    double y[kNodes];
    coordinates(*this, x, y);
    const feMaterial& material = getMaterial();
    const bool axisymmetric = material.getKind() == feAnalysisKind::Axisymmetric;
    const GaussDerivatives& g = gaussDerivatives();
    const feGaussRule rule;
    for (int i = 0; i < rule.getNumPoints(); ++i) {
        for (int j = 0; j < rule.getNumPoints(); ++j) {
            const int q = 3 * i + j;
            IntegrationPoint& p = out[q];
            std::copy(g.N[q], g.N[q] + kNodes, p.shape);
            p.x = p.y = 0.0;
            for (int k = 0; k < kNodes; ++k) {
                p.x += p.shape[k] * x[k];
                p.y += p.shape[k] * y[k];
            }
            // The volume element: the thickness, or the radius (per radian).
            const double volume = axisymmetric ? p.x : material.getThickness();
            const double detJ = jacobian(x, y, g.dNr[q], g.dNs[q]).det();
            p.weight = detJ * rule.getWeight(i) * rule.getWeight(j) * volume;
            const feStress& stress = getGaussStress(i, j);
            p.xx = stress.getSigXX();
            p.yy = stress.getSigYY();
            p.zz = stress.getSigZZ();
            p.xy = stress.getSigXY();
        }
    }
    return 9;
}
