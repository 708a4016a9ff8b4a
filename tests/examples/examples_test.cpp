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
#include "contour_values.h"
#include "modelgen.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;

using testsupport::Contour;
using testsupport::nodeAt;
using testsupport::readContour;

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
