#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Strategy.h"

namespace sparse {

class SymmetricMatrix;
namespace ordering {
struct Graph;
}

// Sparse direct solve of K u = f for a symmetric positive definite K given by
// its upper triangle: K = L L^T by supernodal Cholesky factorization (CHOLMOD)
// after a fill-reducing ordering P, then u from the two triangular solves.
//
// The pivots of the factorization are the squared diagonal entries of L; as
// for Gauss-Jordan elimination, a pivot that falls to a tiny fraction of the
// matrix's own diagonal entry, K(P_j, P_j), marks a (nearly) singular matrix.
class Cholesky {
public:
    enum class Outcome {
        Factorized,
        NotPositiveDefinite, // a pivot was zero, negative or not finite
        OutOfMemory,         // the factor would not fit in the available memory
    };

    // How the fill-reducing ordering is found (see Strategy.h).
    using Ordering = strategy::Ordering;

    Cholesky();
    virtual ~Cholesky();
    Cholesky(const Cholesky&) = delete;
    Cholesky& operator=(const Cholesky&) = delete;

    void setOrdering(Ordering ordering) { ordering_ = ordering; }

    // Whether the next analysis of a model of up to this many nodes with
    // free DOFs orders the corner nodes by nested dissection whatever its
    // mesh (for a model whose mesh is known before its equations).
    bool ordersMeshCorners(int nodes) const;
    // The corners' nested dissection of the mesh, found beforehand (see
    // ordering::meshCornerOrder), for the next analysis to take
    // instead of its own where it orders the corners.
    void setMeshCornerOrder(std::vector<int> order) { meshCorners_ = std::move(order); }
    // Works out K's node graph, which the split of the next analysis into
    // halves needs, where that analysis will split (for a thread that would
    // otherwise wait for the mesh's order). Waits for K's pattern. Throws
    // std::bad_alloc when the memory cannot be had.
    void prepareNodeGraph(const SymmetricMatrix& K);

    // Whether the factorization is split into two halves that run at the
    // same time (see Subtrees.h): Automatic as the strategy decides for
    // models ordered on their nodes, whatever the machine (on one core the
    // halves take turns, with the same arithmetic); Always wherever the
    // ordering's tree has a split (for tests).
    enum class Subtrees { Automatic, Never, Always };
    void setSubtrees(Subtrees subtrees) { subtrees_ = subtrees; }

    // Supernodes of a factor ordered on the nodes wider than this many
    // columns are cut into narrower ones (see Supernodes.h); 0 keeps the
    // library's widths, as the library's own ordering always does.
    void setSupernodeWidth(int width) { supernodeWidth_ = width; }
    // Equations of the separator of the last analysis's halves; 0 when it
    // kept the factorization whole.
    int getSeparator() const;

    // Orders K and finds the factor's pattern (its entries and operations
    // below); Factorized here means the analysis succeeded. Reads K's
    // pattern only, never its values, so it may run while another thread
    // still assembles them.
    Outcome analyze(const SymmetricMatrix& K);
    // Copies K's entries into the factor's order (after analyze(K)): the
    // factorization and the residual of every solve use that copy, so K
    // itself may be freed afterwards, and the library makes no copy of its
    // own. Loading a matrix of the same pattern again without factorizing
    // keeps the old factor, whose solves are then refined against the new
    // matrix. stiffnessNorm: K.normInf() where the caller has it already.
    Outcome load(const SymmetricMatrix& K, double stiffnessNorm = -1.0);
    // Factorizes the loaded entries.
    Outcome factorize();
    // Analyses (unless analyze(K) just did), loads and factorizes K.
    Outcome factorize(const SymmetricMatrix& K);

    // Smallest pivot / K(P_j, P_j) over the factorization; 1.0 for an empty
    // system, 0.0 after a factorization that failed.
    double getMinPivotRatio() const { return minPivotRatio_; }
    // Entries of the factor, for the record of a run.
    double getFactorNonZeros() const { return factorNonZeros_; }
    // Floating-point operations of the numeric factorization.
    double getFactorFlops() const { return factorFlops_; }
    // Threads the last factorization ran on: its halves', or the BLAS's as
    // the problem's size sets them (never the environment or the machine).
    int getFactorThreads() const { return factorThreads_; }


    // x := K^-1 b, both of the stiffness's equation count; after Factorized.
    // False when the library could not get the memory for the solution.
    //
    // The solution is checked by its residual r = b - K x: when the relative
    // residual (below) exceeds kResidualGoal, x is refined with the factor,
    // x := x + K^-1 r, for as long as that halves the residual, and the best
    // x is kept.
    bool solve(const double* b, double* x);

    // Gives back the memory of the matrix loaded for the factorization; the
    // factor stays for solves, which then skip the residual check.
    void releaseMatrix();

    static constexpr double kResidualGoal = 1e-14;
    static constexpr int kMaxRefinements = 10;
    // |b - K x| / (|K| |x| + |b|) in the infinity norms, of the last solve's
    // x before and after refinement, and the refinement steps kept.
    double getInitialResidual() const { return initialResidual_; }
    double getResidual() const { return residual_; }
    int getRefinements() const { return refinements_; }

private:
    struct Library;
    struct Part;
    Ordering chosenOrdering(int nodes) const;
    bool wantsHalves(int equations) const;
    Outcome analyzeOrdered(const SymmetricMatrix& K);
    bool analyzeHalves(const SymmetricMatrix& K, const std::vector<int>& perm);
    Outcome factorizeHalves();
    void recordPivots();
    bool solveOnce(const double* b, double* x);
    bool solveHalves(const double* b, double* x);
    double relativeResidual(const double* b, const double* x, double bNorm, double* r) const;

    std::unique_ptr<Library> library_;
    double minPivotRatio_ = 1.0;
    double factorNonZeros_ = 0.0;
    double factorFlops_ = 0.0;
    int factorThreads_ = 1;
    Ordering ordering_ = Ordering::Automatic;
    Subtrees subtrees_ = Subtrees::Automatic;
    int supernodeWidth_ = strategy::kSupernodeWidth;
    std::vector<int> meshCorners_;
    std::unique_ptr<ordering::Graph> nodeGraph_;
    double initialResidual_ = 0.0;
    double residual_ = 0.0;
    int refinements_ = 0;
};

} // namespace sparse
