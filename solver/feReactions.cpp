/*
 * Recovers support reactions and equilibrium totals after a solve. compute multiplies element
 * stiffness rows by solved displacements, keeps K u minus applied load at prescribed DOFs, zeroes
 * free ones, and sums totals and strain energy. The other functions read those results.
 */
#include "feReactions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "feModel.h"

namespace {

// Two DOFs per node, so the local arrays fit any element.
constexpr int kMaxElementDofs = 2 * feElement::kMaxNodes;

} // namespace

// Applied loads start at zero for every node; reactions stay empty until compute fills them.
void feReactions::reset(int nodes)
{
    const auto count = static_cast<std::size_t>(nodes);
    appliedX_.assign(count, 0.0);
    appliedY_.assign(count, 0.0);
    reactionX_.clear();
    reactionY_.clear();
    appliedSumX_ = appliedSumY_ = reactionSumX_ = reactionSumY_ = strainEnergy_ = 0.0;
}

double feReactions::compute(const feModel& model, const std::vector<int>* supportElements)
{
    // Without an element list every element is visited and free DOFs get K u too; with one, only
    // prescribed DOFs of the listed elements.
    const bool freeDofsToo = supportElements == nullptr;
    // A model that no load reached has none.
    if (appliedX_.size() != static_cast<std::size_t>(model.getNumNodes()))
        reset(model.getNumNodes());
    const std::size_t nodes = appliedX_.size();
    // K u element by element into the reaction arrays, at the DOFs asked for.
    reactionX_.assign(nodes, 0.0);
    reactionY_.assign(nodes, 0.0);
    double ke[kMaxElementDofs * kMaxElementDofs];
    feDof* dofs[kMaxElementDofs];
    double u[kMaxElementDofs];
    const int visited = freeDofsToo ? model.getNumElements() : static_cast<int>(supportElements->size());
    for (int k = 0; k < visited; ++k) {
        const feElement& element =
            model.getElement(freeDofsToo ? k : (*supportElements)[static_cast<std::size_t>(k)]);
        element.computeStiffnessRows(ke, dofs);
        const int n = element.getNumDofs();
        for (int b = 0; b < n; ++b)
            u[b] = dofs[b]->getValue();
        // Row a is DOF a % 2 of the element's node a / 2.
        for (int a = 0; a < n; ++a) {
            if (!freeDofsToo && dofs[a]->isActive())
                continue;
            double sum = 0.0;
            for (int b = 0; b < n; ++b)
                sum += ke[a * n + b] * u[b];
            // Node IDs are taken as one-based positions in node order, so ID 1 lands in slot 0.
            const auto i = static_cast<std::size_t>(element.getNode(a / 2).getId() - 1);
            (a % 2 == 0 ? reactionX_ : reactionY_)[i] += sum;
        }
    }

    // R = K u - f at the prescribed DOFs; the free ones give the residual
    // and are zero.
    double residual = 0.0;
    appliedSumX_ = appliedSumY_ = reactionSumX_ = reactionSumY_ = 0.0;
    double work = 0.0;
    for (std::size_t i = 0; i < nodes; ++i) {
        const feNode& node = model.getNode(static_cast<int>(i));
        for (int d = 0; d < 2; ++d) {
            const feDof& dof = node.getDof(d);
            const double f = (d == 0 ? appliedX_ : appliedY_)[i];
            double& r = (d == 0 ? reactionX_ : reactionY_)[i];
            if (dof.isActive()) {
                // Only when every element was summed is K u complete at a free DOF, so only then
                // does f - K u measure the residual.
                if (freeDofsToo)
                    residual = std::max(residual, std::abs(f - r));
                r = 0.0;
            } else {
                // Example: K u = 12 at a fixed DOF with applied load 2 gives reaction 10.
                r -= f;
            }
            (d == 0 ? appliedSumX_ : appliedSumY_) += f;
            (d == 0 ? reactionSumX_ : reactionSumY_) += r;
            // f + r is K u at prescribed DOFs and f at free ones, so at equilibrium half the sum
            // is u^T K u / 2.
            work += dof.getValue() * (f + r);
        }
    }
    strainEnergy_ = 0.5 * work;
    return residual;
}

// Index of the first node with a non-finite reaction, or -1 if none.
int feReactions::firstNonFinite() const
{
    for (std::size_t i = 0; i < reactionX_.size(); ++i)
        if (!std::isfinite(reactionX_[i]) || !std::isfinite(reactionY_[i]))
            return static_cast<int>(i);
    return -1;
}

// Loaded if any applied nodal force or any prescribed displacement is non-zero.
bool feReactions::anyLoad(const feModel& model) const
{
    const auto nonZero = [](double v) { return v != 0.0; };
    if (std::any_of(appliedX_.begin(), appliedX_.end(), nonZero) ||
        std::any_of(appliedY_.begin(), appliedY_.end(), nonZero))
        return true;
    for (int i = 0; i < model.getNumEssentialBCs(); ++i)
        if (model.getEssentialBC(i).getValue() != 0.0)
            return true;
    return false;
}

std::string equilibriumLine(const feReactions& reactions)
{
    // Adding +0.0 turns -0 into +0.
    char line[160];
    // %.6G keeps six significant digits, e.g. 1234567 prints as 1.23457E+06.
    std::snprintf(line, sizeof line, "Reactions: FX = %.6G, FY = %.6G; applied: FX = %.6G, FY = %.6G\n",
                  reactions.reactionSumX() + 0.0, reactions.reactionSumY() + 0.0, reactions.appliedSumX() + 0.0,
                  reactions.appliedSumY() + 0.0);
    return line;
}
