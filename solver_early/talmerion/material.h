#pragma once

#include <ostream>

#include "feElasticMaterial.h"

namespace talmerion {

// The solver's isotropic elastic material made from E and Nu alone: the
// further constants of the material record are read and dropped.
class feElasticMaterial : public ::feElasticMaterial {
public:
    feElasticMaterial(int id, double e, double nu) : ::feElasticMaterial(id, e, nu, 0.0) {}

    // Echo line of the material section, in this program's layout.
    std::ostream& print(std::ostream& out) const override;
};

} // namespace talmerion
