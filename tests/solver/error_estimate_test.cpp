// The recovery-based error estimate against problems whose exact stresses
// are known: its ratio to the true energy-norm error (the effectivity), the
// rate at which it falls under uniform refinement, and zero where the
// elements represent the solution exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "analysis_run.h"
#include "feDof.h"
#include "feElement.h"
#include "feErrorEstimate.h"
#include "feMaterial.h"
#include "modelgen.h"

namespace {

using solvertest::analyze;

struct Stress {
    double xx, yy, xy;
};
using ExactStress = std::function<Stress(double x, double y)>;

struct Measured {
    double estimated = 0.0; // eta
    double exact = 0.0;     // ||sigma_exact - sigma_h|| in the energy norm
    double percent = 0.0;
};

// Solves the model and measures the estimate and the true error, both
// integrated with the elements' own rule.
Measured measure(const modelgen::Model& model, const ExactStress& exact)
{
    const solvertest::Analysis run = analyze(model);
    EXPECT_EQ(run.fatal, "");
    const feErrorEstimate estimate = estimateError(*run.model);
    Measured m;
    m.estimated = estimate.errorNorm;
    m.percent = estimate.percent();
    double squared = 0.0;
    feElement::IntegrationPoint points[feElement::kMaxIntegrationPoints];
    for (int e = 0; e < run.model->getNumElements(); ++e) {
        const feElement& element = run.model->getElement(e);
        const int count = element.getIntegrationPoints(points);
        for (int q = 0; q < count; ++q) {
            const auto& p = points[q];
            const Stress s = exact(p.x, p.y);
            squared += p.weight * element.getMaterial().stressEnergy(s.xx - p.xx, s.yy - p.yy, 0.0 - p.zz, s.xy - p.xy);
        }
    }
    m.exact = std::sqrt(squared);
    return m;
}

// A cantilever 0 <= x <= L, -c <= y <= c, carried at x = L and loaded at
// x = 0 by a parabolic shear of total P; the exact plane-stress solution:
//   sigma_xx = -P x y / I,  sigma_yy = 0,  sigma_xy = -P (c^2 - y^2) / (2 I),
//   u = -P x^2 y / (2EI) - Nu P y^3 / (6EI) + P y^3 / (6IG) + (P L^2 / (2EI) - P c^2 / (2IG)) y,
//   v = Nu P x y^2 / (2EI) + P x^3 / (6EI) - P L^2 x / (2EI) + P L^3 / (3EI),
// I = 2 c^3 / 3. The support takes the exact displacements, the loaded end
// the consistent forces of the exact traction.
struct ParabolicCantilever {
    double L = 8.0, c = 1.0, E = 1000.0, nu = 0.3, P = 1.0;
    double I() const { return 2.0 * c * c * c / 3.0; }

    Stress stress(double x, double y) const
    {
        return {-P * x * y / I(), 0.0, -P * (c * c - y * y) / (2.0 * I())};
    }

    modelgen::Model model(int nx, int ny) const
    {
        modelgen::Model m;
        m.title = "Cantilever under a parabolic end shear";
        m.E = E;
        m.nu = nu;
        const modelgen::Block b =
            modelgen::addBlock(m, nx, ny, [&](double u, double v) { return modelgen::Point{u * L, -c + 2.0 * c * v}; });
        const double G = E / (2.0 * (1.0 + nu));
        const double EI = E * I();
        for (int j = 0; j <= 2 * ny; ++j) {
            const int node = b.id(2 * nx, j);
            const double x = L;
            const double y = m.nodes[static_cast<std::size_t>(node - 1)][1];
            const double u = -P * x * x * y / (2 * EI) - nu * P * y * y * y / (6 * EI) + P * y * y * y / (6 * I() * G) +
                             (P * L * L / (2 * EI) - P * c * c / (2 * I() * G)) * y;
            const double v = nu * P * x * y * y / (2 * EI) + P * x * x * x / (6 * EI) - P * L * L * x / (2 * EI) +
                             P * L * L * L / (3 * EI);
            m.essentials.push_back({node, 0, u});
            m.essentials.push_back({node, 1, v});
        }
        // Traction on x = 0 (outward normal -x): t_y = -sigma_xy, shared out
        // over each three-node edge by its quadratic shape functions with the
        // three-point Gauss rule (exact for this quartic integrand).
        const double g[3] = {-std::sqrt(0.6), 0.0, std::sqrt(0.6)};
        const double w[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
        for (int ev = 0; ev < ny; ++ev) {
            const double y0 = -c + 2.0 * c * ev / ny;
            const double half = c / ny;
            double f[3] = {};
            for (int q = 0; q < 3; ++q) {
                const double t = g[q];
                const double y = y0 + half * (1.0 + t);
                const double ty = -stress(0.0, y).xy;
                const double N[3] = {0.5 * t * (t - 1.0), 1.0 - t * t, 0.5 * t * (t + 1.0)};
                for (int a = 0; a < 3; ++a)
                    f[a] += w[q] * half * N[a] * ty;
            }
            for (int a = 0; a < 3; ++a)
                m.loads.push_back({b.id(0, 2 * ev + a), 1, f[a]});
        }
        return m;
    }
};

// Lame's thick cylinder in plane stress, inner radius a, outer b, pressure p:
// sigma_r = A - B / r^2, sigma_theta = A + B / r^2, A = p a^2 / (b^2 - a^2),
// B = p a^2 b^2 / (b^2 - a^2).
struct LameCylinder {
    double a = 1.0, b = 2.0, E = 1000.0, nu = 0.3, p = 1.0;

    Stress stress(double x, double y) const
    {
        const double A = p * a * a / (b * b - a * a);
        const double B = p * a * a * b * b / (b * b - a * a);
        const double r2 = x * x + y * y;
        const double sr = A - B / r2;
        const double st = A + B / r2;
        const double c2 = x * x / r2, s2 = y * y / r2, cs = x * y / r2;
        return {sr * c2 + st * s2, sr * s2 + st * c2, (sr - st) * cs};
    }

    modelgen::Model model(int n) const { return modelgen::thickCylinder(n, 2 * n, a, b, E, nu, p); }
};

TEST(ErrorEstimate, EffectivityAndRateUnderUniformRefinement)
{
    struct Case {
        const char* problem;
        std::vector<Measured> levels;
    };
    const ParabolicCantilever beam;
    const LameCylinder cylinder;
    // From two elements through the beam's depth and four through the
    // wall: coarser meshes are outside the estimate's asymptotic range (one
    // element through the depth gives 0.37, two through the wall 1.7).
    std::vector<Case> cases = {{"cantilever under parabolic shear", {}}, {"Lame cylinder", {}}};
    for (int n : {2, 4, 8, 16}) {
        cases[0].levels.push_back(measure(beam.model(4 * n, n), [&](double x, double y) { return beam.stress(x, y); }));
        cases[1].levels.push_back(measure(cylinder.model(2 * n), [&](double x, double y) { return cylinder.stress(x, y); }));
    }
    for (const Case& c : cases) {
        for (std::size_t k = 0; k < c.levels.size(); ++k) {
            const Measured& m = c.levels[k];
            SCOPED_TRACE(std::string(c.problem) + ", level " + std::to_string(k));
            ASSERT_GT(m.exact, 0.0);
            const double effectivity = m.estimated / m.exact;
            EXPECT_GE(effectivity, 0.7);
            EXPECT_LE(effectivity, 1.5);
            if (k > 0) {
                // Eight-node elements: the energy-norm error goes as h^2.
                const double rate = std::log2(c.levels[k - 1].estimated / m.estimated);
                EXPECT_GT(rate, 1.6);
                EXPECT_LT(rate, 2.5);
            }
        }
    }
}

// A linear displacement field on a curved, irregular block: the elements
// hold it exactly, so the stresses are exact, their averages too, and the
// estimate is zero to rounding.
TEST(ErrorEstimate, ZeroWhereTheElementsHoldTheSolutionExactly)
{
    modelgen::Model m;
    m.title = "Linear field";
    m.E = 210000.0;
    m.nu = 0.25;
    const modelgen::Block b = modelgen::addBlock(m, 3, 2, [](double u, double v) {
        return modelgen::Point{2.0 * u + 0.3 * u * v, v + 0.2 * u * u};
    });
    auto field = [](const modelgen::Point& p) {
        return std::array<double, 2>{1e-3 * (p[0] + 0.5 * p[1]), 1e-3 * (0.2 * p[0] - 0.3 * p[1])};
    };
    for (int i = 0; i <= 2 * b.nu; ++i)
        for (int j = 0; j <= 2 * b.nv; ++j) {
            if (i != 0 && j != 0 && i != 2 * b.nu && j != 2 * b.nv)
                continue;
            const int node = b.id(i, j);
            const auto u = field(m.nodes[static_cast<std::size_t>(node - 1)]);
            m.essentials.push_back({node, 0, u[0]});
            m.essentials.push_back({node, 1, u[1]});
        }
    const solvertest::Analysis run = analyze(m);
    ASSERT_EQ(run.fatal, "");
    const feErrorEstimate estimate = estimateError(*run.model);
    EXPECT_GT(estimate.solutionNorm, 0.0);
    EXPECT_LT(estimate.percent(), 1e-8);
    for (double eta : estimate.element)
        EXPECT_LT(eta, 1e-10 * estimate.solutionNorm);
}

// The estimate's solution norm integrates sigma^T C sigma with the
// element's own rule and volume element, so it equals u^T K u in every
// analysis kind: the thickness and the radius weigh it as they weigh K.
TEST(ErrorEstimate, SolutionNormIsTheStrainEnergyInEveryKind)
{
    struct Case {
        const char* name;
        modelfile::AnalysisKind kind;
        std::optional<double> thickness;
    };
    const Case cases[] = {{"plane stress, thickness 2.5", modelfile::AnalysisKind::PlaneStress, 2.5},
                          {"plane strain", modelfile::AnalysisKind::PlaneStrain, std::nullopt},
                          {"axisymmetric", modelfile::AnalysisKind::Axisymmetric, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cylinder's quarter (x >= 0 is the radius in axisymmetry too).
        modelgen::Model m = modelgen::thickCylinder(3, 4, 1.0, 2.0, 1000.0, 0.3, 1.0);
        m.kind = c.kind;
        m.materials = {{m.E, m.nu, c.thickness, std::nullopt, std::nullopt}};
        const solvertest::Analysis run = analyze(m);
        ASSERT_EQ(run.fatal, "");
        double energy = 0.0;
        double ke[16 * 16];
        feDof* dofs[16];
        for (int e = 0; e < run.model->getNumElements(); ++e) {
            run.model->getElement(e).computeStiffnessRows(ke, dofs);
            for (int a = 0; a < 16; ++a)
                for (int b = 0; b < 16; ++b)
                    energy += dofs[a]->getValue() * ke[a * 16 + b] * dofs[b]->getValue();
        }
        const feErrorEstimate estimate = estimateError(*run.model);
        EXPECT_NEAR(estimate.solutionNorm * estimate.solutionNorm, energy, 1e-9 * energy);
    }
}

TEST(ErrorEstimate, WorstElementsLargestFirstTiesByPosition)
{
    feErrorEstimate estimate;
    estimate.element = {0.5, 2.0, 0.5, 3.0, 2.0};
    EXPECT_EQ(estimate.worstElements(3), (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(estimate.worstElements(9), (std::vector<int>{3, 1, 4, 0, 2}));
    EXPECT_TRUE(estimate.worstElements(0).empty());
    EXPECT_EQ(estimate.percent(), 0.0);
}

} // namespace
