#pragma once

#include <atomic>
#include <memory>
#include <ostream>
#include <vector>

#include "feReactions.h"
#include "feSolverKind.h"
#include "progress.h"

namespace background {
class Task;
}
namespace sparse {
class Cholesky;
}

class feEcho;
class feModel;
class feNode;
class feSparseStiffness;
class utlMatrix;
class utlVector;

// The global equation system K u = F of a model: prescribed DOFs leave the
// equations, the free ones are numbered node by node (x before y), the
// element matrices are assembled into K with the prescribed values moved to
// the right-hand side, and the solution goes back into the DOFs.
//
// K is either the dense matrix solved by Gauss-Jordan elimination or, for
// large models, the upper triangle of its nonzero entries solved by sparse
// Cholesky factorization (see feSolverKind); everything before and after
// the solve is the same on both paths.
class feSystem {
public:
    explicit feSystem(feSolverKind kind = feSolverKind::Auto);
    virtual ~feSystem();
    feSystem(const feSystem&) = delete;
    feSystem& operator=(const feSystem&) = delete;

    // The analysis in its two steps. assemble: numbers the equations, adds
    // up the loads and the element matrices and writes the first element's
    // stiffness matrix into the report. solve: solves for the displacements,
    // puts them into the DOFs and has every element compute its stresses.
    // A model that cannot be solved (a distorted element, a singular system,
    // a matrix beyond the machine's memory) ends the run with its message
    // before any result exists.
    void assemble(feModel& model, std::ostream& report);
    void solve(feModel& model);
    // Both steps.
    void analyze(feModel& model, std::ostream& report);
    // The two steps with the report opened by the model's echo (see
    // feEcho): assemble holds the first element's stiffness matrix in it
    // and has it formatted on a core of its own as soon as the ordering
    // leaves one free; solve writes the echo and the held text into the
    // report before the factorization, formatting the echo itself where it
    // has not started.
    void assemble(feModel& model, feEcho& echo);
    void solve(feModel& model, feEcho& echo);

    // Optional, between reading the model and assemble(): numbers the
    // equations and, on the sparse path, builds K's pattern and starts its
    // ordering on a second thread, so that the ordering runs while the
    // analysis assembles the matrix. It writes and ends nothing: a model
    // that cannot be solved still stops in assemble() or solve(), where it
    // would without it (a pattern that does not fit the memory is left to
    // assemble() to build and refuse).
    void prepare(feModel& model);

    // Optional, while the model is read, once its elements are (see
    // feModel::read): where the sparse path will order a large model's
    // corner nodes by nested dissection, that ordering of the mesh starts
    // now on a second thread, while the caller reads the nodes and the
    // boundary conditions; prepare() or assemble() then takes it instead of
    // ordering the corners themselves.
    void startMeshOrdering(const feModel& model);

    // Told the phases of the analysis and their progress; none by default.
    void setProgress(progress::Observer* observer) { progress_ = observer; }

    int getEquations() const { return equations_; }
    int getBandwidth() const { return bandwidth_; }
    // The path the last analysis took (auto resolved); auto before any.
    feSolverKind getSolverUsed() const { return used_; }
    // After solve: the applied loads and the reactions of the supports.
    const feReactions& getReactions() const { return reactions_; }
    // After solve: the solution's relative residual |b - K x| / (|K| |x| +
    // |b|) in the infinity norms (b the load vector of the free DOFs); the
    // sparse path's after its refinement.
    double getResidual() const { return residual_; }

private:
    // numberEquations (feNumbering.h) and the bandwidth, once.
    void number(feModel& model);
    void computeBandwidth(feModel& model);
    void checkElementGeometry(const feModel& model) const;
    void allocateStorage(const feModel& model);
    void startOrdering();
    void addLoads(const feModel& model);
    void addLoad(const feNode& node, int direction, double value);
    void assembleElements(const feModel& model, std::ostream& report);
    void offerEchoACore();
    void finishEcho();
    void checkAssembly() const;
    void solveEquations();
    void solveDense();
    void solveSparse();
    void releaseFactor();
    void checkSolution() const;
    void scatterSolution(feModel& model) const;
    void computeReactions(const feModel& model);
    void computeStresses(feModel& model) const;

    feSolverKind kind_;
    feSolverKind used_ = feSolverKind::Auto;
    std::unique_ptr<utlMatrix> stiffness_;         // dense path
    std::unique_ptr<feSparseStiffness> sparse_;    // sparse path
    std::unique_ptr<sparse::Cholesky> cholesky_;   // sparse path
    std::vector<int> meshCorners_;                 // sparse path, from meshOrdering_
    std::unique_ptr<background::Task> meshOrdering_; // sparse path, beside the reading
    std::unique_ptr<background::Task> ordering_;   // sparse path, beside the assembly
    int orderingOutcome_ = 0;
    std::atomic<bool> orderingEnded_{false};
    feEcho* echo_ = nullptr;                       // in assemble or solve with the echo
    bool numbered_ = false;
    std::unique_ptr<utlVector> load_;
    std::unique_ptr<utlVector> solution_;
    int equations_ = 0;
    int bandwidth_ = 0;
    feReactions reactions_;
    // The positions of the elements with a prescribed DOF, from the assembly.
    std::vector<int> supportElements_;
    double residual_ = 0.0;
    // Dense path: |K| and |b| before the elimination overwrites them.
    double denseNorms_[2] = {0.0, 0.0};
    progress::Observer* progress_ = nullptr;
    // Sparse path: the factor given back beside the rest of the run.
    std::unique_ptr<background::Task> release_;
};
