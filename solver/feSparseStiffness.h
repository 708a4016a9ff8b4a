#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "SymmetricMatrix.h"

class feDof;
class feModel;
class utlMatrixBase;

// The global stiffness matrix as the sparse solver takes it (see
// sparse::SymmetricMatrix), built straight from the element matrices
// without ever forming the dense matrix; its node blocks are the model's
// nodes with at least one free DOF, numbered 0, 1, ... in the model's node
// order (one or two equations each, in DOF order), numbered by the model's
// node index (node id - 1), and its mesh the elements' corner nodes.
//
// Each stored entry receives the same element contributions in the same
// order as the dense matrix's entry (p, q) does during assembly, so it is
// equal to it to the last bit.
class feSparseStiffness : public sparse::SymmetricMatrix {
public:
    // The pattern of the model's numbered equations: entry (p, q), p <= q,
    // exists where some element couples equations p and q. Values start at 0.
    // A pattern whose size does not fit the 32-bit indices ends the run.
    feSparseStiffness(const feModel& model, int equations);

    // The equations by node and the mesh alone; the pattern of the model,
    // which must stay until it is built, follows from buildPattern, while
    // another thread may already order the nodes of the mesh and then need
    // the pattern: awaitPattern. Whichever comes first builds it, the other
    // waits for it.
    struct PatternLater {};
    feSparseStiffness(const feModel& model, int equations, PatternLater);
    ~feSparseStiffness() override;
    // Builds the pattern as the first constructor does, or waits until it is
    // built. Throws std::bad_alloc when the memory cannot be had; a pattern
    // too large ends the run.
    void buildPattern();
    // The same, for another thread, which may not end the run: a pattern
    // that cannot be had, for either reason, throws std::bad_alloc.
    void awaitPattern() const override;

    // Adds Ke(a, b) at (p, q) for every pair of active DOFs with equations
    // p <= q, b inside a, as the dense assembly goes.
    void addElement(const utlMatrixBase& Ke, feDof* const* dofs, int n);
    // The same with Ke's entries row by row in ke (n x n).
    void addElement(const double* ke, feDof* const* dofs, int n);

private:
    enum class Pattern { Missing, Built, OutOfMemory, TooLarge };
    // The pattern's one-time construction, from whichever thread asks first;
    // it fills the matrix it was made for.
    class PatternBuild;
    // False for a pattern too large for the 32-bit indices.
    bool buildColumns(const feModel& model);
    // The same from the pairs of coupled nodes, where the equations are
    // numbered node by node in node order.
    bool buildColumnsByNode(const feModel& model);
    void groupByNode(const feModel& model);
    void describeMesh(const feModel& model);

    // addElement's working lists, kept from element to element.
    std::vector<int> scratchEquation_;
    std::vector<int> scratchOrder_;
    std::vector<std::size_t> scratchPlace_;

    std::unique_ptr<PatternBuild> build_;
};
