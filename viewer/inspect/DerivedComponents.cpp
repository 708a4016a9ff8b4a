/*
 * Offers and computes components derived from a file's own: the von Mises and principal stresses
 * when all four of SIGXX, SIGYY, SIGZZ and SIGXY are present, and UX, UY and UMAG in every case,
 * each dropped when the file already has a component of that name. derivedFormula turns an offered
 * name into a formula that holds the stress components' positions in the file's names.
 * computeDerivedComponent applies that formula at every element-node row, taking the stresses from
 * the row and the displacements from the row's node.
 */
#include "DerivedComponents.h"

#include "resultData.h"

#include <algorithm>
#include <cmath>

namespace inspect {

namespace {

const char* const kStressNames[4] = {"SIGXX", "SIGYY", "SIGZZ", "SIGXY"};
const char* const kDisplacementNames[3] = {"UX", "UY", "UMAG"};
const char* const kPrincipalNames[2] = {"SIG1", "SIG3"};

// Returns the first match's position, or -1 when the name is absent.
int indexOf(const std::vector<std::string>& names, const std::string& name)
{
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : int(it - names.begin());
}

bool hasStresses(const std::vector<std::string>& names)
{
    return std::all_of(std::begin(kStressNames), std::end(kStressNames),
                       [&](const char* name) { return indexOf(names, name) >= 0; });
}

} // namespace

// Names come in the order SIGVM, UX, UY, UMAG, SIG1, SIG3; for example, names {SIGXX, SIGYY,
// SIGZZ, SIGXY, UX} give SIGVM, UY, UMAG, SIG1, SIG3.
std::vector<std::string> derivedComponentNames(const std::vector<std::string>& fileNames)
{
    std::vector<std::string> offered;
    if (hasStresses(fileNames))
        offered.push_back("SIGVM");
    for (const char* name : kDisplacementNames)
        offered.push_back(name);
    if (hasStresses(fileNames))
        for (const char* name : kPrincipalNames)
            offered.push_back(name);
    offered.erase(std::remove_if(offered.begin(), offered.end(),
                                 [&](const std::string& name) { return indexOf(fileNames, name) >= 0; }),
                  offered.end());
    return offered;
}

double largestPrincipalStress(double sxx, double syy, double szz, double sxy)
{
    // The in-plane one as the solver computes its SIG1, to the bit.
    const double inPlane = results::largestPrincipal(sxx, syy, sxy);
    // A zero szz is taken as no out-of-plane stress, so the in-plane value stands even below zero:
    // sxx=-2, syy=-4, sxy=0, szz=0 gives -2, not 0.
    return szz != 0.0 ? std::max(inPlane, szz) : inPlane;
}

double smallestPrincipalStress(double sxx, double syy, double szz, double sxy)
{
    // Centre of Mohr's circle minus its radius; sxx=3, syy=1, sxy=0 gives half=1 and
    // inPlane=2-1=1.
    const double half = (sxx - syy) / 2.0;
    const double inPlane = (sxx + syy) / 2.0 - std::sqrt(half * half + sxy * sxy);
    return szz != 0.0 ? std::min(inPlane, szz) : inPlane;
}

double DerivedFormula::at(const double (&s)[4], double ux, double uy) const
{
    // The VonMises and Magnitude cases break out of their switches to reach the returns that
    // follow them.
    switch (kind) {
    case Kind::Stress:
        switch (measure) {
        case Measure::LargestPrincipal:
            return largestPrincipalStress(s[0], s[1], s[2], s[3]);
        case Measure::SmallestPrincipal:
            return smallestPrincipalStress(s[0], s[1], s[2], s[3]);
        case Measure::VonMises:
            break;
        }
        return results::vonMises(s[0], s[1], s[2], s[3]);
    case Kind::Ux:
        return ux;
    case Kind::Uy:
        return uy;
    case Kind::Magnitude:
        break;
    }
    return std::hypot(ux, uy);
}

std::optional<DerivedFormula> derivedFormula(const std::string& name, const std::vector<std::string>& fileNames)
{
    // Accepting only offered names refuses a name the file already has, and a stress measure when
    // a stress component is missing, so every index stored below is non-negative.
    if (indexOf(derivedComponentNames(fileNames), name) < 0)
        return std::nullopt;
    DerivedFormula formula;
    if (name == "SIGVM" || name == "SIG1" || name == "SIG3") {
        formula.kind = DerivedFormula::Kind::Stress;
        formula.measure = name == "SIGVM"  ? DerivedFormula::Measure::VonMises
                          : name == "SIG1" ? DerivedFormula::Measure::LargestPrincipal
                                           : DerivedFormula::Measure::SmallestPrincipal;
        for (int k = 0; k < 4; ++k)
            formula.stress[k] = indexOf(fileNames, kStressNames[k]);
    } else {
        formula.kind = name == "UX"   ? DerivedFormula::Kind::Ux
                       : name == "UY" ? DerivedFormula::Kind::Uy
                                      : DerivedFormula::Kind::Magnitude;
    }
    return formula;
}

bool computeDerivedComponent(const std::string& name, const Mesh& mesh,
                             const std::vector<std::string>& fileNames,
                             const std::vector<Field>& components, std::vector<double>& out)
{
    out.clear();
    const std::optional<DerivedFormula> formula = derivedFormula(name, fileNames);
    // Stress indices point into fileNames, so components needs at least one field for each file
    // name.
    if (!formula || components.size() < fileNames.size())
        return false;
    out.resize(mesh.rowCount());
    for (std::size_t e = 0; e < mesh.elementCount(); ++e) {
        const std::int32_t* nodes = mesh.elementNodes(e);
        const std::size_t first = mesh.firstRow(e);
        for (int j = 0; j < mesh.elementNodeCount(e); ++j) {
            const std::size_t row = first + std::size_t(j);
            const std::size_t node = std::size_t(nodes[j]);
            // Stays zero for the displacement kinds, which never read it.
            double s[4] = {0.0, 0.0, 0.0, 0.0};
            if (formula->kind == DerivedFormula::Kind::Stress)
                for (int k = 0; k < 4; ++k)
                    s[k] = components[std::size_t(formula->stress[k])].at(row);
            out[row] = formula->at(s, mesh.ux(node), mesh.uy(node));
        }
    }
    return true;
}

} // namespace inspect
