#pragma once

#include "feMaterial.h"

// Isotropic linear elastic material. In plane stress, with a = E / (1 - Nu^2):
//
//   D = | a     a Nu  0  0              |
//       | a Nu  a     0  0              |
//       | 0     0     0  0              |
//       | 0     0     0  a (1 - Nu) / 2 |
//
// (the zz row is zero: the out-of-plane stress of plane stress vanishes).
// In plane strain and axisymmetry the three-dimensional law restricted to
// xx, yy, zz (the hoop direction in axisymmetry) and xy, with
// c = E / ((1 + Nu)(1 - 2 Nu)):
//
//   D = c | 1 - Nu  Nu      Nu      0            |
//         | Nu      1 - Nu  Nu      0            |
//         | Nu      Nu      1 - Nu  0            |
//         | 0       0       0       (1 - 2Nu) / 2 |
//
// In plane strain the zz strain is zero, and the zz row gives the stress
// that keeps it so.
class feElasticMaterial : public feMaterial {
public:
    // The third constant of the material record is kept; nothing uses it
    // (a thickness comes from the model's analysis data).
    feElasticMaterial(int id, double e, double nu, double third)
        : feMaterial(id), e_(e), nu_(nu), third_(third)
    {
    }

    double getE() const { return e_; }
    double getNu() const { return nu_; }
    double getThird() const { return third_; }

    void getDMatrix(utlMatrix& D) const override;
    // The isotropic compliance of the solid:
    //   E sigma^T C sigma = xx^2 + yy^2 + zz^2 - 2 Nu (xx yy + yy zz + zz xx) + 2 (1 + Nu) xy^2
    // whatever the analysis kind, since zz is the stress the kind leaves
    // (zero in plane stress).
    double stressEnergy(double xx, double yy, double zz, double xy) const override;
    std::ostream& print(std::ostream& out) const override;

private:
    double e_;
    double nu_;
    double third_;
};
