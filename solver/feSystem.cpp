#include "feSystem.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "backgroundtask.h"
#include "fatal.h"
#include "feEcho.h"
#include "feModel.h"
#include "feNumbering.h"
#include "Ordering.h"
#include "feQuad8.h"
#include "Cholesky.h"
#include "feSparseStiffness.h"
#include "systemMemory.h"
#include "utlMatrix.h"
#include "utlVector.h"

namespace {

// A pivot of the elimination that has shrunk below this fraction of its
// original diagonal entry means that the stiffness matrix is singular up to
// rounding: a rigid-body motion or mechanism that nothing restrains. Such a
// pivot is rounding noise of order n machine epsilons (at most n eps / 4 in
// unrestrained meshes of up to 6,400 equations); a supported cantilever of
// length 1,000 times its depth still stays above 1e-11. Below the bound the
// condition number exceeds roughly 1e12 and few digits of a result are right.
double singularPivotRatio(int equations)
{
    return std::max(1e-12, 4.0 * equations * std::numeric_limits<double>::epsilon());
}

constexpr int kMaxElementDofs = feQuad8::kNumDofs;

[[noreturn]] void failSingular()
{
    fatal::fail("The stiffness matrix is singular or nearly so: the model is not restrained "
                "enough (too few prescribed displacements).");
}

[[noreturn]] void failOverflow(const char* what)
{
    fatal::fail(std::string(what) + " overflows: its entries are too large to be finite numbers.");
}

[[noreturn]] void failLoadOverflow()
{
    fatal::fail("The load vector overflows: the loads, or the prescribed displacements times the stiffness, are "
                "too large to be finite numbers.");
}

bool allFinite(const utlVector& f, int n)
{
    for (int k = 0; k < n; ++k)
        if (!std::isfinite(f.GetCoeff(k)))
            return false;
    return true;
}

bool allFinite(const double* values, int count)
{
    for (int k = 0; k < count; ++k)
        if (!std::isfinite(values[k]))
            return false;
    return true;
}

[[noreturn]] void failSparseMemory()
{
    fatal::fail("Not enough memory to factorize the stiffness matrix.");
}

} // namespace

feSystem::feSystem(feSolverKind kind) : kind_(kind) {}
feSystem::~feSystem() = default;

void feSystem::analyze(feModel& model, std::ostream& report)
{
    assemble(model, report);
    solve(model);
}

void feSystem::assemble(feModel& model, std::ostream& report)
{
    // The reader takes a file whose counts are all 0; such a model has
    // nothing to solve, and a contour file of it would hold no mesh.
    if (model.getNumElements() == 0)
        fatal::fail("The model has no elements: there is nothing to analyse.");
    progress::phase(progress_, "assembling", model.getNumElements());
    number(model);
    checkElementGeometry(model);
    allocateStorage(model);
    if (!ordering_)
        startOrdering();
    addLoads(model);
    assembleElements(model, report);
    checkAssembly();
}

void feSystem::assemble(feModel& model, feEcho& echo)
{
    echo_ = &echo;
    try {
        assemble(model, echo.held());
    } catch (...) {
        echo_ = nullptr;
        throw;
    }
    echo_ = nullptr;
}

void feSystem::solve(feModel& model, feEcho& echo)
{
    echo_ = &echo;
    try {
        solve(model);
    } catch (...) {
        echo_ = nullptr;
        throw;
    }
    echo_ = nullptr;
    echo.finish();
}

// The echo takes a core the ordering has left free while the assembly goes
// on, or is formatted and written here before the factorization.
void feSystem::finishEcho()
{
    if (echo_)
        echo_->finish();
}

void feSystem::solve(feModel& model)
{
    solveEquations();
    scatterSolution(model);
    computeReactions(model);
    progress::phase(progress_, "stresses", model.getNumElements());
    computeStresses(model);
    releaseFactor();
    numbered_ = false;
}

// The echo takes a core the ordering has left free while the assembly goes
// on here.
void feSystem::offerEchoACore()
{
    if (echo_ && !echo_->started() && orderingEnded_.load(std::memory_order_acquire))
        echo_->start();
}

void feSystem::prepare(feModel& model)
{
    if (numbered_ || model.getNumElements() == 0)
        return;
    number(model);
    used_ = resolveSolverKind(kind_, equations_);
    if (used_ != feSolverKind::Sparse)
        return;
    // The ordering of the mesh's nodes needs no more than the mesh: it starts
    // before the matrix's pattern is built here, and waits for it before
    // the factor's analysis.
    try {
        sparse_ = std::make_unique<feSparseStiffness>(model, equations_, feSparseStiffness::PatternLater{});
    } catch (const std::bad_alloc&) {
        sparse_.reset();
        return;
    }
    startOrdering();
    try {
        sparse_->buildPattern();
    } catch (const std::bad_alloc&) {
        // The ordering ends at once for lack of memory; the analysis tries
        // again from the start.
        ordering_->wait();
        ordering_.reset();
        cholesky_.reset();
        sparse_.reset();
    }
}

void feSystem::number(feModel& model)
{
    if (numbered_)
        return;
    equations_ = numberEquations(model);
    computeBandwidth(model);
    numbered_ = true;
}

void feSystem::computeBandwidth(feModel& model)
{
    bandwidth_ = 0;
    for (int i = 0; i < model.getNumElements(); ++i) {
        const int width = model.getElement(i).getBandwidth();
        if (width > bandwidth_)
            bandwidth_ = width;
    }
    model.setBandwidth(bandwidth_);
}

void feSystem::checkElementGeometry(const feModel& model) const
{
    for (int i = 0; i < model.getNumElements(); ++i) {
        const feElement& element = model.getElement(i);
        if (!(element.getMinJacobian() > 0.0))
            fatal::fail("Element " + std::to_string(element.getId()) +
                        " is distorted or its nodes are not listed anticlockwise (Jacobian not positive).");
    }
}

void feSystem::allocateStorage(const feModel& model)
{
    used_ = resolveSolverKind(kind_, equations_);
    if (used_ == feSolverKind::Dense) {
        const auto available = systemMemory::available();
        const std::uint64_t bytes = systemMemory::denseMatrixBytes(equations_);
        if (available && bytes > *available)
            fatal::fail("Not enough memory for the dense stiffness matrix of " + std::to_string(equations_) +
                        " equations (" + std::to_string((bytes + (1 << 20) - 1) >> 20) +
                        " MB); the sparse solver needs far less.");
        stiffness_ = std::make_unique<utlMatrix>(equations_, equations_);
    } else if (!sparse_) {
        try {
            sparse_ = std::make_unique<feSparseStiffness>(model, equations_);
        } catch (const std::bad_alloc&) {
            failSparseMemory();
        }
    }
    load_ = std::make_unique<utlVector>(equations_);
    solution_ = std::make_unique<utlVector>(equations_);
}

void feSystem::startMeshOrdering(const feModel& model)
{
    // Under an address-space limit the memory each step needs is checked
    // before it starts, which work beside it would make meaningless.
    if (kind_ == feSolverKind::Dense || meshOrdering_ || ordering_ || systemMemory::addressSpaceLimited())
        return;
    try {
        if (!cholesky_)
            cholesky_ = std::make_unique<sparse::Cholesky>();
        // The nodes with free DOFs are not known yet: all of them count.
        if (!cholesky_->ordersMeshCorners(model.getNumNodes()))
            return;
        // Each element's corner nodes by their index, copied here: the
        // model is read on meanwhile.
        const auto elements = static_cast<std::size_t>(model.getNumElements());
        std::vector<int> start(1, 0);
        std::vector<int> corners;
        start.reserve(elements + 1);
        // Four corners an element as a rule: no copies as the list grows.
        corners.reserve(4 * elements);
        for (std::size_t e = 0; e < elements; ++e) {
            const feElement& element = model.getElement(static_cast<int>(e));
            for (int k = 0; k < element.getNumNodes(); ++k)
                if (element.isCornerNode(k))
                    corners.push_back(element.getNode(k).getId() - 1);
            start.push_back(static_cast<int>(corners.size()));
        }
        meshOrdering_ = std::make_unique<background::Task>(
            [this, start = std::move(start), corners = std::move(corners), nodes = model.getNumNodes()] {
                meshCorners_ = sparse::ordering::meshCornerOrder(start, corners, nodes);
            });
    } catch (const std::bad_alloc&) {
        // The ordering then orders the corners itself.
        meshOrdering_.reset();
    }
}

// The sparse path orders the equations and finds the factor's pattern from
// the matrix's pattern alone, so that work runs on a second thread while
// this one computes and adds up the element matrices; it takes the mesh's
// ordering where one was started while the model was read.
void feSystem::startOrdering()
{
    if (!sparse_)
        return;
    if (!cholesky_)
        cholesky_ = std::make_unique<sparse::Cholesky>();
    orderingEnded_ = false;
    // Under an address-space limit the memory each step needs is checked
    // before it starts, one step at a time on this thread (a thread of its
    // own would also reserve address space for its allocations).
    const bool beside = !systemMemory::addressSpaceLimited();
    ordering_ = std::make_unique<background::Task>([this] {
        if (meshOrdering_) {
            try {
                // The node graph that the split into halves needs, while
                // the mesh's order is still being worked out.
                cholesky_->prepareNodeGraph(*sparse_);
            } catch (const std::bad_alloc&) {
                // Worked out where it is needed instead.
            }
            try {
                meshOrdering_->wait();
                cholesky_->setMeshCornerOrder(std::move(meshCorners_));
            } catch (const std::exception&) {
                // Lack of memory there: ordered without it.
            }
            meshOrdering_.reset();
        }
        orderingOutcome_ = static_cast<int>(cholesky_->analyze(*sparse_));
        orderingEnded_.store(true, std::memory_order_release);
    }, beside);
}

// Every load of the model reaches the system through here: the right-hand
// side where the DOF is free, and the applied loads the reactions are set
// against wherever it is.
void feSystem::addLoad(const feNode& node, int direction, double value)
{
    const feDof& dof = node.getDof(direction);
    if (dof.isActive())
        load_->AddCoeff(dof.getEquation(), value);
    reactions_.addLoad(node.getId() - 1, direction, value);
}

void feSystem::addLoads(const feModel& model)
{
    load_->Zero();
    reactions_.reset(model.getNumNodes());
    for (int i = 0; i < model.getNumPointBCs(); ++i) {
        const fePointBC& bc = model.getPointBC(i);
        const int direction = bc.getDirection();
        if (direction != 0 && direction != 1)
            continue;
        addLoad(bc.getNode(), direction, bc.getValue());
    }

    utlVector f(6);
    feDof* dofs[6];
    for (int i = 0; i < model.getNumNaturalBCs(); ++i) {
        const feNaturalBC& bc = model.getNaturalBC(i);
        bc.computeLoads(f, dofs);
        if (!allFinite(f, 6)) {
            // Finite under a unit pressure: the edge is sound and the forces
            // overflowed. Otherwise it has no direction somewhere, which only
            // an edge whose three nodes coincide lacks.
            feNaturalBC unit(bc.getNode(0), bc.getNode(1), bc.getNode(2), 1.0);
            unit.computeLoads(f, dofs);
            if (allFinite(f, 6))
                failLoadOverflow();
            fatal::fail("Edge pressure " + std::to_string(i + 1) + " acts on an edge of zero length.");
        }
        // x, y of the first end, the middle and the second end.
        for (int k = 0; k < 6; ++k)
            addLoad(bc.getNode(k / 2), k % 2, f.GetCoeff(k));
    }

    // The analysis data's edge tractions and element loads.
    model.forEachAnalysisLoad([this](const feNode& node, int direction, double value) { addLoad(node, direction, value); });
}

void feSystem::assembleElements(const feModel& model, std::ostream& report)
{
    utlMatrix Ke(kMaxElementDofs, kMaxElementDofs);
    feDof* dofs[kMaxElementDofs];
    // The element matrix row by row (the first element's also as a matrix,
    // for its print), and which DOFs are free.
    double ke[kMaxElementDofs * kMaxElementDofs];
    bool active[kMaxElementDofs];
    supportElements_.clear();
    for (int e = 0; e < model.getNumElements(); ++e) {
        const feElement& element = model.getElement(e);
        element.computeStiffnessRows(ke, dofs);
        const int n = element.getNumDofs();
        bool allActive = true;
        for (int a = 0; a < n; ++a) {
            active[a] = dofs[a]->isActive();
            allActive = allActive && active[a];
        }
        if (!allActive)
            supportElements_.push_back(e);
        // Checked before the first block is printed: no inf or nan reaches
        // the report.
        if (!allFinite(ke, n * n))
            fatal::fail("Material " + std::to_string(element.getMaterial().getId()) +
                        " is too stiff: the stiffness matrix of element " + std::to_string(element.getId()) +
                        " overflows (its entries are too large to be finite numbers).");
        if (e == 0) {
            element.computeStiffness(Ke, dofs);
            report << " ***** Stiffness Matrix for Element " << element.getId() << '\n';
            Ke.Print(report);
        }
        // Prescribed values move to the right-hand side; the dense matrix
        // takes the rest here, the sparse one below.
        for (int a = 0; a < n && (stiffness_ || !allActive); ++a) {
            if (!active[a])
                continue;
            const int p = dofs[a]->getEquation();
            for (int b = 0; b < n; ++b) {
                if (!active[b])
                    load_->AddCoeff(p, -dofs[b]->getValue() * ke[a * n + b]);
                else if (stiffness_)
                    stiffness_->AddCoeff(p, dofs[b]->getEquation(), ke[a * n + b]);
            }
        }
        if (sparse_)
            sparse_->addElement(ke, dofs, n);
        if ((e & 4095) == 4095) {
            progress::advance(progress_, e + 1);
            offerEchoACore();
        }
    }
}

// Each element matrix is finite; their sums, and the prescribed values
// times the stiffness moved to the right-hand side, may still overflow. An
// overflow is told as one: elimination would turn it into NaNs that look
// like a singular matrix and send the user after the wrong fault.
void feSystem::checkAssembly() const
{
    if (stiffness_) {
        for (int i = 0; i < equations_; ++i)
            for (int j = 0; j < equations_; ++j)
                if (!std::isfinite(stiffness_->GetCoeff(i, j)))
                    failOverflow("The stiffness matrix");
    }
    if (sparse_) {
        for (double v : sparse_->values())
            if (!std::isfinite(v))
                failOverflow("The stiffness matrix");
    }
    if (!allFinite(*load_, equations_))
        failLoadOverflow();
}

void feSystem::solveEquations()
{
    if (used_ == feSolverKind::Dense) {
        finishEcho();
        progress::phase(progress_, "solving");
        solveDense();
    } else {
        solveSparse();
    }
    checkSolution();
}

void feSystem::solveDense()
{
    double& stiffnessNorm = denseNorms_[0];
    double& loadNorm = denseNorms_[1];
    stiffnessNorm = loadNorm = 0.0;
    for (int i = 0; i < equations_; ++i) {
        double row = 0.0;
        for (int j = 0; j < equations_; ++j)
            row += std::abs(stiffness_->GetCoeff(i, j));
        stiffnessNorm = std::max(stiffnessNorm, row);
        loadNorm = std::max(loadNorm, std::abs(load_->GetCoeff(i)));
    }
    stiffness_->Solve(*load_, *solution_);
    const utlPivotStats& pivots = stiffness_->GetPivotStats();
    if (pivots.nonFinite || pivots.minRatio < singularPivotRatio(equations_))
        failSingular();
}

void feSystem::solveSparse()
{
    progress::phase(progress_, "ordering");
    // The matrix's norm, which the solves' residuals need, while the
    // ordering's thread may still be at work.
    const double stiffnessNorm = sparse_->normInf();
    // An echo not yet begun: on a second thread if the ordering has
    // ended, else here while it goes on.
    offerEchoACore();
    if (echo_ && !echo_->started())
        finishEcho();
    ordering_->wait();
    ordering_.reset();
    auto outcome = static_cast<sparse::Cholesky::Outcome>(orderingOutcome_);
    if (outcome == sparse::Cholesky::Outcome::Factorized) {
        // The factorization works on its own copy of the matrix in its own
        // order; the assembled one is not needed again.
        outcome = cholesky_->load(*sparse_, stiffnessNorm);
        sparse_.reset();
        // What the assembly, the ordering's thread and the copy freed goes
        // back to the system before the factor, the largest block of the
        // run, is filled: the allocator would otherwise keep some of it.
        malloc_trim(0);
    }
    finishEcho();
    if (outcome == sparse::Cholesky::Outcome::Factorized) {
        progress::phase(progress_, "factorization");
        outcome = cholesky_->factorize();
        // The factorization's workspace, freed on the threads that used it,
        // goes back too: the solves' vectors come from the main thread's
        // memory and would otherwise add to the run's peak.
        malloc_trim(0);
    }
    switch (outcome) {
    case sparse::Cholesky::Outcome::Factorized:
        break;
    case sparse::Cholesky::Outcome::NotPositiveDefinite:
        failSingular();
    case sparse::Cholesky::Outcome::OutOfMemory:
        failSparseMemory();
    }
    if (cholesky_->getMinPivotRatio() < singularPivotRatio(equations_))
        failSingular();
    // Straight from the load vector into the solution's: no copies of
    // either beside the factor.
    if (!cholesky_->solve(load_->Data(), solution_->Data()))
        failSparseMemory();
    residual_ = cholesky_->getResidual();
    // The matrix's copy goes at once, which leaves room for the stresses
    // and the results; the factor stays until the stresses are done (see
    // releaseFactor).
    cholesky_->releaseMatrix();
}

// The factor's memory goes back on a second thread while the results are
// recovered and written, which leave a core free most of the time (giving
// back gigabytes page by page is work of its own).
void feSystem::releaseFactor()
{
    if (!cholesky_)
        return;
    sparse::Cholesky* factor = cholesky_.release();
    try {
        release_ = std::make_unique<background::Task>([factor] { delete factor; });
    } catch (const std::bad_alloc&) {
        delete factor;
    }
}

// The matrix and the load vector are finite and the pivots held up, so a
// solution that is not finite has overflowed.
void feSystem::checkSolution() const
{
    for (int i = 0; i < equations_; ++i)
        if (!std::isfinite(solution_->GetCoeff(i)))
            fatal::fail("The solution overflows: the displacements are too large to be finite numbers.");
}

void feSystem::scatterSolution(feModel& model) const
{
    for (int i = 0; i < model.getNumNodes(); ++i) {
        for (int d = 0; d < 2; ++d) {
            feDof& dof = model.getNode(i).getDof(d);
            if (dof.isActive())
                dof.setValue(solution_->GetCoeff(dof.getEquation()));
        }
    }
}

// The sparse path's residual is the solve's own, and only the elements at
// the supports are visited; the dense path's elimination leaves neither
// matrix nor load vector, so its residual comes from K u formed element by
// element at every DOF.
void feSystem::computeReactions(const feModel& model)
{
    if (used_ != feSolverKind::Dense) {
        reactions_.compute(model, &supportElements_);
        std::vector<int>().swap(supportElements_);
        return;
    }
    std::vector<int>().swap(supportElements_);
    const double difference = reactions_.compute(model, nullptr);
    double largest = 0.0;
    for (int i = 0; i < equations_; ++i)
        largest = std::max(largest, std::abs(solution_->GetCoeff(i)));
    const double scale = denseNorms_[0] * largest + denseNorms_[1];
    residual_ = scale > 0.0 ? difference / scale : 0.0;
}

void feSystem::computeStresses(feModel& model) const
{
    // Each element's stresses depend on its own nodes' displacements alone:
    // the second half of the elements goes to a second thread. Each thread
    // makes room for its elements' stresses as it goes; a lack of memory on
    // either stops both and ends the run here, on this thread. The progress
    // counts this thread's half twice.
    const int elements = model.getNumElements();
    const int half = elements / 2;
    std::atomic<bool> lacking{false};
    auto compute = [&model, &lacking](int i) {
        feElement& element = model.getElement(i);
        if (!element.prepareStresses()) {
            lacking = true;
            return false;
        }
        element.computeStresses();
        return !lacking;
    };
    {
        background::Task second([&compute, half, elements] {
            for (int i = half; i < elements; ++i)
                if (!compute(i))
                    return;
        });
        for (int i = 0; i < half; ++i) {
            if (!compute(i))
                break;
            if ((i & 4095) == 4095)
                progress::advance(progress_, 2 * (i + 1));
        }
        second.wait();
    }
    if (lacking)
        fatal::fail(kStressAllocationFault);
}
