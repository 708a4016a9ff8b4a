#pragma once

#include <ostream>

#include "feAnalysisData.h"

class utlMatrix;

// A material as the elements see it: an id from the material record and a
// constitutive matrix relating the stress components xx, yy, zz, xy to the
// strains; and, from the model's analysis data, the analysis kind it is used
// in, its thickness (plane kinds), mass density and thermal expansion
// coefficient, and the analysis data whose loads act on it (none by
// default: plane stress of unit thickness without element loads).
class feMaterial {
public:
    explicit feMaterial(int id) : id_(id) {}
    virtual ~feMaterial() = default;
    feMaterial(const feMaterial&) = delete;
    feMaterial& operator=(const feMaterial&) = delete;

    int getId() const { return id_; }

    // Fills the 4 x 4 matrix D, every entry.
    virtual void getDMatrix(utlMatrix& D) const = 0;
    // sigma^T C sigma for the stress components xx, yy, zz, xy, with C the
    // compliance (strain per stress): twice the complementary energy per
    // volume, the square of the energy norm's integrand.
    virtual double stressEnergy(double xx, double yy, double zz, double xy) const = 0;
    // Echo line of the material section.
    virtual std::ostream& print(std::ostream& out) const = 0;

    feAnalysisKind getKind() const { return kind_; }
    double getThickness() const { return thickness_; }
    double getDensity() const { return density_; }
    double getExpansion() const { return expansion_; }
    const feAnalysisData* getAnalysis() const { return analysis_; }
    // Plane stress of unit thickness: the element's path of a model
    // without analysis data.
    bool isPlainPlaneStress() const { return kind_ == feAnalysisKind::PlaneStress && thickness_ == 1.0; }

    void setKind(feAnalysisKind kind) { kind_ = kind; }
    void setThickness(double t) { thickness_ = t; }
    void setDensity(double rho) { density_ = rho; }
    void setExpansion(double alpha) { expansion_ = alpha; }
    void setAnalysis(const feAnalysisData* analysis) { analysis_ = analysis; }

private:
    int id_;
    feAnalysisKind kind_ = feAnalysisKind::PlaneStress;
    double thickness_ = 1.0;
    double density_ = 0.0;
    double expansion_ = 0.0;
    const feAnalysisData* analysis_ = nullptr;
};
