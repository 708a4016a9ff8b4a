#pragma once
// Components worked out from what a contour file holds, offered after the
// file's own ones and banded like them (one value per element-node row):
//
//   SIGVM  von Mises stress from SIGXX, SIGYY, SIGZZ and SIGXY of the row:
//          sqrt(((sx - sy)^2 + (sy - sz)^2 + (sz - sx)^2) / 2 + 3 txy^2)
//   UX     the x displacement of the row's node
//   UY     the y displacement of the row's node
//   UMAG   the displacement magnitude sqrt(ux^2 + uy^2) of the row's node
//   SIG1   the largest principal stress of the row
//   SIG3   the smallest principal stress of the row
//
// The principal stresses are the in-plane ones, (sx + sy) / 2 +- sqrt(((sx -
// sy) / 2)^2 + txy^2), and SIGZZ as the third where it is not zero: the
// out-of-plane stress of plane strain, the hoop stress of an axisymmetric
// model. A plane-stress row (SIGZZ = 0) thus has the in-plane largest and
// smallest, as the solver's SIG1 is.
//
// The stress names are matched exactly as the solver writes them. SIGVM,
// SIG1 and SIG3 are offered only when all four are among the file's
// components; the others always, since every node line has its
// displacements. A name the file already uses for a component of its own is
// not offered again (a solver's file holds its SIG1).

#include "Mesh.h"

#include <optional>
#include <string>
#include <vector>

namespace inspect {

// How one derived component's value follows from one row: the row's value
// of each file component and its node's displacement.
struct DerivedFormula {
    // Stress: a value of the row's four stresses, which `measure` names.
    // VonMises is the same kind under the name it had when von Mises was
    // the only one: the callers that fill the stresses for it fill them for
    // every stress formula.
    enum class Kind { Stress, VonMises = Stress, Ux, Uy, Magnitude };
    enum class Measure { VonMises, LargestPrincipal, SmallestPrincipal };
    Kind kind = Kind::Ux;
    Measure measure = Measure::VonMises;
    // The file components SIGXX, SIGYY, SIGZZ and SIGXY (Stress only).
    int stress[4] = {-1, -1, -1, -1};

    // The value of a row whose file components `stress` names hold s[0] ...
    // s[3] (read by Stress only) and whose node moves by (ux, uy).
    double at(const double (&s)[4], double ux, double uy) const;
};

// The largest and the smallest principal stress of (sxx, syy, szz, sxy),
// with szz among them where it is not zero.
double largestPrincipalStress(double sxx, double syy, double szz, double sxy);
double smallestPrincipalStress(double sxx, double syy, double szz, double sxy);

// The derived components a file with these component names offers, in the
// order SIGVM, UX, UY, UMAG, SIG1, SIG3 (the later ones after the earlier,
// so that a component's number stays what it was before they existed).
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
