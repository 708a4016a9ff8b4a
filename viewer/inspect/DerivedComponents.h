#pragma once
// Components worked out from what a contour file holds, offered after the
// file's own ones and banded like them (one value per element-node row):
//
//   SIGVM  von Mises stress from SIGXX, SIGYY, SIGZZ and SIGXY of the row:
//          sqrt(((sx - sy)^2 + (sy - sz)^2 + (sz - sx)^2) / 2 + 3 txy^2)
//   UX     the x displacement of the row's node
//   UY     the y displacement of the row's node
//   UMAG   the displacement magnitude sqrt(ux^2 + uy^2) of the row's node
//
// The stress names are matched exactly as the solver writes them. SIGVM is
// offered only when all four are among the file's components; the others
// always, since every node line has its displacements. A name the file
// already uses for a component of its own is not offered again.

#include "Mesh.h"

#include <optional>
#include <string>
#include <vector>

namespace inspect {

// How one derived component's value follows from one row: the row's value
// of each file component and its node's displacement.
struct DerivedFormula {
    enum class Kind { VonMises, Ux, Uy, Magnitude };
    Kind kind = Kind::Ux;
    // The file components SIGXX, SIGYY, SIGZZ and SIGXY (VonMises only).
    int stress[4] = {-1, -1, -1, -1};

    // The value of a row whose file components `stress` names hold s[0] ...
    // s[3] (read by VonMises only) and whose node moves by (ux, uy).
    double at(const double (&s)[4], double ux, double uy) const;
};

// The derived components a file with these component names offers, in the
// order SIGVM, UX, UY, UMAG.
std::vector<std::string> derivedComponentNames(const std::vector<std::string>& fileNames);

// The formula of a derived component name that a file with these
// component names offers; nothing for a name it does not offer.
std::optional<DerivedFormula> derivedFormula(const std::string& name, const std::vector<std::string>& fileNames);

// Fills out with the derived component name for every row of mesh.
// components holds the file's components, one field per name of fileNames
// and in that order. Returns false, with out empty, when the file does not
// offer name.
bool computeDerivedComponent(const std::string& name, const Mesh& mesh,
                             const std::vector<std::string>& fileNames,
                             const std::vector<Field>& components, std::vector<double>& out);

} // namespace inspect
