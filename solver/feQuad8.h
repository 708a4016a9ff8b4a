#pragma once

#include <memory>

#include "feElement.h"
#include "feStress.h"

// Eight-node serendipity quadrilateral, integrated with the 3 x 3 Gauss rule:
//
//   Ke = sum over i, j of  B^T D B  detJ  w_i w_j  v   at (r, s) = (g_i, g_j)
//
// with B the strain-displacement matrix (strains xx, yy, zz, xy, engineering
// shear), D the material's constitutive matrix and v the thickness t of a
// plane element (plane stress or plane strain; 1 by default) or the radius r
// of an axisymmetric one (x = r, y the axis; per radian), whose B has the
// hoop strain u / r as its zz row. SIGZZ is then 0 (plane stress), the
// stress that keeps the zz strain zero (plane strain) or the hoop stress.
// Local nodes run corner,
// mid-side, corner, ... anticlockwise, at natural coordinates (r, s):
//
//   node  0   1   2   3   4   5   6   7
//   r    -1   0   1   1   1   0  -1  -1
//   s    -1  -1  -1   0   1   1   1   0
//
// Element DOF 2k + d is DOF d (0 = x, 1 = y) of local node k.
class feQuad8 : public feElement {
public:
    static constexpr int kNumNodes = 8;
    static constexpr int kNumDofs = 2 * kNumNodes;

    feQuad8(int id, const feMaterial& material, int nodeCount, feNode* const* nodes)
        : feElement(id, material, nodeCount, nodes)
    {
    }

    int getNumDofs() const override { return kNumDofs; }
    int getBandwidth() const override;
    void computeStiffness(utlMatrix& Ke, feDof** dofs) const override;
    void computeStiffnessRows(double* ke, feDof** dofs) const override;
    bool computeLoads(double* f, feDof** dofs) const override;
    void computeStresses() override;
    bool prepareStresses() noexcept override;
    // A least-squares plane through the nine Gauss-point values of each
    // component, evaluated at the nodes (so a node on the axis of an
    // axisymmetric model, r = 0, gets its hoop stress without u / r there).
    void getNodalStresses(feStress* out) const override;
    feStress getCentreStress() const override { return getGaussStress(1, 1); }
    double getMinJacobian() const override;
    bool isCornerNode(int k) const override { return k % 2 == 0; }
    // The 3 x 3 Gauss points, [3 i + j] with i along r and j along s.
    int getIntegrationPoints(IntegrationPoint* out) const override;

    // Fills the 4 x 16 matrix B at (r, s) and returns the Jacobian
    // determinant of the map from (r, s) to (x, y) through detJ.
    void computeBMatrix(double r, double s, utlMatrix& B, double& detJ) const;

    // Zero until computeStresses() has run.
    const feStress& getGaussStress(int i, int j) const;

private:
    // Stresses at the 3 x 3 Gauss points, [3 i + j] with i along r and j
    // along s, [4] the centre; held from computeStresses() on only, so that
    // a large model's elements do not carry them through the factorization,
    // when memory is scarcest.
    std::unique_ptr<feStress[]> gaussStress_;
};
