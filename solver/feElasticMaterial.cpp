/*
 * Builds the isotropic elastic matrix for the model's analysis kind and gives the material's
 * complementary stress energy.
 */
#include "feElasticMaterial.h"

#include "numfmt.h"
#include "utlMatrix.h"

void feElasticMaterial::getDMatrix(utlMatrix& D) const
{
    // Clearing first keeps the zz row and column zero in plane stress, and the xz terms zero in
    // every kind.
    D.Zero();
    if (getKind() == feAnalysisKind::PlaneStress) {
        const double a = e_ / (1.0 - nu_ * nu_);
        D.SetCoeff(0, 0, a);
        D.SetCoeff(0, 1, a * nu_);
        D.SetCoeff(1, 0, a * nu_);
        D.SetCoeff(1, 1, a);
        // The shear term a(1 - Nu) / 2 equals E / (2 (1 + Nu)). With E = 1 and Nu = 0.25 both give
        // 0.4.
        D.SetCoeff(3, 3, a * (1.0 - nu_) / 2.0);
        return;
    }
    // Plane strain and axisymmetry share the three-dimensional law, which needs Nu < 0.5 for a
    // finite c.
    const double c = e_ / ((1.0 + nu_) * (1.0 - 2.0 * nu_));
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            D.SetCoeff(i, k, c * (i == k ? 1.0 - nu_ : nu_));
    D.SetCoeff(3, 3, c * (1.0 - 2.0 * nu_) / 2.0);
}

std::ostream& feElasticMaterial::print(std::ostream& out) const
{
    using numfmt::I;
    using numfmt::R;
    return out << " ID = " << I(getId(), 4) << "  E = " << R(e_, 13) << "  Nu = " << R(nu_, 13) << '\n';
}

double feElasticMaterial::stressEnergy(double xx, double yy, double zz, double xy) const
{
    return (xx * xx + yy * yy + zz * zz - 2.0 * nu_ * (xx * yy + yy * zz + zz * xx) + 2.0 * (1.0 + nu_) * xy * xy) /
           e_;
}
