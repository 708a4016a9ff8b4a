#pragma once

#include <ostream>

class utlMatrix;

// A material as the elements see it: an id from the material record and a
// constitutive matrix relating the stress components xx, yy, zz, xy to the
// strains.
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

private:
    int id_;
};
