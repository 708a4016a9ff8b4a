// The BLAS the factorization runs in: which kernels a processor should get,
// and the dense kernels the factorization calls, against plain loops on
// random blocks, under the kernels this process runs (tests/sparse/main.cpp
// starts it as varnoki starts).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "Blas.h"

extern "C" {
// Fortran-convention BLAS and LAPACK entry points: every argument, scalars included, is passed by
// pointer, and matrices are column-major with an explicit leading dimension.
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k, const double* alpha,
            const double* a, const int* lda, const double* b, const int* ldb, const double* beta, double* c,
            const int* ldc);
void dsyrk_(const char* uplo, const char* trans, const int* n, const int* k, const double* alpha, const double* a,
            const int* lda, const double* beta, double* c, const int* ldc);
void dtrsm_(const char* side, const char* uplo, const char* trans, const char* diag, const int* m, const int* n,
            const double* alpha, const double* a, const int* lda, double* b, const int* ldb);
// LAPACK reports through info: 0 on success, a positive k where the leading minor of order k is
// not positive definite, a negative value for a bad argument.
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info);
void dtrsv_(const char* uplo, const char* trans, const char* diag, const int* n, const double* a, const int* lda,
            double* x, const int* incx);
void dgemv_(const char* trans, const int* m, const int* n, const double* alpha, const double* a, const int* lda,
            const double* x, const int* incx, const double* beta, double* y, const int* incy);
}

namespace {

using sparse::blas::Features;

// Each case gives the kernel the process runs, the processor's features and the user's choice
// (nullptr for none); asked is the kernel expected back, empty where no other kernel should be
// asked for.
TEST(Blas, KernelsAskedForAreTheProcessorsBestWhereTheRunningOnesFallShort)
{
    const Features none;
    Features avx;
    avx.avx = true;
    // The feature sets build on one another: avx2 keeps avx, and avx512 keeps both.
    Features avx2 = avx;
    avx2.avx2Fma = true;
    Features avx512 = avx2;
    avx512.avx512 = true;
    const struct {
        const char* what;
        const char* running;
        Features features;
        const char* user;
        const char* asked;
    } cases[] = {
        {"an AVX-512 processor on generic kernels", "Prescott", avx512, nullptr, "SkylakeX"},
        {"an AVX2 processor on generic kernels", "Prescott", avx2, nullptr, "Haswell"},
        {"an AVX processor on Nehalem's", "Nehalem", avx, nullptr, "Sandybridge"},
        {"an AVX-512 processor on AVX2 kernels", "Haswell", avx512, nullptr, "SkylakeX"},
        {"recognised: SkylakeX", "SkylakeX", avx512, nullptr, ""},
        {"recognised: Zen on AVX2", "Zen", avx2, nullptr, ""},
        {"recognised, names in any case", "skylakex", avx512, nullptr, ""},
        {"an old processor's own kernels", "Core2", none, nullptr, ""},
        {"the user's choice stays", "Prescott", avx512, "Prescott", ""},
        {"the user's choice stays, whatever it is", "Prescott", avx512, "Haswell", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sparse::blas::kernelToAskFor(c.running, c.features, c.user), c.asked) << c.what;
}

TEST(Blas, TellsWhatItIsAndRuns)
{
    // rfind with position 0 matches only at the start, so this checks that the name begins with
    // "OpenBLAS ".
    EXPECT_EQ(sparse::blas::library().rfind("OpenBLAS ", 0), 0u) << sparse::blas::library();
    EXPECT_FALSE(sparse::blas::kernel().empty());
    EXPECT_EQ(sparse::blas::description(), sparse::blas::library() + ", kernel " + sparse::blas::kernel());
    // The warning stands where, and only where, the kernels are below the
    // processor's best.
    const bool below = sparse::blas::belowBest(sparse::blas::kernel(), sparse::blas::thisProcessor());
    // An empty warning must go with kernels that are not below the processor's best, and a warning
    // with kernels that are.
    EXPECT_EQ(sparse::blas::slowKernelWarning("varnoki").empty(), !below);
}

// Column-major n x m blocks of random numbers in [-1, 1].
std::vector<double> randomBlock(std::mt19937& random, int rows, int columns)
{
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    // The product is taken in std::size_t, so large blocks cannot overflow int.
    std::vector<double> block(static_cast<std::size_t>(rows) * columns);
    for (double& v : block)
        v = value(random);
    return block;
}

double at(const std::vector<double>& a, int lda, int i, int j)
{
    // Column-major indexing: with lda 3, element (1, 2) sits at 2 * 3 + 1 = 7.
    return a[static_cast<std::size_t>(j) * lda + i];
}

// Each kernel the factorization and the solves call, on blocks from one
// element to a few hundred rows (across the kernels' own block sizes),
// against the plain sum; results agree to a few units of rounding of the
// sums' size.
TEST(Blas, DenseKernelsAgreeWithPlainLoops)
{
    // A fixed seed gives the same blocks every run, so a failure repeats exactly.
    std::mt19937 random(20261214);
    for (const int n : {1, 3, 8, 17, 64, 127, 200, 333}) {
        // k is never below 5: n = 1 gives k = 5, n = 333 gives k = 171.
        const int k = n / 2 + 5;
        // The bound grows with the length of the sums: n = 1, k = 5 gives 3.84e-14, while n = 333,
        // k = 171 gives about 3.2e-12.
        const double tolerance = 64 * 1e-16 * (n + k);
        // C := A B^T - C, as the supernodes' updates run it.
        const std::vector<double> A = randomBlock(random, n, k);
        const std::vector<double> B = randomBlock(random, n, k);
        std::vector<double> C = randomBlock(random, n, n);
        const std::vector<double> C0 = C;
        const double one = 1.0, minusOne = -1.0;
        // B is passed untransposed in storage but as "T", so both A and B are n x k blocks with
        // leading dimension n; beta -1 subtracts the old C.
        dgemm_("N", "T", &n, &n, &k, &one, A.data(), &n, B.data(), &n, &minusOne, C.data(), &n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // The reference starts from -C0 because beta is -1.
                double sum = -at(C0, n, i, j);
                for (int l = 0; l < k; ++l)
                    sum += at(A, n, i, l) * at(B, n, j, l);
                ASSERT_NEAR(at(C, n, i, j), sum, tolerance) << "dgemm " << n << " " << i << " " << j;
            }

        // S := A A^T (lower), then S + (n + k) I factorized: L L^T = S.
        std::vector<double> S(static_cast<std::size_t>(n) * n, 0.0);
        const double zero = 0.0;
        // With beta 0 and "L", only the lower triangle is written, so only entries with i >= j are
        // checked below.
        dsyrk_("L", "N", &n, &k, &one, A.data(), &n, &zero, S.data(), &n);
        for (int j = 0; j < n; ++j)
            for (int i = j; i < n; ++i) {
                double sum = 0.0;
                for (int l = 0; l < k; ++l)
                    sum += at(A, n, i, l) * at(A, n, j, l);
                ASSERT_NEAR(at(S, n, i, j), sum, tolerance) << "dsyrk " << n;
            }
        for (int j = 0; j < n; ++j)
            S[static_cast<std::size_t>(j) * n + j] += n + k;
        std::vector<double> L = S;
        // Preset to a value dpotrf never returns on success, so a call that left info untouched
        // still fails the check.
        int info = -1;
        dpotrf_("L", &n, L.data(), &n, &info);
        ASSERT_EQ(info, 0) << "dpotrf " << n;
        for (int j = 0; j < n; ++j)
            for (int i = j; i < n; ++i) {
                double sum = 0.0;
                // L is lower triangular, so entry (i, j) of L L^T sums only over l <= min(i, j) =
                // j.
                for (int l = 0; l <= j; ++l)
                    sum += at(L, n, i, l) * at(L, n, j, l);
                // The diagonal of S is about n + k in size, so the rounding allowed is scaled by
                // it as well.
                ASSERT_NEAR(sum, at(S, n, i, j), tolerance * (n + k)) << "dpotrf " << n;
            }

        // X L^T = R (the rows below a supernode), and L y = x, L^T y = x.
        const int rows = k;
        std::vector<double> R = randomBlock(random, rows, n);
        std::vector<double> X = R;
        // "R", "L", "T" solves X L^T = R in place over X; the check rebuilds (X L^T)(i, j) from
        // X's columns l <= j.
        dtrsm_("R", "L", "T", "N", &rows, &n, &one, L.data(), &n, X.data(), &rows);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < n; ++j) {
                double sum = 0.0;
                for (int l = 0; l <= j; ++l)
                    sum += at(X, rows, i, l) * at(L, n, j, l);
                ASSERT_NEAR(sum, at(R, rows, i, j), tolerance) << "dtrsm " << n;
            }
        const int step = 1;
        for (const char* trans : {"N", "T"}) {
            const std::vector<double> x = randomBlock(random, n, 1);
            std::vector<double> y = x;
            // "N" solves L y = x and "T" solves L^T y = x, each in place over y, with unit stride.
            dtrsv_("L", trans, "N", &n, L.data(), &n, y.data(), &step);
            for (int i = 0; i < n; ++i) {
                double sum = 0.0;
                for (int l = 0; l < n; ++l) {
                    // For "N", row i of L uses columns l <= i; for "T", row i of L^T is column i
                    // of L, whose nonzero entries are at l >= i.
                    const bool lower = trans[0] == 'N' ? l <= i : l >= i;
                    if (lower)
                        sum += (trans[0] == 'N' ? at(L, n, i, l) : at(L, n, l, i)) * y[static_cast<std::size_t>(l)];
                }
                ASSERT_NEAR(sum, x[static_cast<std::size_t>(i)], tolerance) << "dtrsv " << trans << " " << n;
            }
        }

        // y := y - A^T x.
        const std::vector<double> x = randomBlock(random, n, 1);
        std::vector<double> y = randomBlock(random, k, 1);
        const std::vector<double> y0 = y;
        // Alpha -1 and beta 1 give y - A^T x; A is n x k, so A^T x has k entries, matching y.
        dgemv_("T", &n, &k, &minusOne, A.data(), &n, x.data(), &step, &one, y.data(), &step);
        for (int j = 0; j < k; ++j) {
            double sum = y0[static_cast<std::size_t>(j)];
            for (int i = 0; i < n; ++i)
                sum -= at(A, n, i, j) * x[static_cast<std::size_t>(i)];
            ASSERT_NEAR(y[static_cast<std::size_t>(j)], sum, tolerance) << "dgemv " << n;
        }
    }
}

} // namespace
