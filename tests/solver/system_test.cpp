#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <sstream>

#include "analysis_run.h"
#include "feQuad8.h"
#include "feResults.h"
#include "Cholesky.h"
#include "model_text.h"
#include "modelgen.h"

namespace {

using modelgen::Model;
using modelgen::Point;
using solvertest::analyze;
using solvertest::nodeAt;
using Field = std::function<std::array<double, 2>(double, double)>;

// 2 x 2 elements over [0, 2] x [0, 2] with straight edges but the inner
// corner moved off the grid (and one boundary corner moved along its edge):
// no element is a parallelogram.
Model distortedPatch()
{
    Point corner[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            corner[i][j] = {double(i), double(j)};
    corner[1][1] = {1.15, 0.8};
    corner[1][0] = {0.85, 0.0};
    Model m;
    m.E = 1000.0;
    m.nu = 0.25;
    // Bilinear within each cell of the parameter grid: mid-side nodes land on
    // the middle of straight edges.
    auto map = [&](double u, double v) {
        const double s = 2 * u, t = 2 * v;
        const int i = std::min(int(s), 1), j = std::min(int(t), 1);
        const double a = s - i, b = t - j;
        Point p;
        for (int c = 0; c < 2; ++c)
            p[c] = (1 - a) * (1 - b) * corner[i][j][c] + a * (1 - b) * corner[i + 1][j][c] +
                   (1 - a) * b * corner[i][j + 1][c] + a * b * corner[i + 1][j + 1][c];
        return p;
    };
    const modelgen::Block block = modelgen::addBlock(m, 2, 2, map);
    (void)block;
    return m;
}

// Prescribes `field` on every node for which `where` holds.
void prescribe(Model& m, const Field& field, const std::function<bool(const Point&)>& where)
{
    for (std::size_t n = 0; n < m.nodes.size(); ++n) {
        if (!where(m.nodes[n]))
            continue;
        const auto u = field(m.nodes[n][0], m.nodes[n][1]);
        m.essentials.push_back({int(n) + 1, 0, u[0]});
        m.essentials.push_back({int(n) + 1, 1, u[1]});
    }
}

bool onBoundaryOfSquare2(const Point& p)
{
    return p[0] < 1e-12 || p[1] < 1e-12 || p[0] > 2 - 1e-12 || p[1] > 2 - 1e-12;
}

TEST(GlobalSystem, PatchTestOnADistortedMeshReproducesAConstantStress)
{
    const Field linear = [](double x, double y) {
        return std::array<double, 2>{1e-3 * (1 + 2 * x + 0.5 * y), 1e-3 * (-0.5 + 0.3 * x - y)};
    };
    Model m = distortedPatch();
    prescribe(m, linear, onBoundaryOfSquare2);
    const auto run = analyze(m);
    ASSERT_EQ(run.fatal, "");
    EXPECT_EQ(run.model->getEquations(), 10); // the inner corner and four inner mid-side nodes

    for (int id = 1; id <= run.model->getNumNodes(); ++id) {
        const feNode& node = run.model->getNode(id - 1);
        const auto exact = linear(node.getX(), node.getY());
        EXPECT_NEAR(run.u(id, 0), exact[0], 1e-14) << id;
        EXPECT_NEAR(run.u(id, 1), exact[1], 1e-14) << id;
    }
    // eps = (2, -1, 0, 0.8) 1e-3, a = E / (1 - nu^2), G = 400.
    const double a = 1000.0 / (1 - 0.0625);
    const double expected[4] = {a * 1.75e-3, a * -0.5e-3, 0.0, 400 * 0.8e-3};
    for (int e = 0; e < run.model->getNumElements(); ++e) {
        const auto& element = dynamic_cast<const feQuad8&>(run.model->getElement(e));
        feStress atNodes[8];
        element.getNodalStresses(atNodes);
        for (int k = 0; k < 9 + 8; ++k) {
            const feStress& s = k < 9 ? element.getGaussStress(k / 3, k % 3) : atNodes[k - 9];
            EXPECT_NEAR(s.getSigXX(), expected[0], 1e-9) << e << " " << k;
            EXPECT_NEAR(s.getSigYY(), expected[1], 1e-9) << e << " " << k;
            EXPECT_NEAR(s.getSigZZ(), expected[2], 1e-9) << e << " " << k;
            EXPECT_NEAR(s.getSigXY(), expected[3], 1e-9) << e << " " << k;
        }
    }
}

// Tip deflection of a cantilever under an end shear P, with shear
// deformation: P L^3 / (3 E I) + P L / (k G A), k = 5/6, unit thickness.
double beamDeflection(double L, double h, double E, double nu, double P)
{
    const double I = h * h * h / 12.0;
    const double G = E / (2 * (1 + nu));
    return P * L * L * L / (3 * E * I) + P * L / (5.0 / 6.0 * G * h);
}

TEST(GlobalSystem, CantileversFollowBeamTheory)
{
    const struct {
        int nx, ny;
        double L;
        double tolerance; // relative
    } cases[] = {
        {20, 2, 10.0, 0.01},
        {40, 1, 100.0, 0.01},
        {200, 1, 1000.0, 0.01}, // slender, but restrained: must not be taken for singular
    };
    const double h = 1.0, E = 2.1e5, nu = 0.3, P = 1.0;
    for (const auto& c : cases) {
        for (feSolverKind kind : {feSolverKind::Dense, feSolverKind::Sparse}) {
            const Model m = modelgen::cantilever(c.nx, c.ny, c.L, h, E, nu, P);
            const auto run = analyze(m, kind);
            ASSERT_EQ(run.fatal, "") << c.L << " " << solverKindName(kind);
            const double expected = beamDeflection(c.L, h, E, nu, P);
            const double tip = -run.u(nodeAt(m, c.L, 0.0), 1);
            EXPECT_NEAR(tip, expected, c.tolerance * expected) << "L/h = " << c.L << " " << solverKindName(kind);
        }
    }
}

TEST(GlobalSystem, CantileverBendingStressAtMidSpan)
{
    // Sigma_xx = M y / I with M = P (L - x) at the centre of an element in the
    // middle of the span, away from the clamped end.
    const double L = 10.0, h = 1.0, P = 1.0;
    const Model m = modelgen::cantilever(20, 2, L, h, 2.1e5, 0.3, P);
    const auto run = analyze(m);
    ASSERT_EQ(run.fatal, "");
    int checked = 0;
    for (int e = 0; e < run.model->getNumElements(); ++e) {
        const auto& element = dynamic_cast<const feQuad8&>(run.model->getElement(e));
        const double x = (element.getNode(0).getX() + element.getNode(4).getX()) / 2;
        const double y = (element.getNode(0).getY() + element.getNode(4).getY()) / 2;
        if (std::abs(x - 5.25) > 1e-9)
            continue;
        const double expected = P * (L - x) * y / (h * h * h / 12.0);
        EXPECT_NEAR(element.getGaussStress(1, 1).getSigXX(), expected, 0.01 * std::abs(expected)) << y;
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}

// One element on the unit square with the given boundary-condition sections.
std::string oneElement(const std::string& bcCounts, const std::string& records)
{
    return "One element\n 8 1 1 1\n1 1000 0.25 0  0 0 0 0 0 0 0 0 0\n1 1 1 2 3 4 5 6 7 8\n"
           "1 0 0\n2 0.5 0\n3 1 0\n4 1 0.5\n5 1 1\n6 0.5 1\n7 0 1\n8 0 0.5\n" +
           bcCounts + "\n" + records + "\n";
}

// A model large enough for the node orderings: its mesh is ordered while
// the nodes and boundary conditions are still being read (the clamped end's
// corners, without free DOFs, are in that ordering and left out after), and
// the displacements are those of the ordering made after the reading.
TEST(GlobalSystem, MeshOrderedWhileReadingGivesTheSameDisplacements)
{
    const std::string text = modelgen::toText(modelgen::cantilever(200, 200, 4.0, 4.0, 2.1e5, 0.3, 1.0));
    const auto after = analyze(text, feSolverKind::Auto, true);
    const auto beside = analyze(text, feSolverKind::Auto, true, true);
    ASSERT_EQ(after.fatal, "");
    ASSERT_EQ(beside.fatal, "");
    ASSERT_GT(after.model->getNumNodes(), sparse::strategy::kLibraryOrderingNodes);
    double largest = 0.0;
    double difference = 0.0;
    for (int i = 1; i <= after.model->getNumNodes(); ++i)
        for (int d = 0; d < 2; ++d) {
            largest = std::max(largest, std::abs(after.u(i, d)));
            difference = std::max(difference, std::abs(after.u(i, d) - beside.u(i, d)));
        }
    EXPECT_GT(largest, 0.0);
    EXPECT_LE(difference, 1e-10 * largest);
}

TEST(GlobalSystem, NumbersFreeDofsNodeByNodeSkippingPrescribedOnes)
{
    const auto run = analyze(oneElement("4 0 0", "1 1 UX 0\n2 1 UY 0\n3 2 UX 0\n4 2 UY 0"));
    // With no load nothing moves, and nothing is singular either.
    ASSERT_EQ(run.fatal, "");
    EXPECT_EQ(run.model->getEquations(), 12);
    for (int id = 1; id <= 8; ++id)
        for (int d = 0; d < 2; ++d)
            EXPECT_EQ(run.model->getNode(id - 1).getDof(d).getEquation(), id <= 2 ? -1 : 2 * (id - 3) + d);
    // The prescribed DOFs have no equation: the span is that of 0 to 11.
    EXPECT_EQ(run.model->getBandwidth(), 12);
}

TEST(GlobalSystem, PointLoadsAccumulateAndSkipPrescribedDofs)
{
    const std::string support = "1 1 UX 0\n2 1 UY 0\n3 7 UX 0\n4 8 UX 0";
    const auto single = analyze(oneElement("4 1 0", support + "\n1 5 FY 12"));
    const auto split = analyze(oneElement("4 2 0", support + "\n1 5 FY 5\n2 5 FY 7"));
    // The same load plus loads on DOFs that are prescribed.
    const auto extra = analyze(oneElement("4 3 0", support + "\n1 5 FY 12\n2 1 FX 99\n3 8 FX -4"));
    ASSERT_EQ(single.fatal, "");
    ASSERT_EQ(split.fatal, "");
    ASSERT_EQ(extra.fatal, "");
    EXPECT_NE(single.u(5, 1), 0.0);
    for (int id = 1; id <= 8; ++id) {
        for (int d = 0; d < 2; ++d) {
            EXPECT_EQ(split.u(id, d), single.u(id, d)) << id << d;
            EXPECT_EQ(extra.u(id, d), single.u(id, d)) << id << d;
        }
    }
}

TEST(GlobalSystem, PrescribedDisplacementsStayAndDriveTheFreeOnes)
{
    // A bar of four elements: the left end held in x, the right end pulled to
    // 0.01; uniform strain 0.0025 and free lateral contraction.
    Model m = modelgen::cantilever(4, 1, 4.0, 1.0, 1000.0, 0.25, 0.0);
    m.loads.clear();
    m.essentials.clear();
    for (std::size_t n = 0; n < m.nodes.size(); ++n) {
        if (m.nodes[n][0] == 0.0)
            m.essentials.push_back({int(n) + 1, 0, 0.0});
        if (m.nodes[n][0] == 4.0)
            m.essentials.push_back({int(n) + 1, 0, 0.01});
    }
    m.essentials.push_back({nodeAt(m, 0.0, 0.0), 1, 0.0});
    const auto run = analyze(m);
    ASSERT_EQ(run.fatal, "");
    for (int id = 1; id <= run.model->getNumNodes(); ++id) {
        const feNode& node = run.model->getNode(id - 1);
        EXPECT_NEAR(run.u(id, 0), 0.0025 * node.getX(), 1e-15) << id;
        EXPECT_NEAR(run.u(id, 1), -0.25 * 0.0025 * node.getY(), 1e-15) << id;
    }
    EXPECT_EQ(run.u(nodeAt(m, 4.0, 0.5), 0), 0.01);
    // The report prints the prescribed value, not a solved one.
    std::ostringstream report;
    printResults(report, recoverResults(*run.model));
    const std::string id = std::to_string(nodeAt(m, 4.0, 0.5));
    const std::string lineStart = "\n" + std::string(6 - id.size(), ' ') + id + " ";
    const auto at = report.str().rfind(lineStart);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(report.str().substr(at + 1 + 34, 14), "   1.0000e-002");
}

TEST(GlobalSystem, FullyPrescribedModelHasNoEquations)
{
    const Field linear = [](double x, double y) { return std::array<double, 2>{2e-3 * x, -1e-3 * y}; };
    Model m = distortedPatch();
    prescribe(m, linear, [](const Point&) { return true; });
    const auto run = analyze(m);
    ASSERT_EQ(run.fatal, "");
    EXPECT_EQ(run.model->getEquations(), 0);
    for (int id = 1; id <= run.model->getNumNodes(); ++id)
        EXPECT_EQ(run.u(id, 1), linear(m.nodes[id - 1][0], m.nodes[id - 1][1])[1]);
    const double a = 1000.0 / (1 - 0.0625);
    EXPECT_NEAR(dynamic_cast<const feQuad8&>(run.model->getElement(3)).getGaussStress(1, 1).getSigXX(),
                a * (2e-3 - 0.25e-3), 1e-12);
}

TEST(GlobalSystem, WritesTheStiffnessOfTheFirstElementOnly)
{
    const auto run = analyze(modelgen::cantilever(6, 2, 6.0, 1.0, 1000.0, 0.25, 1.0));
    ASSERT_EQ(run.fatal, "");
    const std::string heading = " ***** Stiffness Matrix for Element ";
    EXPECT_EQ(run.report.find(heading + "1\nRow 0\n"), 0u);
    EXPECT_EQ(run.report.find(heading, 1), std::string::npos);
    EXPECT_NE(run.report.find("Row 15\n"), std::string::npos);
    EXPECT_EQ(run.report.find("Row 16\n"), std::string::npos);
}

TEST(GlobalSystem, RefusesModelsThatCannotBeSolved)
{
    const std::string singular =
        "The stiffness matrix is singular or nearly so: the model is not restrained enough "
        "(too few prescribed displacements).";
    auto cantilever = [] { return modelgen::cantilever(8, 2, 8.0, 1.0, 1000.0, 0.25, 1.0); };
    Model free = cantilever();
    free.essentials.clear();
    Model pinned = cantilever(); // one node held: the model still turns about it
    pinned.essentials.resize(2);
    Model xOnly = cantilever(); // nothing holds it in y
    xOnly.essentials.erase(std::remove_if(xOnly.essentials.begin(), xOnly.essentials.end(),
                                          [](const modelgen::Essential& e) { return e.direction == 1; }),
                           xOnly.essentials.end());
    Model unloaded = free;
    unloaded.loads.clear();

    solvertest::ModelText clockwise;
    clockwise.elements = "1 1  1 2 3 4 5 6 7 8\n2 1  3 4 5 13 12 11 10 9";
    solvertest::ModelText pointEdge;
    pointEdge.naturals = "1 10 10 10 2.5";

    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"no support at all", modelgen::toText(free), singular},
        {"no support and no load", modelgen::toText(unloaded), singular},
        {"a single pinned node", modelgen::toText(pinned), singular},
        {"held in x only", modelgen::toText(xOnly), singular},
        {"an element listed clockwise", clockwise.text(),
         "Element 2 is distorted or its nodes are not listed anticlockwise (Jacobian not positive)."},
        {"an edge pressure on one point", pointEdge.text(), "Edge pressure 1 acts on an edge of zero length."},
        {"no elements", "Counts of 0\n0 0 0 1\n0 0 0\n", "The model has no elements: there is nothing to analyse."},
    };
    for (const auto& c : cases) {
        for (feSolverKind kind : {feSolverKind::Dense, feSolverKind::Sparse}) {
            // Prepared or not, the same stop: preparing (the ordering started
            // on a second thread) ends nothing itself.
            for (bool prepared : {false, true}) {
                const auto run = analyze(c.text, kind, prepared);
                EXPECT_EQ(run.fatal, c.message) << c.what << " " << solverKindName(kind) << " prepared " << prepared;
                // Nothing reaches the DOFs: they keep what they held before the solve.
                for (int i = 0; i < run.model->getNumNodes(); ++i)
                    EXPECT_TRUE(std::isfinite(run.model->getNode(i).getDof(1).getValue())) << c.what;
            }
        }
    }
}

TEST(GlobalSystem, RefusesADenseMatrixBeyondTheMachinesMemory)
{
    // About a million equations: the dense matrix would take 8 TB.
    const Model strip = modelgen::cantilever(100000, 1, 400000.0, 1.0, 1000.0, 0.25, 1.0);
    const auto run = analyze(strip, feSolverKind::Dense);
    EXPECT_EQ(run.model->getEquations(), 1000000);
    EXPECT_EQ(run.fatal, "Not enough memory for the dense stiffness matrix of 1000000 equations (7629403 MB); the "
                         "sparse solver needs far less.");
    EXPECT_EQ(run.report, "");
}

} // namespace
