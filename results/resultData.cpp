/*
 * Builds the Mesh in compressed form, with all element node lists in one array indexed by start
 * offsets. It also derives stresses and finds the first value in AnalysisResults that is not
 * finite.
 */
#include "resultData.h"

#include <algorithm>
#include <cmath>

namespace results {

void Mesh::reserve(std::size_t nodes, std::size_t elements, std::size_t elementNodes)
{
    x_.reserve(nodes);
    y_.reserve(nodes);
    start_.reserve(elements + 1);
    nodes_.reserve(elementNodes);
}

void Mesh::addNode(double x, double y)
{
    x_.push_back(x);
    y_.push_back(y);
}

void Mesh::addElement(const int* nodes, int count)
{
    nodes_.insert(nodes_.end(), nodes, nodes + count);
    // start_ begins as {0}, so element e spans start_[e] to start_[e+1]. Pushing the new end keeps
    // elementCount equal to start_.size() - 1.
    start_.push_back(nodes_.size());
}

int cornerFirst(int nodeCount, int k)
{
    if (nodeCount != 6 && nodeCount != 8)
        return k;
    const int corners = nodeCount / 2;
    // For eight nodes, k = 2 gives 4, and k = 5 gives 2 * (5 - 4) + 1 = 3.
    return k < corners ? 2 * k : 2 * (k - corners) + 1;
}

double largestPrincipal(double xx, double yy, double xy)
{
    const double half = (xx - yy) / 2.0;
    return (xx + yy) / 2.0 + std::sqrt(half * half + xy * xy);
}

double vonMises(double xx, double yy, double zz, double xy)
{
    // Dividing by the largest magnitude keeps the squares near 1. The zero case avoids dividing by
    // zero, and the infinite case returns infinity rather than the NaN that inf / inf would give.
    const double scale = std::max({std::fabs(xx), std::fabs(yy), std::fabs(zz), std::fabs(xy)});
    if (scale == 0.0)
        return 0.0;
    if (std::isinf(scale))
        return scale;
    const double a = xx / scale;
    const double b = yy / scale;
    const double c = zz / scale;
    const double d = xy / scale;
    const double sum = ((a - b) * (a - b) + (b - c) * (b - c) + (c - a) * (c - a)) / 2.0 + 3.0 * d * d;
    return scale * std::sqrt(sum);
}

namespace {

bool allFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

} // namespace

// Checks nodes first, then elements; the first hit wins and ids are reported 1-based. Each
// per-node array needs nodeCount entries and each centre array needs elementCount.
std::string firstNonFinite(const AnalysisResults& r)
{
    const Mesh& mesh = r.mesh;
    for (std::size_t i = 0; i < mesh.nodeCount(); ++i) {
        if (!allFinite({mesh.x(i), mesh.y(i), r.ux[i], r.uy[i], r.nodal.xx[i], r.nodal.yy[i], r.nodal.zz[i],
                        r.nodal.xy[i], r.sig1[i], r.sigvm[i]}))
            return "node " + std::to_string(i + 1);
    }
    for (std::size_t e = 0; e < mesh.elementCount(); ++e) {
        if (!allFinite({r.centre.xx[e], r.centre.yy[e], r.centre.zz[e], r.centre.xy[e]}))
            return "element " + std::to_string(e + 1);
    }
    return {};
}

} // namespace results
