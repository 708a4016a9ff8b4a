#pragma once

#include <string>
#include <vector>

class feModel;

// The loads applied to a model and the reactions of its supports, per node
// and direction (x, y), with their sums.
//
// The applied load f is every nodal force the loads of the model add up to
// (point loads, the equivalent forces of edge pressures, ...), at free and
// prescribed DOFs alike: the system's load assembly hands each force to
// addLoad. After the solve, the reaction at a prescribed DOF is
// R = (K u - f) there, the force the support exerts on the body, with K u
// summed element by element, K_e u_e (the global matrix holds no rows for
// prescribed DOFs). At a free DOF the reaction is zero. K annihilates a
// rigid translation of a plane model, so the reactions' sums and the
// applied loads' sums cancel up to the solve's residual: the equilibrium
// check of a run.
class feReactions {
public:
    // Room for the model's nodes, every load and reaction zero.
    void reset(int nodes);
    // Adds the force `value` in direction 0 (x) or 1 (y) at the node of
    // index `node` (its id - 1) to the applied load.
    void addLoad(int node, int direction, double value)
    {
        (direction == 0 ? appliedX_ : appliedY_)[static_cast<std::size_t>(node)] += value;
    }

    // From the model's current DOF values (the solution): the reactions,
    // their sums and the strain energy, with K u formed from the element
    // matrices. With `supportElements` (the positions of every element with
    // a prescribed DOF) only those are visited, at their prescribed DOFs,
    // and 0 is returned; without, K u is formed at every DOF of every
    // element and the result is the largest |f - K u| over the free DOFs,
    // the solution's residual.
    double compute(const feModel& model, const std::vector<int>* supportElements);
    // The first node (index) whose reaction is not a finite number, -1
    // when all are: the writers take none that is not.
    int firstNonFinite() const;

    // Whether anything loads the model: a non-zero applied force or a
    // non-zero prescribed displacement. Without either the solution is zero.
    bool anyLoad(const feModel& model) const;

    // Per node, index id - 1; empty before reset.
    const std::vector<double>& appliedX() const { return appliedX_; }
    const std::vector<double>& appliedY() const { return appliedY_; }
    const std::vector<double>& reactionX() const { return reactionX_; }
    const std::vector<double>& reactionY() const { return reactionY_; }

    // Sums over the nodes, in node order.
    double appliedSumX() const { return appliedSumX_; }
    double appliedSumY() const { return appliedSumY_; }
    double reactionSumX() const { return reactionSumX_; }
    double reactionSumY() const { return reactionSumY_; }
    // Strain energy 1/2 u^T K u of the solution. As K u = f + R at every
    // DOF (up to the residual), it is 1/2 sum of u (f + R) over all DOFs,
    // the work of the applied loads and the reactions (Clapeyron), which
    // needs no element matrix beyond those of the reactions.
    double strainEnergy() const { return strainEnergy_; }

private:
    std::vector<double> appliedX_;
    std::vector<double> appliedY_;
    std::vector<double> reactionX_;
    std::vector<double> reactionY_;
    double appliedSumX_ = 0.0;
    double appliedSumY_ = 0.0;
    double reactionSumX_ = 0.0;
    double reactionSumY_ = 0.0;
    double strainEnergy_ = 0.0;
};

// The console's equilibrium line of a run, with its line end:
// "Reactions: FX = -3, FY = 0; applied: FX = 3, FY = 0" (six significant
// digits; a sum that is zero reads 0, never -0).
std::string equilibriumLine(const feReactions& reactions);
