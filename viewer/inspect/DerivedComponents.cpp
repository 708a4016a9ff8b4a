#include "DerivedComponents.h"

#include "resultData.h"

#include <algorithm>
#include <cmath>

namespace inspect {

namespace {

const char* const kStressNames[4] = {"SIGXX", "SIGYY", "SIGZZ", "SIGXY"};
const char* const kDisplacementNames[3] = {"UX", "UY", "UMAG"};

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

std::vector<std::string> derivedComponentNames(const std::vector<std::string>& fileNames)
{
    std::vector<std::string> offered;
    if (hasStresses(fileNames))
        offered.push_back("SIGVM");
    for (const char* name : kDisplacementNames)
        offered.push_back(name);
    offered.erase(std::remove_if(offered.begin(), offered.end(),
                                 [&](const std::string& name) { return indexOf(fileNames, name) >= 0; }),
                  offered.end());
    return offered;
}

bool computeDerivedComponent(const std::string& name, const Mesh& mesh,
                             const std::vector<std::string>& fileNames,
                             const std::vector<Field>& components, std::vector<double>& out)
{
    out.clear();
    const std::vector<std::string> offered = derivedComponentNames(fileNames);
    if (indexOf(offered, name) < 0 || components.size() < fileNames.size())
        return false;
    const std::size_t rows = mesh.rowCount();
    out.resize(rows);
    if (name == "SIGVM") {
        const Field sx = components[std::size_t(indexOf(fileNames, "SIGXX"))];
        const Field sy = components[std::size_t(indexOf(fileNames, "SIGYY"))];
        const Field sz = components[std::size_t(indexOf(fileNames, "SIGZZ"))];
        const Field txy = components[std::size_t(indexOf(fileNames, "SIGXY"))];
        for (std::size_t r = 0; r < rows; ++r)
            out[r] = results::vonMises(sx.at(r), sy.at(r), sz.at(r), txy.at(r));
        return true;
    }
    const int which = indexOf({"UX", "UY"}, name); // -1: UMAG
    for (std::size_t e = 0; e < mesh.elementCount(); ++e) {
        const std::int32_t* nodes = mesh.elementNodes(e);
        const std::size_t first = mesh.firstRow(e);
        for (int j = 0; j < mesh.elementNodeCount(e); ++j) {
            const std::size_t node = std::size_t(nodes[j]);
            const double ux = mesh.ux(node), uy = mesh.uy(node);
            out[first + std::size_t(j)] = which == 0 ? ux : which == 1 ? uy : std::hypot(ux, uy);
        }
    }
    return true;
}

} // namespace inspect
