// Reactions of the supports (K u - f at prescribed DOFs), their sums beside
// the applied loads', the strain energy, the solve's residual, and the
// program's closing line and no-load warning.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "fatal.h"
#include "feModel.h"
#include "feSystem.h"
#include "model_text.h"
#include "modelgen.h"
#include "program_run.h"

namespace {

// A model analysed in-process, its system kept for the reactions.
struct Solved {
    feModel model;
    feSystem system;
    std::string fatal;

    Solved(const std::string& text, feSolverKind kind) : system(kind)
    {
        fatal::ScopedThrowingHandler throwing;
        std::istringstream in(text);
        std::ostringstream report;
        try {
            model.read(in);
            system.analyze(model, report);
        } catch (const fatal::Error& e) {
            fatal = e.message;
        }
    }
};

// Sums over every node of the applied loads and the reactions together:
// forces in x and y and the moment about the origin. A plane body in
// equilibrium has all three zero.
struct Resultant {
    double fx = 0.0, fy = 0.0, moment = 0.0, scale = 0.0;
};

Resultant resultant(const Solved& s)
{
    const feReactions& r = s.system.getReactions();
    Resultant sum;
    for (int i = 0; i < s.model.getNumNodes(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double fx = r.appliedX()[k] + r.reactionX()[k];
        const double fy = r.appliedY()[k] + r.reactionY()[k];
        const feNode& node = s.model.getNode(i);
        sum.fx += fx;
        sum.fy += fy;
        sum.moment += node.getX() * fy - node.getY() * fx;
        sum.scale += (std::abs(r.appliedX()[k]) + std::abs(r.appliedY()[k]) + std::abs(r.reactionX()[k]) +
                      std::abs(r.reactionY()[k])) *
                     (1.0 + std::abs(node.getX()) + std::abs(node.getY()));
    }
    return sum;
}

// 1/2 sum over the elements of u_e^T K_e u_e, straight from the elements.
double elementStrainEnergy(const feModel& model)
{
    double energy = 0.0;
    double ke[16 * 16];
    feDof* dofs[16];
    for (int e = 0; e < model.getNumElements(); ++e) {
        model.getElement(e).computeStiffnessRows(ke, dofs);
        for (int a = 0; a < 16; ++a)
            for (int b = 0; b < 16; ++b)
                energy += 0.5 * dofs[a]->getValue() * ke[a * 16 + b] * dofs[b]->getValue();
    }
    return energy;
}

const struct EquilibriumCase {
    const char* what;
    modelfile::Model model;
} kEquilibriumCases[] = {
    // Clamped at x = 0, shear 2 downwards at x = 10: the clamp carries 2
    // upwards and the moment 20.
    {"cantilever, point loads", modelgen::cantilever(20, 4, 10.0, 1.0, 2.1e5, 0.3, 2.0)},
    // Held by rollers on its symmetry lines, pulled by an edge pressure.
    {"plate with a hole, edge pressures", modelgen::plateWithHole(6, 8, 1.0, 5.0, 2.1e5, 0.3, 1.0)},
    {"thick cylinder, inner pressure", modelgen::thickCylinder(6, 8, 1.0, 2.0, 2.1e5, 0.3, 1.0)},
};

TEST(Reactions, BalanceTheAppliedForcesAndMomentOnBothPaths)
{
    for (const auto& c : kEquilibriumCases) {
        for (feSolverKind kind : {feSolverKind::Dense, feSolverKind::Sparse}) {
            const std::string what = std::string(c.what) + (kind == feSolverKind::Dense ? " (dense)" : " (sparse)");
            Solved s(modelfile::toText(c.model), kind);
            ASSERT_EQ(s.fatal, "") << what;
            const Resultant sum = resultant(s);
            ASSERT_GT(sum.scale, 0.0) << what;
            // Up to the rounding of the solution: the slender cantilever's
            // clamp forces cancel to about 1e-10 of their size.
            const double tolerance = 1e-9 * sum.scale;
            EXPECT_LE(std::abs(sum.fx), tolerance) << what;
            EXPECT_LE(std::abs(sum.fy), tolerance) << what;
            EXPECT_LE(std::abs(sum.moment), tolerance) << what;
            const feReactions& r = s.system.getReactions();
            EXPECT_NEAR(r.reactionSumX(), -r.appliedSumX(), tolerance) << what;
            EXPECT_NEAR(r.reactionSumY(), -r.appliedSumY(), tolerance) << what;
            // Nothing at free DOFs.
            for (int i = 0; i < s.model.getNumNodes(); ++i) {
                const feNode& node = s.model.getNode(i);
                if (node.getDof(0).isActive()) {
                    EXPECT_EQ(r.reactionX()[static_cast<std::size_t>(i)], 0.0) << what << " node " << i + 1;
                }
                if (node.getDof(1).isActive()) {
                    EXPECT_EQ(r.reactionY()[static_cast<std::size_t>(i)], 0.0) << what << " node " << i + 1;
                }
            }
            EXPECT_LT(s.system.getResidual(), 1e-13) << what;
            EXPECT_NEAR(r.strainEnergy(), elementStrainEnergy(s.model), 1e-10 * r.strainEnergy()) << what;
        }
    }
    // The cantilever's figures themselves.
    Solved s(modelfile::toText(kEquilibriumCases[0].model), feSolverKind::Auto);
    const feReactions& r = s.system.getReactions();
    EXPECT_NEAR(r.appliedSumY(), -2.0, 1e-14);
    EXPECT_NEAR(r.reactionSumY(), 2.0, 1e-9);
    EXPECT_NEAR(r.reactionSumX(), 0.0, 1e-9);
    double clampMoment = 0.0;
    for (int i = 0; i < s.model.getNumNodes(); ++i)
        clampMoment -= s.model.getNode(i).getY() * r.reactionX()[static_cast<std::size_t>(i)];
    EXPECT_NEAR(clampMoment, 20.0, 1e-8);
}

// Clapeyron: the strain energy is half the work of the loads on their own
// displacements; with no prescribed displacement but zeros, the reactions
// do no work.
TEST(Reactions, StrainEnergyIsHalfTheWorkOfTheLoads)
{
    const modelfile::Model m = modelgen::cantilever(10, 2, 5.0, 1.0, 1000.0, 0.25, 1.0);
    Solved s(modelfile::toText(m), feSolverKind::Dense);
    ASSERT_EQ(s.fatal, "");
    double work = 0.0;
    for (const auto& load : m.loads)
        work += load.value * s.model.getNode(load.node - 1).getDof(load.direction).getValue();
    EXPECT_GT(work, 0.0);
    EXPECT_NEAR(s.system.getReactions().strainEnergy(), 0.5 * work, 1e-12 * work);
}

// A load at a prescribed DOF moves nothing: the support takes it, so the
// reaction there changes by exactly the load, and it counts among the
// applied loads. A prescribed displacement's reaction is what it takes to
// hold it.
TEST(Reactions, LoadsOnSupportsAndPrescribedDisplacements)
{
    solvertest::ModelText base;
    Solved plain(base.text(), feSolverKind::Dense);
    ASSERT_EQ(plain.fatal, "");
    solvertest::ModelText loaded = base;
    loaded.bcCounts = "3 3 1";
    loaded.points = "1 12 FY -10.0\n2 10 FX 5.0\n3 1 FX 7.0";
    Solved withLoad(loaded.text(), feSolverKind::Dense);
    ASSERT_EQ(withLoad.fatal, "");
    const feReactions& a = plain.system.getReactions();
    const feReactions& b = withLoad.system.getReactions();
    EXPECT_DOUBLE_EQ(b.appliedSumX(), a.appliedSumX() + 7.0);
    EXPECT_NEAR(b.reactionX()[0], a.reactionX()[0] - 7.0, 1e-12);
    EXPECT_NEAR(b.reactionSumX(), -b.appliedSumX(), 1e-12);
    for (int i = 0; i < plain.model.getNumNodes(); ++i)
        for (int d = 0; d < 2; ++d)
            EXPECT_EQ(plain.model.getNode(i).getDof(d).getValue(), withLoad.model.getNode(i).getDof(d).getValue());

    // No load but a prescribed displacement: the plate stretched by 1e-3 at
    // its right end, the supports pulling with E A u / L = 2.1e5 * 1 * 1e-3 / 2.
    solvertest::ModelText stretched = base;
    stretched.bcCounts = "6 0 0";
    stretched.essentials = "1 1 UX 0.0\n2 1 UY 0.0\n3 7 UX 0.0\n4 8 UX 0.0\n"
                           "5 10 UX 1e-3\n6 12 UX 1e-3";
    stretched.points = "";
    stretched.naturals = "";
    Solved pulled(stretched.text(), feSolverKind::Dense);
    ASSERT_EQ(pulled.fatal, "");
    const feReactions& r = pulled.system.getReactions();
    EXPECT_TRUE(r.anyLoad(pulled.model));
    EXPECT_EQ(r.appliedSumX(), 0.0);
    double rightEnd = 0.0;
    for (int id : {10, 11, 12})
        rightEnd += r.reactionX()[static_cast<std::size_t>(id - 1)];
    // Node 11 (the middle of the right edge) is free in x: the two corners
    // carry it all.
    EXPECT_EQ(r.reactionX()[10], 0.0);
    EXPECT_GT(rightEnd, 0.0);
    EXPECT_NEAR(r.reactionSumX(), 0.0, 1e-9 * rightEnd);
    EXPECT_NEAR(r.strainEnergy(), 0.5 * 1e-3 * rightEnd, 1e-12 * rightEnd);
}

class ReactionRun : public solvertest::ProgramTest {};

// The closing line (not with -q) and the warning of a model without any
// load, which solves to zeros all the same.
TEST_F(ReactionRun, ClosingLineAndTheNoLoadWarning)
{
    const std::string warning = "Warning: the model carries no load; the displacements are all zero.\n";
    solvertest::ModelText unloaded;
    unloaded.bcCounts = "3 0 0";
    unloaded.points = "";
    unloaded.naturals = "";
    solvertest::ModelText zeroLoads = unloaded;
    zeroLoads.bcCounts = "3 1 1";
    zeroLoads.points = "1 12 FY 0.0";
    zeroLoads.naturals = "1 10 11 12 0";
    solvertest::ModelText onlyDisplaced = unloaded;
    onlyDisplaced.essentials = "1 1 UX 0.0\n2 1 UY 0.0\n3 7 UX 1e-3";
    const struct {
        const char* what;
        std::string model;
        std::vector<std::string> arguments;
        std::string console;
        std::string errors;
    } cases[] = {
        {"loaded", solvertest::ModelText{}.text(), {"model.txt"},
         "Reactions: FX = -2.5, FY = 10; applied: FX = 2.5, FY = -10\nEstimated error: 13 % (energy norm)\n", ""},
        {"loaded, quiet", solvertest::ModelText{}.text(), {"-q", "model.txt"}, "", ""},
        {"no load records", unloaded.text(), {"model.txt"},
         "Reactions: FX = 0, FY = 0; applied: FX = 0, FY = 0\n", warning},
        {"loads of zero", zeroLoads.text(), {"--quiet", "model.txt"}, "", warning},
        {"a prescribed displacement only", onlyDisplaced.text(), {"-q", "model.txt"}, "", ""},
    };
    for (const auto& c : cases) {
        solvertest::writeFile(path("model.txt"), c.model);
        const auto result = run("", c.arguments);
        EXPECT_EQ(result.status, 0) << c.what;
        EXPECT_EQ(result.console, c.console) << c.what;
        EXPECT_EQ(result.errors, c.errors) << c.what;
        const std::string report = solvertest::readFile(path("finite.out"));
        EXPECT_NE(report.find("End of results"), std::string::npos) << c.what;
        if (!c.errors.empty()) {
            // Every displacement of the report's nodal table (ID X Y UX UY) is zero.
            std::istringstream table(report.substr(report.find(" UY \n") + 5));
            int rows = 0;
            for (std::string line; std::getline(table, line) && line.find("End of results") == std::string::npos;) {
                std::istringstream fields(line);
                double id, x, y, ux, uy;
                if (!(fields >> id >> x >> y >> ux >> uy))
                    continue;
                ++rows;
                EXPECT_EQ(ux, 0.0) << c.what << ": " << line;
                EXPECT_EQ(uy, 0.0) << c.what << ": " << line;
            }
            EXPECT_EQ(rows, 13) << c.what;
        }
    }
}

} // namespace
