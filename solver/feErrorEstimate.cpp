/*
 * Estimates the discretisation error in two passes. recoverPatchStresses fits a least-squares
 * quadratic to the integration-point stresses around each corner node and averages the fitted
 * values at the nodes. estimateError then interpolates those nodal stresses back to each element's
 * integration points. It integrates the stress energy of their difference from the element's own
 * stresses into per-element and global norms. feErrorEstimate turns the norms into a percentage
 * and a ranking, while percentText and estimateLine format the console line; the element stresses
 * must come from a prior computeStresses.
 */
#include "feErrorEstimate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "feElement.h"
#include "feMaterial.h"
#include "feModel.h"
#include "feNode.h"

double feErrorEstimate::percent() const
{
    // hypot gives sqrt(||u||^2 + eta^2), the exact solution's norm; for solutionNorm 3 and
    // errorNorm 4 it is 5 and the result 80 percent. A zero total returns 0 instead of dividing.
    const double exact = std::hypot(solutionNorm, errorNorm);
    return exact > 0.0 ? 100.0 * errorNorm / exact : 0.0;
}

std::vector<int> feErrorEstimate::worstElements(int count) const
{
    std::vector<int> order(element.size());
    // Element positions 0 ... size - 1, to be ordered by their eta_K.
    std::iota(order.begin(), order.end(), 0);
    // A negative count becomes 0 and a count above the element total is clipped, so asking for 10
    // of 4 elements gives all 4.
    const auto n = std::min<std::size_t>(order.size(), static_cast<std::size_t>(std::max(count, 0)));
    // Only the first n positions are sorted, largest eta_K first; equal values put the lower
    // position first, which makes the result independent of how partial_sort orders ties.
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n), order.end(), [this](int a, int b) {
        const double ea = element[static_cast<std::size_t>(a)];
        const double eb = element[static_cast<std::size_t>(b)];
        return ea > eb || (ea == eb && a < b);
    });
    order.resize(n);
    return order;
}

namespace {

constexpr int kTerms = 6; // 1, x, y, x^2, x y, y^2
// The stress components in the order xx, yy, zz, xy, matching the rows of b and the layout of each
// sample.
constexpr int kComponents = 4;

// The same basis serves for fitting at the samples and for evaluating at the nodes, so both uses
// see identical terms.
void monomials(double x, double y, double p[kTerms])
{
    p[0] = 1.0;
    p[1] = x;
    p[2] = y;
    p[3] = x * x;
    p[4] = x * y;
    p[5] = y * y;
}

// Solves the symmetric positive semi-definite system A a = b for the
// kComponents right-hand sides in place (Cholesky, lower triangle of A);
// false when A is singular to working precision (points too few or on a
// line), leaving b undefined.
bool solveNormalEquations(double A[kTerms][kTerms], double b[kComponents][kTerms], int terms)
{
    // The largest diagonal entry sets the scale of the pivot test, so the test does not depend on
    // the units of A.
    double scale = 0.0;
    for (int i = 0; i < terms; ++i)
        scale = std::max(scale, A[i][i]);
    for (int j = 0; j < terms; ++j) {
        double d = A[j][j];
        for (int k = 0; k < j; ++k)
            d -= A[j][k] * A[j][k];
        // A pivot not above 1e-8 times that scale, or NaN, which fails every comparison, marks A
        // as singular; A then holds a partial factor.
        if (!(d > 1e-8 * scale))
            return false;
        // L overwrites the lower triangle of A column by column; only entries with k <= i are
        // read, matching how the caller fills A.
        A[j][j] = std::sqrt(d);
        for (int i = j + 1; i < terms; ++i) {
            double v = A[i][j];
            for (int k = 0; k < j; ++k)
                v -= A[i][k] * A[j][k];
            A[i][j] = v / A[j][j];
        }
    }
    // Each right-hand side is solved in turn: forward substitution with L, then back substitution
    // with L^T, read as A[k][i] from the lower triangle.
    for (int c = 0; c < kComponents; ++c) {
        double* x = b[c];
        for (int i = 0; i < terms; ++i) {
            for (int k = 0; k < i; ++k)
                x[i] -= A[i][k] * x[k];
            x[i] /= A[i][i];
        }
        for (int i = terms - 1; i >= 0; --i) {
            for (int k = i + 1; k < terms; ++k)
                x[i] -= A[k][i] * x[k];
            x[i] /= A[i][i];
        }
    }
    return true;
}

} // namespace

results::StressComponents recoverPatchStresses(const feModel& model)
{
    // Nodes are indexed by id - 1 throughout, so ids must run 1 ... getNumNodes.
    const auto nodes = static_cast<std::size_t>(model.getNumNodes());
    const int elements = model.getNumElements();
    // The elements around each corner node, in compressed rows.
    std::vector<int> start(nodes + 1, 0);
    // The count goes one slot to the right (index id, not id - 1), so after the prefix sum
    // start[v] is node v's first slot and start[v + 1] its end; two nodes seen 2 and 3 times give
    // start 0, 2, 5.
    for (int e = 0; e < elements; ++e) {
        const feElement& element = model.getElement(e);
        for (int k = 0; k < element.getNumNodes(); ++k)
            if (element.isCornerNode(k))
                ++start[static_cast<std::size_t>(element.getNode(k).getId())];
    }
    for (std::size_t i = 0; i < nodes; ++i)
        start[i + 1] += start[i];
    std::vector<int> around(static_cast<std::size_t>(start[nodes]));
    {
        // next holds each node's fill position, starting at start[v]; each patch then lists its
        // elements in element order.
        std::vector<int> next(start.begin(), start.end() - 1);
        for (int e = 0; e < elements; ++e) {
            const feElement& element = model.getElement(e);
            for (int k = 0; k < element.getNumNodes(); ++k)
                if (element.isCornerNode(k))
                    around[static_cast<std::size_t>(next[static_cast<std::size_t>(element.getNode(k).getId() - 1)]++)] = e;
        }
    }

    results::StressComponents sum;
    for (auto* v : {&sum.xx, &sum.yy, &sum.zz, &sum.xy})
        v->assign(nodes, 0.0);
    std::vector<int> count(nodes, 0);
    // The patch that last gave a node its value: a node shared by two of a
    // patch's elements takes that patch's value once.
    std::vector<std::size_t> givenBy(nodes, nodes);
    // Each element's samples, worked out once for the patches of its
    // corners: x, y and the four stresses at each integration point.
    constexpr int kSample = 6;
    // Nine points of six doubles give 54 slots per element, whether or not an element uses all of
    // them.
    constexpr int kPerElement = feElement::kMaxIntegrationPoints * kSample;
    std::vector<double> samples(static_cast<std::size_t>(elements) * kPerElement);
    std::vector<int> sampleCount(static_cast<std::size_t>(elements));
    {
        feElement::IntegrationPoint points[feElement::kMaxIntegrationPoints];
        for (int e = 0; e < elements; ++e) {
            // Sampling once here avoids recomputing an element's integration points for every
            // corner patch it belongs to.
            const int n = model.getElement(e).getIntegrationPoints(points);
            sampleCount[static_cast<std::size_t>(e)] = n;
            double* out = samples.data() + static_cast<std::size_t>(e) * kPerElement;
            for (int q = 0; q < n; ++q, out += kSample) {
                const feElement::IntegrationPoint& p = points[q];
                out[0] = p.x;
                out[1] = p.y;
                out[2] = p.xx;
                out[3] = p.yy;
                out[4] = p.zz;
                out[5] = p.xy;
            }
        }
    }
    for (std::size_t v = 0; v < nodes; ++v) {
        const int first = start[v];
        const int last = start[v + 1];
        // A node that is no element's corner, such as a mid-side node, has no patch of its own.
        if (first == last)
            continue;
        double x0 = 0.0, y0 = 0.0;
        {
            // The node's coordinates, from any element of the patch.
            const feElement& element = model.getElement(around[static_cast<std::size_t>(first)]);
            // There is no break; a later match is the same node, so its coordinates are the same.
            for (int k = 0; k < element.getNumNodes(); ++k)
                if (static_cast<std::size_t>(element.getNode(k).getId() - 1) == v) {
                    x0 = element.getNode(k).getX();
                    y0 = element.getNode(k).getY();
                }
        }
        // Coordinates relative to the node and scaled by the patch's size,
        // so that the normal equations stay well conditioned.
        double size = 0.0;
        for (int at = first; at < last; ++at) {
            const feElement& element = model.getElement(around[static_cast<std::size_t>(at)]);
            for (int k = 0; k < element.getNumNodes(); ++k)
                size = std::max({size, std::abs(element.getNode(k).getX() - x0), std::abs(element.getNode(k).getY() - y0)});
        }
        // A patch whose nodes all coincide with the node, or give NaN, has no scale and is
        // skipped, leaving its nodes to other patches.
        if (!(size > 0.0))
            continue;
        double A[kTerms][kTerms] = {};
        double b[kComponents][kTerms] = {};
        for (int at = first; at < last; ++at) {
            const auto e = static_cast<std::size_t>(around[static_cast<std::size_t>(at)]);
            const double* sample = samples.data() + e * kPerElement;
            for (int q = 0; q < sampleCount[e]; ++q, sample += kSample) {
                double m[kTerms];
                // A sample 0.003 from the node in a patch of size 0.006 gives x = 0.5 and x^2 =
                // 0.25, so the entries of A stay of order one.
                monomials((sample[0] - x0) / size, (sample[1] - y0) / size, m);
                const double* sigma = sample + 2;
                for (int i = 0; i < kTerms; ++i) {
                    // Only the lower triangle of the sum of m m^T is accumulated, the part the
                    // solver reads; b[c] sums m times stress component c.
                    for (int k = 0; k <= i; ++k)
                        A[i][k] += m[i] * m[k];
                    for (int c = 0; c < kComponents; ++c)
                        b[c][i] += m[i] * sigma[c];
                }
            }
        }
        // A patch of one element has too few samples for the quadratic:
        // a plane then, with the quadratic terms left out.
        double Acopy[kTerms][kTerms];
        double bcopy[kComponents][kTerms];
        // These copies are needed because a failed solve has already overwritten A and b with part
        // of a factorisation.
        std::copy(&A[0][0], &A[0][0] + kTerms * kTerms, &Acopy[0][0]);
        std::copy(&b[0][0], &b[0][0] + kComponents * kTerms, &bcopy[0][0]);
        if (!solveNormalEquations(A, b, kTerms)) {
            std::copy(&Acopy[0][0], &Acopy[0][0] + kTerms * kTerms, &A[0][0]);
            std::copy(&bcopy[0][0], &bcopy[0][0] + kComponents * kTerms, &b[0][0]);
            // The leading 3 x 3 block is the plane 1, x, y; if even that is singular, the patch
            // contributes nothing.
            if (!solveNormalEquations(A, b, 3))
                continue;
            // The three-term solve leaves the quadratic coefficients holding raw right-hand-side
            // sums, so they are zeroed to make the fit a plane.
            for (int c = 0; c < kComponents; ++c)
                b[c][3] = b[c][4] = b[c][5] = 0.0;
        }
        auto give = [&](const feNode& node) {
            const auto i = static_cast<std::size_t>(node.getId() - 1);
            // givenBy[i] == v means this patch has already added to node i. Without the check, a
            // node shared by two of the patch's elements, the corner itself above all, would be
            // counted once per element.
            if (givenBy[i] == v)
                return;
            givenBy[i] = v;
            double m[kTerms];
            // The node is placed in the patch's scaled coordinates before the fitted polynomial is
            // evaluated.
            monomials((node.getX() - x0) / size, (node.getY() - y0) / size, m);
            double value[kComponents] = {};
            for (int c = 0; c < kComponents; ++c)
                for (int t = 0; t < kTerms; ++t)
                    value[c] += b[c][t] * m[t];
            sum.xx[i] += value[0];
            sum.yy[i] += value[1];
            sum.zz[i] += value[2];
            sum.xy[i] += value[3];
            ++count[i];
        };
        for (int at = first; at < last; ++at) {
            const feElement& element = model.getElement(around[static_cast<std::size_t>(at)]);
            const int n = element.getNumNodes();
            // For an eight-node element and k = 0 the neighbours checked are local nodes 1 and 7,
            // taken modulo n; a neighbour that is a corner has no mid-side node between.
            for (int k = 0; k < n; ++k) {
                const feNode& node = element.getNode(k);
                const auto i = static_cast<std::size_t>(node.getId() - 1);
                // Only the patch's own corner and the mid-side nodes beside it receive the fit;
                // other nodes of its elements take values from their own patches.
                if (i != v)
                    continue;
                give(node);
                // The mid-side nodes of the two edges that meet here.
                for (int side : {k + 1, k + n - 1})
                    if (!element.isCornerNode(side % n))
                        give(element.getNode(side % n));
            }
        }
    }
    // A node whose every patch failed (none in a mesh that passed the
    // Jacobian check) keeps zero.
    for (std::size_t i = 0; i < nodes; ++i)
        if (count[i] > 0)
            for (auto* v : {&sum.xx, &sum.yy, &sum.zz, &sum.xy})
                (*v)[i] /= count[i];
    // Each corner holds its own patch's value, and each mid-side node the mean over the patches of
    // its end corners that succeeded.
    return sum;
}

feErrorEstimate estimateError(const feModel& model)
{
    // Recovers the nodal stresses itself, then estimates against them.
    return estimateError(model, recoverPatchStresses(model));
}

feErrorEstimate estimateError(const feModel& model, const results::StressComponents& nodal)
{
    feErrorEstimate estimate;
    const int elements = model.getNumElements();
    estimate.element.assign(static_cast<std::size_t>(elements), 0.0);
    double errorSquared = 0.0;
    double solutionSquared = 0.0;
    feElement::IntegrationPoint points[feElement::kMaxIntegrationPoints];
    for (int e = 0; e < elements; ++e) {
        const feElement& element = model.getElement(e);
        const feMaterial& material = element.getMaterial();
        const int nodes = element.getNumNodes();
        // Node positions are looked up once per element rather than once per integration point.
        std::size_t node[feElement::kMaxNodes];
        for (int k = 0; k < nodes; ++k)
            node[k] = static_cast<std::size_t>(element.getNode(k).getId() - 1);
        const int count = element.getIntegrationPoints(points);
        double own = 0.0;
        double difference = 0.0;
        for (int q = 0; q < count; ++q) {
            const feElement::IntegrationPoint& p = points[q];
            double xx = 0.0, yy = 0.0, zz = 0.0, xy = 0.0;
            for (int k = 0; k < nodes; ++k) {
                // The recovered stress at the point is the shape-function interpolation, sum over
                // nodes of N_k times sigma*_k.
                xx += p.shape[k] * nodal.xx[node[k]];
                yy += p.shape[k] * nodal.yy[node[k]];
                zz += p.shape[k] * nodal.zz[node[k]];
                xy += p.shape[k] * nodal.xy[node[k]];
            }
            // Both energies are scaled by the point's weight, which already includes det J, so the
            // sums approximate integrals over the element.
            difference += p.weight * material.stressEnergy(xx - p.xx, yy - p.yy, zz - p.zz, xy - p.xy);
            own += p.weight * material.stressEnergy(p.xx, p.yy, p.zz, p.xy);
        }
        // The max with zero keeps sqrt away from a negative sum. The squared value goes into the
        // global total, so eta^2 is the sum of eta_K^2.
        estimate.element[static_cast<std::size_t>(e)] = std::sqrt(std::max(difference, 0.0));
        errorSquared += difference;
        solutionSquared += own;
    }
    estimate.errorNorm = std::sqrt(std::max(errorSquared, 0.0));
    estimate.solutionNorm = std::sqrt(std::max(solutionSquared, 0.0));
    return estimate;
}

std::string percentText(double percent)
{
    char figure[32];
    // 12.4 gives 12, 1.834 gives 1.8 and 0.0123 gives 0.012; anything below 0.01, negatives
    // included, gives below 0.01.
    if (percent >= 10.0)
        std::snprintf(figure, sizeof figure, "%.0f", percent);
    else if (percent >= 0.01)
        std::snprintf(figure, sizeof figure, "%.2G", percent);
    else
        std::snprintf(figure, sizeof figure, "below 0.01");
    return std::string(figure) + " %";
}

std::string estimateLine(const feErrorEstimate& estimate)
{
    // The negated test also makes NaN give no line, like a model without strain energy.
    if (!(estimate.solutionNorm > 0.0))
        return {};
    return "Estimated error: " + percentText(estimate.percent()) + " (energy norm)\n";
}
