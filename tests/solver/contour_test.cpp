/*
 * Builds a two-element model whose displacements are all prescribed, analyses it in-process and
 * reads back the contour file line by line, checking its header, the corner-first connectivity and
 * the stresses at each element node. The second test makes the stresses so large that SIG1
 * overflows, and expects writeContourFile to raise a fatal error before writing anything.
 */
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "analysis_run.h"

namespace {

// Two unit-square elements stacked in y with different materials (E 1000 and
// 3000, Nu 0) and every DOF prescribed by `field`: each element carries its
// own constant stress, and the three nodes of the shared edge the mean.
std::string stackedTwoMaterials(double (*ux)(double, double), double (*uy)(double, double))
{
    std::string text = "Two materials\n 13 2 2 1\n"
                       "1 1000 0 0  0 0 0 0 0 0 0 0 0\n2 3000 0 0  0 0 0 0 0 0 0 0 0\n"
                       "1 1 1 2 3 4 5 6 7 8\n2 2 7 6 5 9 10 11 12 13\n";
    // Nodes 1 to 8 go round the lower square and 9 to 13 complete the upper one; nodes 5, 6 and 7
    // lie on the shared edge y = 1.
    const double xy[13][2] = {{0, 0}, {0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0.5, 1}, {0, 1},
                              {0, 0.5}, {1, 1.5}, {1, 2}, {0.5, 2}, {0, 2}, {0, 1.5}};
    for (int n = 0; n < 13; ++n)
        text += std::to_string(n + 1) + " " + std::to_string(xy[n][0]) + " " + std::to_string(xy[n][1]) + "\n";
    // 26 prescribed values, one UX and one UY line for each of the 13 nodes, as the loop below
    // writes them.
    text += "26 0 0\n";
    for (int n = 0; n < 13; ++n) {
        text += "0 " + std::to_string(n + 1) + " UX " + std::to_string(ux(xy[n][0], xy[n][1])) + "\n";
        text += "0 " + std::to_string(n + 1) + " UY " + std::to_string(uy(xy[n][0], xy[n][1])) + "\n";
    }
    return text;
}

// Splits text on '\n'; the last line counts even when it has no line end.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Values missing from the line stay 0 because the array is zero-initialised.
std::array<double, 5> values(const std::string& line)
{
    std::istringstream in(line);
    std::array<double, 5> v{};
    for (double& x : v)
        in >> x;
    return v;
}

TEST(ContourFile, AveragesSharedNodesAndAddsTheLargestPrincipalStress)
{
    const struct {
        const char* what;
        double (*ux)(double, double);
        double (*uy)(double, double);
        std::array<double, 5> lower, shared, upper; // SigXX SigYY SigZZ SigXY SIG1
    } cases[] = {
        {"stretch in x: SIG1 = SigXX", [](double x, double) { return 0.1 * x; }, [](double, double) { return 0.0; },
         {100, 0, 0, 0, 100}, {200, 0, 0, 0, 200}, {300, 0, 0, 0, 300}},
        // Shear strain 0.1, G = E / 2: SIG1 = SigXY.
        {"pure shear: SIG1 = SigXY", [](double, double y) { return 0.05 * y; }, [](double x, double) { return 0.05 * x; },
         {0, 0, 0, 50, 50}, {0, 0, 0, 100, 100}, {0, 0, 0, 150, 150}},
    };
    for (const auto& c : cases) {
        const auto run = solvertest::analyze(stackedTwoMaterials(c.ux, c.uy));
        ASSERT_EQ(run.fatal, "") << c.what;
        std::ostringstream out;
        run.model->writeContourFile(out);
        const auto file = lines(out.str());
        // 7 header lines (the marker, the counts, five value names), 13 lines for the nodes, then
        // 9 lines for each element: its connectivity and the values at its 8 nodes.
        ASSERT_EQ(file.size(), 7u + 13u + 2u * 9u) << c.what;
        EXPECT_EQ(file[0], "%1%");
        EXPECT_EQ(file[1], "5 13 2");
        EXPECT_EQ(file[2] + file[3] + file[4] + file[5] + file[6], "SIGXXSIGYYSIGZZSIGXYSIG1");
        // Corners first, each connectivity line ending with a blank.
        EXPECT_EQ(file[20], "8 1 3 5 7 2 4 6 8 ");
        EXPECT_EQ(file[29], "8 7 5 10 12 6 9 11 13 ");
        const int sharedNodes[] = {5, 6, 7};
        for (int block = 0; block < 2; ++block) {
            std::istringstream connectivity(file[20 + 9 * block]);
            int count = 0;
            connectivity >> count;
            ASSERT_EQ(count, 8);
            for (int k = 0; k < 8; ++k) {
                int id = 0;
                connectivity >> id;
                const bool shared = id == sharedNodes[0] || id == sharedNodes[1] || id == sharedNodes[2];
                // Values follow the connectivity order, so each line is matched to its node id:
                // the mean for shared nodes, otherwise the value of its own element.
                const auto& expected = shared ? c.shared : block == 0 ? c.lower : c.upper;
                const auto got = values(file[21 + 9 * block + k]);
                for (int v = 0; v < 5; ++v)
                    EXPECT_NEAR(got[v], expected[v], 1e-3) << c.what << " node " << id << " value " << v;
            }
        }
    }
}

TEST(ContourFile, ResultsThatOverflowStopTheRunBeforeAnythingIsWritten)
{
    // Stresses of 1e303 and 3e303 are finite, but the squares inside SIG1 are
    // not: the file would hold inf, which the viewer cannot read.
    const auto run = solvertest::analyze(
        stackedTwoMaterials([](double x, double) { return 1e300 * x; }, [](double, double) { return 0.0; }));
    ASSERT_EQ(run.fatal, "");
    // The handler turns the fatal error from writeContourFile into a fatal::Error exception this
    // test can catch.
    fatal::ScopedThrowingHandler throwing;
    std::ostringstream out;
    std::string fatal;
    try {
        run.model->writeContourFile(out);
    } catch (const fatal::Error& e) {
        fatal = e.message;
    }
    EXPECT_EQ(fatal, "The results at node 1 are too large to be written: they are not finite numbers.");
    // The empty stream shows the check runs before the first line, header included, is written.
    EXPECT_EQ(out.str(), "");
}

} // namespace
