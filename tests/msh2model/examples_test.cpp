// The geometry examples (examples/*.geo with their case files) meshed by
// msh2model at two refinements, solved by the built varnoki, and compared
// with closed-form theory: the finer mesh must come closer.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "console_program.h"
#include "contour_values.h"

namespace {

using testsupport::Contour;
using testsupport::nodeAt;
using testsupport::readContour;
using testsupport::readFile;

constexpr double E = 2.1e5, nu = 0.3;

class GeometryExample : public testsupport::ConsoleProgramTest {
protected:
    GeometryExample() : ConsoleProgramTest(MSH2MODEL_PATH) {}

    // Meshes examples/NAME.geo with NAME.case at the refinement level, solves
    // it and reads the contour file back.
    Contour solve(const std::string& name, int level)
    {
        const std::string examples = EXAMPLES_DIR;
        const auto conversion = run("", {"--case", examples + "/" + name + ".case", "--refine", std::to_string(level),
                                         examples + "/" + name + ".geo", "model.inp"});
        EXPECT_EQ(conversion.status, 0) << conversion.errors;
        const std::string command =
            "cd '" + dir_.string() + "' && '" + VARNOKI_PATH + "' model.inp > console.txt 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << readFile(path("console.txt"));
        return readContour(readFile(path("finite.con")));
    }

    // Whether the built varnoki reads a model's analysis data: one that does
    // refuses version 2 of it, one that does not solves the model without.
    bool varnokiReadsAnalysisData()
    {
        testsupport::writeFile(path("probe.inp"), "probe\n 8 1 1 1\n1 1000 0.3 1 0 0 0 0 0 0 0 0 0\n"
                                                  "1 1 1 2 3 4 5 6 7 8\n1 0 0\n2 0.5 0\n3 1 0\n4 1 0.5\n"
                                                  "5 1 1\n6 0.5 1\n7 0 1\n8 0 0.5\n 3 1 0\n1 1 UX 0\n"
                                                  "2 1 UY 0\n3 7 UX 0\n1 3 FX 1\n*ANALYSIS-DATA 2\n*END\n");
        const std::string command =
            "cd '" + dir_.string() + "' && '" + VARNOKI_PATH + "' -q probe.inp > probe.txt 2>&1";
        return std::system(command.c_str()) != 0;
    }
};

TEST_F(GeometryExample, PlateWithHoleApproachesKirschsConcentrationOfThree)
{
    // Tension 1 in x; at the top of the hole SIGXX = 3, at its side SIGYY = -1.
    std::vector<double> kt, side;
    for (int level : {0, 1}) {
        const Contour con = solve("plate_hole", level);
        kt.push_back(con.values[nodeAt(con, 0.0, 1.0)][0]);
        side.push_back(con.values[nodeAt(con, 1.0, 0.0)][1]);
        EXPECT_NEAR(con.values[nodeAt(con, 20.0, 20.0)][0], 1.0, 0.01);
    }
    EXPECT_NEAR(kt[0], 3.0, 0.15);
    EXPECT_NEAR(kt[1], 3.0, 0.05);
    EXPECT_LT(std::abs(kt[1] - 3.0), 0.5 * std::abs(kt[0] - 3.0)) << kt[0] << " then " << kt[1];
    EXPECT_LT(std::abs(side[1] + 1.0), 0.5 * std::abs(side[0] + 1.0)) << side[0] << " then " << side[1];
}

TEST_F(GeometryExample, ThickCylinderApproachesLame)
{
    const double a = 1.0, b = 2.0, p = 1.0;
    const double hoopInner = p * (b * b + a * a) / (b * b - a * a);
    const double bore = a * p / (E * (b * b - a * a)) * ((1.0 - nu) * a * a + (1.0 + nu) * b * b);
    std::vector<double> hoopError, boreError;
    for (int level : {0, 1}) {
        const Contour con = solve("cylinder", level);
        const std::size_t onX = nodeAt(con, a, 0.0), onY = nodeAt(con, 0.0, a);
        hoopError.push_back(std::abs(con.values[onX][1] / hoopInner - 1.0));
        boreError.push_back(std::abs(con.nodes[onX][2] / bore - 1.0));
        // The same on the y axis: the pressure pushes outwards all along the bore.
        EXPECT_NEAR(con.values[onY][0] / hoopInner, con.values[onX][1] / hoopInner, 1e-3);
        EXPECT_NEAR(con.nodes[onY][3] / bore, con.nodes[onX][2] / bore, 1e-4);
    }
    EXPECT_LT(hoopError[0], 0.03);
    EXPECT_LT(hoopError[1], 0.01);
    EXPECT_LT(hoopError[1], 0.5 * hoopError[0]);
    EXPECT_LT(boreError[0], 1e-3);
    EXPECT_LT(boreError[1], 1e-4);
    EXPECT_LT(boreError[1], boreError[0]);
}

// Integral over the nodes of the section y = 6 across the upright (x from 0
// to 2) of SIGYY times weight(x), by Simpson's rule over each quadratic edge.
double sectionIntegral(const Contour& con, double (*weight)(double))
{
    std::vector<std::pair<double, double>> points;
    for (std::size_t k = 0; k < con.nodes.size(); ++k)
        if (std::abs(con.nodes[k][1] - 6.0) < 1e-9 && con.nodes[k][0] <= 2.0 + 1e-9)
            points.push_back({con.nodes[k][0], con.values[k][1]});
    std::sort(points.begin(), points.end());
    EXPECT_EQ(points.size() % 2, 1u);
    double sum = 0.0;
    for (std::size_t k = 0; k + 2 < points.size(); k += 2) {
        const double h = points[k + 2].first - points[k].first;
        sum += h / 6.0 *
               (points[k].second * weight(points[k].first) + 4.0 * points[k + 1].second * weight(points[k + 1].first) +
                points[k + 2].second * weight(points[k + 2].first));
    }
    return sum;
}

TEST_F(GeometryExample, BracketPassesItsLoadThroughTheUprightAndConverges)
{
    // Pressure 1 on the arm's upper face from x = 6 to 10: a force of 4 down
    // whose line of action is x = 8. The part below the section y = 6 is in
    // equilibrium only if the section carries a tension of 4 and a moment of
    // 4 x (8 - 1) = 28 about its centre x = 1.
    std::vector<double> tip;
    for (int level : {0, 1}) {
        const Contour con = solve("bracket", level);
        const double force = sectionIntegral(con, [](double) { return 1.0; });
        const double moment = sectionIntegral(con, [](double x) { return x - 1.0; });
        EXPECT_NEAR(force / 4.0, 1.0, 0.01) << "level " << level;
        EXPECT_NEAR(moment / 28.0, 1.0, 0.01) << "level " << level;
        tip.push_back(con.nodes[nodeAt(con, 10.0, 0.0)][3]);
        // The fillet holds the largest stress away from the clamped edge
        // (whose ends are singular).
        double largest = 0.0, fillet = 0.0;
        for (std::size_t k = 0; k < con.nodes.size(); ++k) {
            if (con.nodes[k][1] < 8.0)
                largest = std::max(largest, con.values[k][4]);
            if (std::hypot(con.nodes[k][0] - 3.0, con.nodes[k][1] - 3.0) < 1.0 + 1e-3)
                fillet = std::max(fillet, con.values[k][4]);
        }
        EXPECT_EQ(fillet, largest) << "level " << level;
    }
    EXPECT_LT(tip[0], 0.0);
    EXPECT_NEAR(tip[1] / tip[0], 1.0, 0.005);
}

TEST_F(GeometryExample, DamCarriesItsWeightAndTheWaterAsLevysWedge)
{
    if (!varnokiReadsAnalysisData())
        GTEST_SKIP() << "varnoki does not read the analysis data yet";
    // Levy's wedge, at depth d = 40 - y: SIGXX = -gw d, SIGYY = (gc / t - 2 gw
    // / t^3) x + (gw / t^2 - gc) d, SIGXY = gw x / t^2 with t = 32 / 40, for
    // water (gw = 9810) on the vertical face and concrete of weight gc; the
    // base held fixed changes it near the base only.
    const double gw = 9810.0, gc = 2400.0 * 9.81, t = 0.8;
    auto levy = [&](double x, double y) {
        const double d = 40.0 - y;
        return std::array<double, 3>{-gw * d, (gc / t - 2.0 * gw / (t * t * t)) * x + (gw / (t * t) - gc) * d,
                                     gw * x / (t * t)};
    };
    std::vector<double> worst;
    for (int level : {0, 1}) {
        const Contour con = solve("dam", level);
        // Every node down to 10 below the crest, as a share of the water's
        // pressure there.
        double error = 0.0;
        for (std::size_t k = 0; k < con.nodes.size(); ++k) {
            if (con.nodes[k][1] < 30.0)
                continue;
            const auto expected = levy(con.nodes[k][0], con.nodes[k][1]);
            for (std::size_t c = 0; c < 3; ++c)
                error = std::max(error, std::abs(con.values[k][c == 2 ? 3 : c] - expected[c]) / (gw * 10.0));
        }
        worst.push_back(error);
    }
    // Largest at the crest, where the nodal average meets the wedge's tip.
    EXPECT_LT(worst[0], 0.025);
    EXPECT_LT(worst[1], 0.01);
    EXPECT_LT(worst[1], 0.5 * worst[0]);
}

} // namespace
