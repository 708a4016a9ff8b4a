// Each shipped example is solved by the built varnoki; its key result is
// compared with the closed-form answer within the tolerance stated in
// examples/README.md. The files must also stay what the generator makes.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "console_program.h"
#include "modelgen.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;

// What the contour file holds, read back: node lines and, per node, the
// (averaged, so equal in every block) values of the five components.
struct Contour {
    std::vector<std::array<double, 4>> nodes; // x, y, ux, uy
    std::vector<std::array<double, 5>> values; // SIGXX, SIGYY, SIGZZ, SIGXY, SIG1 by node
};

Contour readContour(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line.substr(0, 3), "%1%");
    int components = 0, nodes = 0, elements = 0;
    in >> components >> nodes >> elements;
    std::getline(in, line);
    for (int c = 0; c < components; ++c)
        std::getline(in, line);
    Contour con;
    con.nodes.resize(static_cast<std::size_t>(nodes));
    con.values.resize(static_cast<std::size_t>(nodes));
    for (auto& n : con.nodes)
        in >> n[0] >> n[1] >> n[2] >> n[3];
    for (int e = 0; e < elements; ++e) {
        int count = 0;
        in >> count;
        std::vector<int> ids(static_cast<std::size_t>(count));
        for (auto& id : ids)
            in >> id;
        for (int id : ids) {
            auto& v = con.values[static_cast<std::size_t>(id - 1)];
            for (auto& x : v)
                in >> x;
        }
    }
    EXPECT_TRUE(in) << "contour file ended early";
    return con;
}

std::size_t nodeAt(const Contour& con, double x, double y)
{
    std::size_t best = 0;
    double bestDistance = INFINITY;
    for (std::size_t k = 0; k < con.nodes.size(); ++k) {
        const double d = std::hypot(con.nodes[k][0] - x, con.nodes[k][1] - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    EXPECT_LT(bestDistance, 1e-9) << "no node at (" << x << ", " << y << ")";
    return best;
}

class Example : public testsupport::ConsoleProgramTest {
protected:
    Example() : ConsoleProgramTest(VARNOKI_PATH) {}

    Contour solve(const std::string& file)
    {
        const auto run = this->run(std::string(EXAMPLES_DIR) + "/" + file + "\n");
        EXPECT_EQ(run.status, 0) << run.console;
        return readContour(readFile(path("finite.con")));
    }
};

constexpr double E = 2.1e5, nu = 0.3;

TEST_F(Example, CantileverTipDeflectionMatchesBeamTheoryWithShear)
{
    // L = 10, h = 1, P = 1: delta = P L^3 / (3 E I) + P L / (k G A), k = 5/6.
    const double I = 1.0 / 12.0, G = E / (2.0 * (1.0 + nu));
    const double expected = 1000.0 / (3.0 * E * I) + 10.0 / (5.0 / 6.0 * G);
    const Contour con = solve("cantilever.inp");
    const double tip = -con.nodes[nodeAt(con, 10.0, 0.0)][3];
    EXPECT_NEAR(tip / expected, 1.0, 0.01) << "tip deflection " << tip << ", theory " << expected;
}

TEST_F(Example, PlateWithHoleConcentratesStressThreefold)
{
    // Kirsch: SIGXX = 3 s at the top of the hole; far away it is s = 1.
    const Contour con = solve("plate_hole.inp");
    EXPECT_NEAR(con.values[nodeAt(con, 0.0, 1.0)][0], 3.0, 0.09);
    EXPECT_NEAR(con.values[nodeAt(con, 10.0, 10.0)][0], 1.0, 0.02);
    EXPECT_NEAR(con.values[nodeAt(con, 1.0, 0.0)][1], -1.0, 0.1); // hoop stress at the side of the hole
}

TEST_F(Example, CylinderHoopStressAndBoreExpansionMatchLame)
{
    // a = 1, b = 2, p = 1, plane stress.
    const double a = 1.0, b = 2.0, p = 1.0;
    const double hoopInner = p * (b * b + a * a) / (b * b - a * a);
    const double hoopOuter = 2.0 * p * a * a / (b * b - a * a);
    const double bore = a * p / (E * (b * b - a * a)) * ((1.0 - nu) * a * a + (1.0 + nu) * b * b);
    const Contour con = solve("cylinder.inp");
    const std::size_t onX = nodeAt(con, a, 0.0), onY = nodeAt(con, 0.0, a);
    EXPECT_NEAR(con.values[onX][1] / hoopInner, 1.0, 0.01);  // hoop = SIGYY on the x axis
    EXPECT_NEAR(con.values[onY][0] / hoopInner, 1.0, 0.01);  // hoop = SIGXX on the y axis
    EXPECT_NEAR(con.values[nodeAt(con, b, 0.0)][1] / hoopOuter, 1.0, 0.01);
    EXPECT_NEAR(con.nodes[onX][2] / bore, 1.0, 0.001);
    EXPECT_NEAR(con.nodes[onY][3] / bore, 1.0, 0.001);
}

TEST(ExampleFiles, AreWhatTheGeneratorMakes)
{
    struct Case {
        const char* file;
        modelgen::Model model;
    };
    const Case cases[] = {
        {"cantilever.inp", modelgen::cantilever(40, 4, 10.0, 1.0, E, nu, 1.0)},
        {"plate_hole.inp", modelgen::plateWithHole(12, 16, 1.0, 10.0, E, nu, 1.0)},
        {"cylinder.inp", modelgen::thickCylinder(8, 12, 1.0, 2.0, E, nu, 1.0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readFile(fs::path(EXAMPLES_DIR) / c.file), modelgen::toText(c.model)) << c.file;
}

} // namespace
