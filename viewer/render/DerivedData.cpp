#include "DerivedData.h"

#include "DerivedComponents.h"
#include "MeshOutline.h"

#include <algorithm>
#include <cmath>

int appendDerivedComponents(ContourData& data)
{
    if (data.isEmpty())
        return 0;
    const std::vector<std::string> offered = inspect::derivedComponentNames(data.componentNames);
    if (offered.empty())
        return 0;
    const inspect::Mesh mesh = inspectMesh(data);
    const std::size_t nc = std::size_t(data.nComponents());
    const std::size_t rows = mesh.rowCount();

    // The file's components, each gathered over all element-node rows.
    std::vector<std::vector<double>> gathered(nc, std::vector<double>(rows));
    std::size_t row = 0;
    for (const ConElement& element : data.elements)
        for (int k = 0; k < element.nNodes; ++k, ++row)
            for (std::size_t c = 0; c < nc; ++c)
                gathered[c][row] = element.value(k, int(c), int(nc));
    std::vector<inspect::Field> fields;
    for (const std::vector<double>& values : gathered)
        fields.push_back(inspect::Field{values.data(), 1});

    // A derived component whose value goes beyond the largest double
    // somewhere (a displacement magnitude of two values near it, say) is not
    // offered: the data holds finite values only.
    std::vector<std::string> names;
    std::vector<std::vector<double>> derived;
    for (const std::string& name : offered) {
        std::vector<double> values;
        inspect::computeDerivedComponent(name, mesh, data.componentNames, fields, values);
        if (std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); })) {
            names.push_back(name);
            derived.push_back(std::move(values));
        }
    }
    if (names.empty())
        return 0;

    const std::size_t total = nc + names.size();
    row = 0;
    for (ConElement& element : data.elements) {
        std::vector<double> values(std::size_t(element.nNodes) * total);
        for (int k = 0; k < element.nNodes; ++k, ++row) {
            double* out = values.data() + std::size_t(k) * total;
            for (std::size_t c = 0; c < nc; ++c)
                out[c] = element.value(k, int(c), int(nc));
            for (std::size_t d = 0; d < names.size(); ++d)
                out[nc + d] = derived[d][row];
        }
        element.values = std::move(values);
    }
    data.componentNames.insert(data.componentNames.end(), names.begin(), names.end());
    return int(names.size());
}

ContourData withComponents(const ContourData& data, int components)
{
    ContourData kept;
    kept.nodes = data.nodes;
    kept.componentNames.assign(data.componentNames.begin(), data.componentNames.begin() + components);
    const int nc = data.nComponents();
    kept.elements.reserve(data.elements.size());
    for (const ConElement& element : data.elements) {
        ConElement copy;
        copy.nNodes = element.nNodes;
        copy.nodeIndex = element.nodeIndex;
        copy.values.reserve(std::size_t(element.nNodes) * std::size_t(components));
        for (int k = 0; k < element.nNodes; ++k)
            for (int c = 0; c < components; ++c)
                copy.values.push_back(element.value(k, c, nc));
        kept.elements.push_back(std::move(copy));
    }
    return kept;
}
