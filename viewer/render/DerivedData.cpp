/*
 * Widens each element's per-node value rows with computed components, and copies data trimmed back
 * to its leading components. appendDerivedComponents first rewrites every element from a row
 * stride of nc to nc plus the formula count. If any formula gave a non-finite value anywhere, it
 * repacks every element a second time without those columns. The names are appended only at the
 * end, once every row has been rewritten. withComponents reads rows with the source stride and
 * writes them with the smaller one.
 */
#include "DerivedData.h"

#include "DerivedComponents.h"

#include <algorithm>
#include <cmath>

// One pass over the elements: each element's values grow by the derived
// components, worked out row by row from the row's own values and its
// node's displacement.
int appendDerivedComponents(ContourData& data)
{
    if (data.isEmpty())
        return 0;
    std::vector<std::string> names = inspect::derivedComponentNames(data.componentNames);
    std::vector<inspect::DerivedFormula> formulas;
    for (const std::string& name : names)
        formulas.push_back(*inspect::derivedFormula(name, data.componentNames));
    if (formulas.empty())
        return 0;

    const std::size_t nc = std::size_t(data.nComponents());
    const std::size_t total = nc + formulas.size();
    // One flag per formula, cleared as soon as any row of any element yields a non-finite value
    // for it.
    std::vector<char> finite(formulas.size(), 1);
    for (ConElement& element : data.elements) {
        // Example: 3 nodes, nc = 4 and two formulas give total = 6 and 18 doubles; row k is read
        // at k*4 in the old buffer and written at k*6 here.
        std::vector<double> values(std::size_t(element.nNodes) * total);
        for (int k = 0; k < element.nNodes; ++k) {
            const double* in = element.values.data() + std::size_t(k) * nc;
            double* out = values.data() + std::size_t(k) * total;
            std::copy(in, in + nc, out);
            const ConNode& node = data.nodes[std::size_t(element.nodeIndex[k])];
            for (std::size_t d = 0; d < formulas.size(); ++d) {
                const inspect::DerivedFormula& formula = formulas[d];
                // Only the von Mises kind reads the four stress columns picked by formula.stress;
                // other kinds get zeros and work from the node's displacement.
                double stresses[4] = {0.0, 0.0, 0.0, 0.0};
                if (formula.kind == inspect::DerivedFormula::Kind::VonMises)
                    for (int i = 0; i < 4; ++i)
                        stresses[i] = in[formula.stress[i]];
                out[nc + d] = formula.at(stresses, node.ux, node.uy);
                if (!std::isfinite(out[nc + d]))
                    finite[d] = 0;
            }
        }
        // The old buffer is replaced only after all its rows are copied, since `in` points into
        // it.
        element.values = std::move(values);
    }

    // A derived component whose value goes beyond the largest double
    // somewhere (a displacement magnitude of two values near it, say) is not
    // offered: the data holds finite values only.
    if (std::find(finite.begin(), finite.end(), 0) != finite.end()) {
        // The columns kept are the original ones followed by the surviving derived ones. Example:
        // nc = 4 with the second of two formulas non-finite gives {0,1,2,3,4}, a new stride of 5.
        std::vector<std::size_t> kept(nc);
        for (std::size_t c = 0; c < nc; ++c)
            kept[c] = c;
        std::vector<std::string> keptNames;
        for (std::size_t d = 0; d < formulas.size(); ++d) {
            if (finite[d]) {
                kept.push_back(nc + d);
                keptNames.push_back(names[d]);
            }
        }
        for (ConElement& element : data.elements) {
            std::vector<double> values;
            values.reserve(std::size_t(element.nNodes) * kept.size());
            for (int k = 0; k < element.nNodes; ++k)
                for (std::size_t c : kept)
                    values.push_back(element.values[std::size_t(k) * total + c]);
            element.values = std::move(values);
        }
        names = std::move(keptNames);
    }
    // Only the kept names are appended, so the returned count matches the columns actually added
    // to every row.
    data.componentNames.insert(data.componentNames.end(), names.begin(), names.end());
    return int(names.size());
}

ContourData withComponents(const ContourData& data, int components)
{
    ContourData kept;
    kept.nodes = data.nodes;
    // components must not exceed the existing name count, or begin() + components runs past the
    // end.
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
