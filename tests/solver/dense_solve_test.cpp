#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bit_pattern.h"
#include "dense_assembly.h"
#include "modelgen.h"
#include "utlMatrix.h"
#include "utlVector.h"

namespace {

using solvertest::bits;

// Gauss-Jordan elimination without pivoting, one pivot at a time over whole
// rows: the order of operations that defines the dense solve's results.
void plainGaussJordan(std::vector<std::vector<double>>& a, std::vector<double>& b)
{
    const std::size_t n = a.size();
    for (std::size_t j = 0; j < n; ++j) {
        const double p = a[j][j];
        for (std::size_t k = 0; k < n; ++k)
            a[j][k] = a[j][k] / p;
        b[j] = b[j] / p;
        for (std::size_t i = 0; i < n; ++i) {
            if (i == j)
                continue;
            const double f = a[i][j];
            for (std::size_t k = j; k < n; ++k)
                a[i][k] = a[i][k] - f * a[j][k];
            b[i] += -f * b[j];
        }
    }
}

// The solver's own global stiffness matrices: their zero pattern (a band
// with holes) is what the fast elimination exploits, so its results must
// still be those of the plain loop, entry by entry.
TEST(DenseSolve, StiffnessMatricesSolveAsThePlainEliminationBitForBit)
{
    const struct {
        const char* what;
        std::string text;
    } models[] = {
        {"cantilever 30 x 3", modelgen::toText(modelgen::cantilever(30, 3, 10.0, 1.0, 2.1e5, 0.3, 1.0))},
        {"plate with a hole", modelgen::toText(modelgen::plateWithHole(6, 8, 1.0, 10.0, 2.1e5, 0.3, 1.0))},
    };
    for (const auto& m : models) {
        solvertest::DenseSystem s = solvertest::assembleDense(m.text);
        const int n = s.equations;
        ASSERT_GT(n, 300) << m.what;
        utlMatrix K(n, n);
        utlVector f(n), x(n);
        for (int i = 0; i < n; ++i) {
            f.SetCoeff(i, s.f[static_cast<std::size_t>(i)]);
            for (int j = 0; j < n; ++j)
                K.SetCoeff(i, j, s.K[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
        }
        K.Solve(f, x);
        plainGaussJordan(s.K, s.f);

        int differing = 0;
        for (int i = 0; i < n; ++i) {
            differing += bits(x.GetCoeff(i)) != bits(s.f[static_cast<std::size_t>(i)]);
            for (int j = 0; j < n; ++j)
                differing += bits(K.GetCoeff(i, j)) != bits(s.K[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
        }
        EXPECT_EQ(differing, 0) << m.what;
    }
}

} // namespace
