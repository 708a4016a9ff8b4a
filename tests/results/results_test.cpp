// The result data and its writers without any solver: the contour file's
// layout for every element kind, the stress measures, and what the VTU
// writer refuses. (The VTU files themselves are read back by VTK in
// check_vtu.py.)

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include "contourFile.h"
#include "mixed_mesh.h"
#include "numfmt.h"
#include "resultData.h"
#include "vtuFile.h"

namespace {

using resultstest::MixedMesh;

TEST(ContourFile, EveryElementKindInTheSameLayout)
{
    results::Mesh mesh;
    mesh.addNode(0.0, 0.0);
    mesh.addNode(2.0, 0.0);
    mesh.addNode(0.0, -1.5);
    const int triangle[] = {0, 1, 2};
    mesh.addElement(triangle, 3);
    const std::vector<double> ux = {0.0, 1e-3, -2.5e-4};
    const std::vector<double> uy = {0.0, 0.0, 12.0};
    const std::vector<double> a = {1.0, -2.0, 3.0};
    const std::vector<double> b = {0.5, 0.25, -1e-10};

    std::ostringstream two;
    results::writeContourFile(two, mesh, ux, uy, {{"A", &a}, {"B with b", &b}});
    EXPECT_EQ(two.str(), "%1%\n"
                         "2 3 1\n"
                         "A\n"
                         "B with b\n"
                         " 0.0000e+000   0.0000e+000   0.0000e+000   0.0000e+000\n"
                         " 2.0000e+000   0.0000e+000   1.0000e-003   0.0000e+000\n"
                         " 0.0000e+000  -1.5000e+000  -2.5000e-004   1.2000e+001\n"
                         "3 1 2 3 \n"
                         " 1.0000e+000   5.0000e-001\n"
                         "-2.0000e+000   2.5000e-001\n"
                         " 3.0000e+000  -1.0000e-010\n");

    // The mesh file of talmerion: two blanks after the last value as well.
    std::ostringstream one;
    // Only the tail of the output is checked: with one field, every value line of the element
    // block must end in two blanks.
    results::ContourLayout layout;
    layout.blanksAfterLastValue = true;
    results::writeContourFile(one, mesh, ux, uy, {{"DUM", &a}}, layout);
    EXPECT_NE(one.str().find("\n3 1 2 3 \n 1.0000e+000  \n-2.0000e+000  \n 3.0000e+000  \n"), std::string::npos);

    // Each element lists its own node count and its nodes in the mesh's order.
    const MixedMesh m;
    std::ostringstream mixed;
    results::writeContourFile(mixed, m.mesh, m.ux, m.uy, {{"P", &m.pressure}});
    // MixedMesh's triangle {1, 4, 2} gives 3 2 5 3 and its eight-node quad {4, 5, 6, 2, 7, 8, 9,
    // 10} gives 8 5 6 7 3 8 9 10 11: each index goes up by one and keeps its place.
    for (const char* line : {"\n4 1 2 3 4 \n", "\n3 2 5 3 \n", "\n8 5 6 7 3 8 9 10 11 \n", "\n6 4 3 12 13 14 15 \n"})
        EXPECT_NE(mixed.str().find(line), std::string::npos) << line;
}

// A mesh large enough that the value lines are formatted on a second
// thread: every element block still repeats its own nodes' values, in the
// element's order.
TEST(ContourFile, LargeMeshRepeatsEachNodesValues)
{
    // 300 by 200 gives 60000 nodes and 299 × 199 = 59501 quads.
    constexpr int columns = 300;
    constexpr int rows = 200;
    results::Mesh mesh;
    std::vector<double> ux, uy, a, b;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int i = r * columns + c;
            mesh.addNode(c, r);
            ux.push_back(i * 1e-6);
            uy.push_back(-i * 1e-7);
            a.push_back(i + 0.5);
            // The i + 1 keeps node 0 from a division by zero.
            b.push_back(-1e3 / (i + 1));
        }
    }
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            const int n0 = r * columns + c;
            // The quad starts at node (c, r) and goes to its right neighbour, then the node above
            // that one, then the node above the start.
            const int quad[] = {n0, n0 + 1, n0 + columns + 1, n0 + columns};
            mesh.addElement(quad, 4);
        }
    }
    std::ostringstream out;
    results::writeContourFile(out, mesh, ux, uy, {{"A", &a}, {"B", &b}});

    // Builds one value line the way the default layout is expected to write it: a's value, two
    // blanks, b's value, and no blanks after. Both values go through numfmt::appendReal with the
    // same argument 12.
    auto valueLine = [&](int node) {
        std::string line;
        numfmt::appendReal(line, a[static_cast<std::size_t>(node)], 12);
        line += "  ";
        numfmt::appendReal(line, b[static_cast<std::size_t>(node)], 12);
        return line;
    };
    std::istringstream in(out.str());
    std::string line;
    // Skips the header line, the counts line, the two field-name lines and one line per node, 4 +
    // 60000 lines in all. This brings the stream to the first element line.
    for (int skip = 0; skip < 4 + rows * columns; ++skip)
        std::getline(in, line);
    for (std::size_t e = 0; e < mesh.elementCount(); ++e) {
        std::getline(in, line);
        std::string expected = "4 ";
        for (int k = 0; k < 4; ++k)
            expected += std::to_string(mesh.nodesOf(e)[k] + 1) + " ";
        ASSERT_EQ(line, expected);
        for (int k = 0; k < 4; ++k) {
            std::getline(in, line);
            ASSERT_EQ(line, valueLine(mesh.nodesOf(e)[k])) << "element " << e + 1 << ", node " << k + 1;
        }
    }
    // Each of the 59501 element blocks has five lines, and nothing may follow the last one.
    EXPECT_FALSE(std::getline(in, line));
}

// cornerFirst(n, k) must keep the order of three- and four-node elements. For six and eight nodes,
// the first half of k maps to the even positions and the second half to the odd ones; for six
// nodes, for example, k = 1 gives 2 and k = 3 gives 1.
TEST(ResultData, CornerFirstOrderOfEachElementKind)
{
    const struct {
        int nodes;
        std::vector<int> order;
    } cases[] = {
        {3, {0, 1, 2}},
        {4, {0, 1, 2, 3}},
        {6, {0, 2, 4, 1, 3, 5}},
        {8, {0, 2, 4, 6, 1, 3, 5, 7}},
    };
    for (const auto& c : cases) {
        std::vector<int> order;
        for (int k = 0; k < c.nodes; ++k)
            order.push_back(results::cornerFirst(c.nodes, k));
        EXPECT_EQ(order, c.order) << c.nodes;
    }
}

TEST(ResultData, StressMeasures)
{
    // 1e300 squared exceeds the largest double, about 1.8e308, and the last case depends on that.
    const double big = 1e300;
    const struct {
        const char* what;
        double xx, yy, zz, xy;
        double sig1, vm;
    } cases[] = {
        {"uniaxial", 100.0, 0.0, 0.0, 0.0, 100.0, 100.0},
        {"pure shear", 0.0, 0.0, 0.0, 50.0, 50.0, 50.0 * std::sqrt(3.0)},
        {"equal biaxial", 80.0, 80.0, 0.0, 0.0, 80.0, 80.0},
        {"opposite biaxial", 30.0, -30.0, 0.0, 0.0, 30.0, 30.0 * std::sqrt(3.0)},
        {"with zz", 0.0, 0.0, -60.0, 0.0, 0.0, 60.0},
        {"no stress", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
        // The squares would overflow; the scaled von Mises stress does not.
        {"near the largest double", big, 0.0, 0.0, 0.0, std::numeric_limits<double>::infinity(), big},
    };
    // largestPrincipal takes no zz, so the case with zz alone expects sig1 = 0 while von Mises
    // gives 60. Pure shear of 50 gives sig1 = 50 and von Mises = √3 · 50 ≈ 86.6.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(results::largestPrincipal(c.xx, c.yy, c.xy), c.sig1) << c.what;
        EXPECT_DOUBLE_EQ(results::vonMises(c.xx, c.yy, c.zz, c.xy), c.vm) << c.what;
    }
}

// Node values win over element values: element 3's NaN is named until a node goes bad. Of the two
// bad nodes, node 7 (index 6, in sigvm) is named over node 10 (index 9, in uy). Both numbers count
// from 1.
TEST(ResultData, FirstValueThatIsNotFinite)
{
    const MixedMesh m;
    results::AnalysisResults r;
    r.mesh = m.mesh;
    const std::size_t nodes = m.mesh.nodeCount();
    // Every node-sized array gets 15 finite values and every centre array 4, so the first call
    // finds nothing to report.
    for (auto* v : {&r.ux, &r.uy, &r.nodal.xx, &r.nodal.yy, &r.nodal.zz, &r.nodal.xy, &r.sig1, &r.sigvm})
        v->assign(nodes, 1.0);
    for (auto* v : {&r.centre.xx, &r.centre.yy, &r.centre.zz, &r.centre.xy})
        v->assign(m.mesh.elementCount(), 1.0);
    EXPECT_EQ(results::firstNonFinite(r), "");
    r.centre.xy[2] = std::nan("");
    EXPECT_EQ(results::firstNonFinite(r), "element 3");
    r.sigvm[6] = INFINITY;
    r.uy[9] = -INFINITY;
    EXPECT_EQ(results::firstNonFinite(r), "node 7");
}

// MixedMesh has 15 nodes and 4 elements. Each case starts from a valid grid and changes one thing.
// It must then get exactly its message, with the stream still empty, so every check runs before
// the first byte is written.
TEST(VtuFile, RefusesWhatItCannotWriteAndWritesNothing)
{
    const MixedMesh good;
    // Three values fit neither 15 points nor 4 cells, so one vector serves both length cases.
    const std::vector<double> shortField(3, 0.0);
    std::vector<double> withNan = good.pressure;
    // Index 4 is expected back as point 5.
    withNan[4] = std::nan("");
    results::Mesh pentagon = good.mesh;
    const int five[] = {0, 1, 2, 3, 4};
    pentagon.addElement(five, 5);
    results::Mesh outside = good.mesh;
    // Index 15 is one past the last of the 15 nodes.
    const int beyond[] = {0, 1, 15};
    outside.addElement(beyond, 3);

    const struct {
        const char* problem;
        std::function<void(results::VtuGrid&)> change;
    } cases[] = {
        {"there is no mesh", [](results::VtuGrid& g) { g.mesh = nullptr; }},
        {"element 5 has 5 nodes", [&](results::VtuGrid& g) { g.mesh = &pentagon; }},
        {"element 5 names a node outside the mesh", [&](results::VtuGrid& g) { g.mesh = &outside; }},
        {"the displacement lacks a component", [](results::VtuGrid& g) { g.displacementY = nullptr; }},
        {"point field P has 3 values for 15", [&](results::VtuGrid& g) { g.pointScalars = {{"P", &shortField}}; }},
        {"field P is not finite at point 5", [&](results::VtuGrid& g) { g.pointScalars = {{"P", &withNan}}; }},
        {"cell field C has 3 values for 4", [&](results::VtuGrid& g) { g.cellScalars = {{"C", &shortField}}; }},
    };
    for (const auto& c : cases) {
        results::VtuGrid grid;
        grid.mesh = &good.mesh;
        grid.displacementX = &good.ux;
        grid.displacementY = &good.uy;
        c.change(grid);
        std::ostringstream out;
        EXPECT_EQ(results::writeVtu(out, grid), c.problem);
        EXPECT_EQ(out.str(), "") << c.problem;
    }
}

} // namespace
