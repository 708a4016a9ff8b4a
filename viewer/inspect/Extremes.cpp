#include "Extremes.h"

#include <cmath>

namespace inspect {

namespace {

// Whether a row of value v at node, element is to be preferred to the best so
// far: a value beyond it, or the same value at a lower node or, at the same
// node, in a lower element (rows come in element order, so the first row
// seen at a node is already its lowest element).
bool better(double v, int node, const ExtremeValue& best, int sign)
{
    if (best.element < 0)
        return true;
    if (sign * v > sign * best.value)
        return true;
    return v == best.value && node < best.node;
}

} // namespace

Extremes findExtremes(const Mesh& mesh, Field field)
{
    Extremes result;
    for (std::size_t e = 0; e < mesh.elementCount(); ++e) {
        const std::int32_t* nodes = mesh.elementNodes(e);
        const std::size_t first = mesh.firstRow(e);
        for (int j = 0; j < mesh.elementNodeCount(e); ++j) {
            const std::size_t row = first + std::size_t(j);
            const double v = field.at(row);
            if (std::isnan(v))
                continue;
            const ExtremeValue here{v, row, int(e), j, int(nodes[j])};
            if (better(v, here.node, result.min, -1))
                result.min = here;
            if (better(v, here.node, result.max, 1))
                result.max = here;
        }
    }
    result.found = result.min.element >= 0;
    return result;
}

} // namespace inspect
