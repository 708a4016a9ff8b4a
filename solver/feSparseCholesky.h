#pragma once

#include <cstdint>
#include <memory>

class feSparseStiffness;

// Sparse direct solve of K u = f for a symmetric positive definite K given by
// its upper triangle: K = L L^T by supernodal Cholesky factorization (CHOLMOD)
// after a fill-reducing ordering P, then u from the two triangular solves.
//
// The pivots of the factorization are the squared diagonal entries of L; as
// for Gauss-Jordan elimination, a pivot that falls to a tiny fraction of the
// matrix's own diagonal entry, K(P_j, P_j), marks a (nearly) singular matrix.
class feSparseCholesky {
public:
    enum class Outcome {
        Factorized,
        NotPositiveDefinite, // a pivot was zero, negative or not finite
        OutOfMemory,         // the factor would not fit in the available memory
    };

    feSparseCholesky();
    virtual ~feSparseCholesky();
    feSparseCholesky(const feSparseCholesky&) = delete;
    feSparseCholesky& operator=(const feSparseCholesky&) = delete;

    // Orders, analyses and factorizes K. The stiffness must outlive the solve.
    Outcome factorize(const feSparseStiffness& K);

    // Smallest pivot / K(P_j, P_j) over the factorization; 1.0 for an empty
    // system, 0.0 after a factorization that failed.
    double getMinPivotRatio() const { return minPivotRatio_; }
    // Entries of the factor, for the record of a run.
    double getFactorNonZeros() const { return factorNonZeros_; }

    // x := K^-1 b, both of the stiffness's equation count; after Factorized.
    // False when the library could not get the memory for the solution.
    bool solve(const double* b, double* x);

private:
    struct Library;
    void recordPivots(const feSparseStiffness& K);

    std::unique_ptr<Library> library_;
    double minPivotRatio_ = 1.0;
    double factorNonZeros_ = 0.0;
};
