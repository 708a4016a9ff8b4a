// Plain meshes, built here, converted into models: element order, node
// numbering, boundary conditions and the faults of mesh and case.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <sstream>
#include <string>

#include "conversion.h"
#include "model_text.h"

namespace {

using msh2model::Case;
using msh2model::ConversionError;
using msh2model::PlaneMesh;
using msh2modeltest::ModelText;
using msh2modeltest::parseModel;

// Curve entities of the grid below.
enum Curve { kLeft = 1, kBottom, kRight, kTop, kMiddle };

// A rectangle W x H of nx x ny eight-node quadrilaterals in surface 1, or in
// surfaces 1 and 2 split at x = W / 2, with its four sides and the line
// x = W / 2 as curve entities and the corner (W, H) as point 1; the top
// side is also in the unnamed curve group 17.
struct Grid {
    // Element counts across and up, then the rectangle's size; the defaults give 8 elements with
    // corners every 1 in x and every 0.5 in y.
    int nx = 4, ny = 2;
    double W = 4.0, H = 1.0;
    bool clockwise = false;    // elements listed clockwise
    bool rightReversed = false; // the right side's edges drawn from top to bottom
    bool twoSurfaces = false;
    bool scrambled = false;    // node indices in no useful order

    // Nodes sit on a lattice of half-element steps (i, j) with 0 <= i <= 2 nx and 0 <= j <= 2 ny,
    // so each corner and mid-side node appears once. For the default 4 x 2 that is 9 x 5 = 45
    // points less the 8 element centres, giving 37 nodes numbered column by column from x = 0.
    PlaneMesh build() const
    {
        PlaneMesh mesh;
        // Maps a lattice point to its node index, so elements and edges shared between neighbours
        // use one node.
        std::map<std::pair<int, int>, int> index;
        for (int i = 0; i <= 2 * nx; ++i)
            for (int j = 0; j <= 2 * ny; ++j)
                if (i % 2 == 0 || j % 2 == 0) {
                    index[{i, j}] = static_cast<int>(mesh.nodes.size());
                    mesh.nodes.push_back({i * W / (2 * nx), j * H / (2 * ny), 0.0});
                }
        // index.at throws for a point never created, such as a centre.
        auto id = [&](int i, int j) { return index.at({i, j}); };
        for (int ex = 0; ex < nx; ++ex)
            for (int ey = 0; ey < ny; ++ey) {
                const int i = 2 * ex, j = 2 * ey;
                // Elements whose left corner column 2 ex is at least nx lie at x >= W / 2 and go
                // to surface 2; with nx = 4 those are ex = 2 and 3.
                const int surface = twoSurfaces && 2 * ex >= nx ? 2 : 1;
                // Corners come first, then mid-sides, with mid-side k + 4 lying between corners k
                // and k + 1 (taken modulo 4). The clockwise list walks the same corners the other
                // way round and keeps that rule.
                if (!clockwise)
                    mesh.quads.push_back({{id(i, j), id(i + 2, j), id(i + 2, j + 2), id(i, j + 2), id(i + 1, j),
                                           id(i + 2, j + 1), id(i + 1, j + 2), id(i, j + 1)},
                                          surface});
                else
                    mesh.quads.push_back({{id(i, j), id(i, j + 2), id(i + 2, j + 2), id(i + 2, j), id(i, j + 1),
                                           id(i + 1, j + 2), id(i + 2, j + 1), id(i + 1, j)},
                                          surface});
            }
        // An edge lists its two end nodes and then its mid-side node. Each vertical line has ny
        // edges, the middle one at lattice column nx, that is x = W / 2.
        for (int e = 0; e < ny; ++e) {
            const int j = 2 * e;
            mesh.edges.push_back({{id(0, j), id(0, j + 2), id(0, j + 1)}, kLeft});
            if (rightReversed)
                mesh.edges.push_back({{id(2 * nx, j + 2), id(2 * nx, j), id(2 * nx, j + 1)}, kRight});
            else
                mesh.edges.push_back({{id(2 * nx, j), id(2 * nx, j + 2), id(2 * nx, j + 1)}, kRight});
            mesh.edges.push_back({{id(nx, j), id(nx, j + 2), id(nx, j + 1)}, kMiddle});
        }
        // Bottom and top each get nx edges, both drawn in the direction of +x.
        for (int e = 0; e < nx; ++e) {
            const int i = 2 * e;
            mesh.edges.push_back({{id(i, 0), id(i + 2, 0), id(i + 1, 0)}, kBottom});
            mesh.edges.push_back({{id(i, 2 * ny), id(i + 2, 2 * ny), id(i + 1, 2 * ny)}, kTop});
        }
        // The point entity holds the single node at (W, H).
        mesh.points.push_back({id(2 * nx, 2 * ny), 1});
        // Each group is {dimension, number, name, entities}, where dimension 2 is a surface, 1 a
        // curve and 0 a point, as the error messages name them. Group 17 has an empty name and
        // holds the same curve as "top".
        mesh.groups = {{2, 1, "body", {1, 2}}, {1, 11, "left", {kLeft}}, {1, 12, "bottom", {kBottom}},
                       {1, 13, "right", {kRight}}, {1, 14, "top", {kTop}}, {1, 15, "middle", {kMiddle}},
                       {0, 16, "corner", {1}}, {1, 17, "", {kTop}}};
        // The two-surface mesh has no "body" group: its surfaces are "steel" for x < W / 2 and
        // "aluminium" for the rest.
        if (twoSurfaces) {
            mesh.groups[0] = {2, 1, "steel", {1}};
            mesh.groups.push_back({2, 2, "aluminium", {2}});
        }
        return scrambled ? scramble(mesh) : mesh;
    }

    // The same mesh with node k renamed 7 k + 3 modulo the node count.
    static PlaneMesh scramble(const PlaneMesh& mesh)
    {
        // With 7 sharing no factor with n the renaming is one-to-one, so every slot of s.nodes is
        // filled. For the default n = 37, node 0 becomes 3 and node 5 becomes 38 mod 37 = 1; the
        // strip's 667 nodes are no multiple of 7 either.
        const int n = static_cast<int>(mesh.nodes.size());
        auto to = [n](int k) { return static_cast<int>((7LL * k + 3) % n); };
        PlaneMesh s = mesh;
        for (int k = 0; k < n; ++k)
            s.nodes[static_cast<std::size_t>(to(k))] = mesh.nodes[static_cast<std::size_t>(k)];
        // Every reference to a node in quads, edges and points is renamed the same way, so the
        // geometry stays the same.
        for (auto& q : s.quads)
            for (int& k : q.nodes)
                k = to(k);
        for (auto& e : s.edges)
            for (int& k : e.nodes)
                k = to(k);
        for (auto& p : s.points)
            p.node = to(p.node);
        return s;
    }
};

// The least a model needs here is one material on the whole body, with x held on the left and y on
// the bottom. addOption's messages are ignored since these options are accepted.
Case basicCase()
{
    Case c;
    addOption(c, "material", "body:2.1e5,0.3");
    addOption(c, "displacement", "left:UX=0");
    addOption(c, "displacement", "bottom:UY=0");
    return c;
}

// The model is written to text and parsed back, so the checks see exactly what a reader of the
// file would.
ModelText converted(const PlaneMesh& mesh, const Case& c)
{
    return parseModel(modelfile::toText(msh2model::convert(mesh, c, "grid.msh")));
}

// Kept as text so two conversions can be compared byte for byte.
std::string convertedText(const PlaneMesh& mesh, const Case& c)
{
    return modelfile::toText(msh2model::convert(mesh, c, "grid.msh"));
}

TEST(Conversion, ElementsRunAnticlockwiseWhateverTheOrientationOfTheMesh)
{
    Grid anticlockwise;
    Grid clockwise;
    clockwise.clockwise = true;
    Case c = basicCase();
    addOption(c, "pressure", "right:1");
    // The input is clockwise and also carries a pressure, so the order of the pressure edges is
    // exercised as well as the elements.
    const ModelText m = converted(clockwise.build(), c);
    ASSERT_EQ(m.elements.size(), 8u);
    for (const auto& e : m.elements) {
        EXPECT_GT(twiceArea(m, e), 0.0);
        // Corner, mid-side, corner, ...: every odd node halfway between its neighbours.
        for (std::size_t k = 1; k < 8; k += 2)
            for (int c2 = 0; c2 < 2; ++c2)
                EXPECT_DOUBLE_EQ(m.at(e[k])[c2], 0.5 * (m.at(e[k - 1])[c2] + m.at(e[(k + 1) % 8])[c2]));
    }
    // Only the element order differs between the two inputs, and it must not show in the model at
    // all.
    EXPECT_EQ(convertedText(clockwise.build(), c), convertedText(anticlockwise.build(), c));
}

TEST(Conversion, PressureActsIntoTheMaterialWhicheverWayTheCurveRuns)
{
    Grid forward;
    Grid reversed;
    reversed.rightReversed = true;
    Case c = basicCase();
    addOption(c, "pressure", "right:2.5");
    const ModelText m = converted(forward.build(), c);
    ASSERT_EQ(m.pressures.size(), 2u);
    for (const auto& p : m.pressures) {
        // On x = W the material lies to the left of travel only when going up.
        const auto& first = m.at(p.nodes[0]);
        const auto& middle = m.at(p.nodes[1]);
        const auto& second = m.at(p.nodes[2]);
        EXPECT_EQ(first[0], 4.0);
        EXPECT_EQ(second[0], 4.0);
        EXPECT_LT(first[1], second[1]);
        EXPECT_DOUBLE_EQ(middle[1], 0.5 * (first[1] + second[1]));
        EXPECT_EQ(p.value, 2.5);
    }
    // Drawing the right side from top to bottom must give the same text as drawing it from bottom
    // to top.
    EXPECT_EQ(convertedText(reversed.build(), c), convertedText(forward.build(), c));
}

// Equal text for scrambled input shows that output node numbers come from the conversion's own
// renumbering.
TEST(Conversion, ModelDoesNotDependOnTheInputNodeNumbers)
{
    Grid plain;
    Grid scrambled;
    scrambled.scrambled = true;
    Case c = basicCase();
    addOption(c, "pressure", "right:-1");
    addOption(c, "load", "corner:FX=3");
    EXPECT_EQ(convertedText(scrambled.build(), c), convertedText(plain.build(), c));
}

TEST(Conversion, NodesAreRenumberedForANarrowBand)
{
    // A long strip 60 x 3 elements: numbered across the strip, no element
    // spans more than two columns of corner and mid-side nodes (2 x (7 + 4)).
    Grid strip;
    // With 60 x 3 elements the strip has 121 x 7 lattice points less 180 centres, giving 667
    // nodes.
    strip.nx = 60;
    strip.ny = 3;
    strip.W = 60.0;
    strip.H = 3.0;
    strip.scrambled = true;
    const PlaneMesh mesh = strip.build();
    // The widest spread of node indices within one input element, which scrambling makes large.
    int inputWidth = 0;
    for (const auto& q : mesh.quads)
        inputWidth = std::max(inputWidth, *std::max_element(q.nodes.begin(), q.nodes.end()) -
                                              *std::min_element(q.nodes.begin(), q.nodes.end()));
    const ModelText m = converted(mesh, basicCase());
    // Checked first so that the narrow band below is shown to come from renumbering, not from the
    // input order.
    EXPECT_GT(inputWidth, 400);
    EXPECT_LE(msh2modeltest::nodeBandwidth(m.elements), 22);
}

TEST(Conversion, PrescribedDisplacementsAppearOncePerNodeAndDirection)
{
    // left and bottom share the node at the origin; "corner" lies on no restrained curve.
    Case c;
    addOption(c, "material", "body:2.1e5,0.3");
    addOption(c, "displacement", "left:UX=0,UY=0");
    addOption(c, "displacement", "bottom:UY=0");
    addOption(c, "displacement", "corner:UX=0.01");
    const ModelText m = converted(Grid{}.build(), c);
    // left: 5 nodes x 2; bottom: 9 nodes, one of them already held in UY; corner: 1.
    ASSERT_EQ(m.essentials.size(), 10u + 8u + 1u);
    // Counts each (node, direction) pair; any count above 1 is a duplicate record.
    std::map<std::pair<int, std::string>, int> seen;
    for (const auto& e : m.essentials)
        EXPECT_EQ(++seen[std::make_pair(e.node, e.word)], 1) << "node " << e.node << " " << e.word;
    // 0.01 is the only nonzero prescribed value, so it picks out the corner's record.
    const auto corner = std::find_if(m.essentials.begin(), m.essentials.end(),
                                     [&](const auto& e) { return e.value == 0.01; });
    ASSERT_NE(corner, m.essentials.end());
    EXPECT_EQ(corner->word, "UX");
    EXPECT_EQ(m.at(corner->node), (std::array<double, 2>{4.0, 1.0}));
}

TEST(Conversion, PointLoadsAndSeveralMaterials)
{
    Grid grid;
    grid.twoSurfaces = true;
    Case c;
    addOption(c, "material", "steel:2.1e5,0.3");
    addOption(c, "material", "aluminium:7e4,0.33");
    addOption(c, "displacement", "left:UX=0,UY=0");
    addOption(c, "load", "corner:FX=2,FY=-1");
    const ModelText m = converted(grid.build(), c);
    ASSERT_EQ(m.materials.size(), 2u);
    EXPECT_EQ(m.materials[1], (std::array<double, 2>{7e4, 0.33}));
    // Materials are numbered from 1 in option order, steel 1 and aluminium 2. An element's x
    // centre is the mean x of its eight nodes, and it is below 2 (W / 2) for steel.
    for (std::size_t e = 0; e < m.elements.size(); ++e) {
        double xMid = 0.0;
        for (int id : m.elements[e])
            xMid += m.at(id)[0] / 8.0;
        EXPECT_EQ(m.elementMaterials[e], xMid < 2.0 ? 1 : 2) << "element " << e + 1;
    }
    // A load with FX and FY gives two records on the same node, FX first.
    ASSERT_EQ(m.loads.size(), 2u);
    EXPECT_EQ(m.at(m.loads[0].node), (std::array<double, 2>{4.0, 1.0}));
    EXPECT_EQ(m.loads[0].word, "FX");
    EXPECT_EQ(m.loads[0].value, 2.0);
    EXPECT_EQ(m.loads[1].word, "FY");
    EXPECT_EQ(m.loads[1].value, -1.0);
}

// Group 17 has no name, so its number stands for it; since it holds the same curve as "top", both
// cases give the same text.
TEST(Conversion, UnnamedGroupsAreNamedByTheirNumber)
{
    Case byName = basicCase();
    addOption(byName, "displacement", "top:UY=0.5");
    Case byNumber = basicCase();
    addOption(byNumber, "displacement", "17:UY=0.5");
    EXPECT_EQ(convertedText(Grid{}.build(), byNumber), convertedText(Grid{}.build(), byName));
}

TEST(Conversion, AnalysisDataGoesToTheMaterialsAndTheEdges)
{
    Grid grid;
    grid.twoSurfaces = true;
    Grid reversed = grid;
    reversed.rightReversed = true;
    Case c;
    // Each string is an option name and its value, split at the first space below; the order of
    // the materials matters because it fixes their numbers.
    for (const char* option : {"material steel:2.1e5,0.3", "material aluminium:7e4,0.33", "analysis plane-strain",
                               "thickness aluminium:0.5", "density steel:7850", "expansion aluminium:2.3e-5",
                               "expansion steel:1.2e-5", "acceleration 0,-9.81", "rotation 100,2,0.5",
                               "temperature 30", "displacement left:UX=0,UY=0", "traction right:TN=10-2*y,TT=1",
                               "traction top:TX=3"}) {
        const std::string line = option;
        ASSERT_EQ(addOption(c, line.substr(0, line.find(' ')), line.substr(line.find(' ') + 1)), "") << line;
    }
    const ModelText m = converted(grid.build(), c);
    // Materials by the order of the options; the tractions after them.
    const std::string head = "*ANALYSIS-DATA 1\n"
                             "KIND PLANE-STRAIN\n"
                             "THICKNESS 2 0.5\n"
                             "DENSITY 1 7850\n"
                             "EXPANSION 1 1.2e-05\n"
                             "EXPANSION 2 2.3e-05\n"
                             "ACCELERATION 0 -9.81\n"
                             "ROTATION 100 2 0.5\n"
                             "TEMPERATURE 30\n";
    // Per-material lines use the material's number, so THICKNESS 2 is aluminium, and EXPANSION
    // lines come in material order although aluminium's was given first.
    ASSERT_EQ(m.analysisData.substr(0, head.size()), head) << m.analysisData;
    // "*END\n" is 5 characters and is the last record of the block.
    ASSERT_EQ(m.analysisData.substr(m.analysisData.size() - 5), "*END\n");

    // Six edges: two on the right (normal 10 - 2y at each node, tangential
    // 1), four on the top (3 in x); each listed as its element runs
    // anticlockwise, so upwards on the right and leftwards on the top.
    std::istringstream records(m.analysisData.substr(head.size()));
    int right = 0, top = 0;
    std::array<int, 3> previous{0, 0, 0};
    for (int k = 0; k < 6; ++k) {
        std::string keyword, kind;
        std::array<int, 3> ids{};
        std::array<double, 6> v{};
        // Each record is TRACTION, three node numbers (end, middle, end), a kind, then two values
        // per node.
        records >> keyword >> ids[0] >> ids[1] >> ids[2] >> kind;
        for (double& value : v)
            records >> value;
        ASSERT_TRUE(records && keyword == "TRACTION") << m.analysisData;
        // std::array compares lexicographically, so the edges must be listed in increasing node
        // numbers.
        EXPECT_LT(previous, ids);
        previous = ids;
        const auto &a = m.at(ids[0]), &b = m.at(ids[1]), &e = m.at(ids[2]);
        if (kind == "NT") {
            ++right;
            EXPECT_EQ(a[0], 4.0);
            EXPECT_EQ(e[0], 4.0);
            EXPECT_LT(a[1], e[1]);
            // NT gives the normal then the tangential value at each node, with 10 - 2y taken at
            // that node's y: at y = 0.5 the normal value is 9.
            EXPECT_EQ(v, (std::array<double, 6>{10 - 2 * a[1], 1, 10 - 2 * b[1], 1, 10 - 2 * e[1], 1}));
        } else {
            ++top;
            EXPECT_EQ(kind, "XY");
            EXPECT_EQ(a[1], 1.0);
            EXPECT_GT(a[0], e[0]);
            // XY gives the x then the y component, and TX alone leaves y at 0.
            EXPECT_EQ(v, (std::array<double, 6>{3, 0, 3, 0, 3, 0}));
        }
    }
    EXPECT_EQ(right, 2);
    EXPECT_EQ(top, 4);
    std::string end;
    records >> end;
    EXPECT_EQ(end, "*END");
    // Tractions also follow the element direction, so a reversed right side changes nothing.
    EXPECT_EQ(convertedText(reversed.build(), c), convertedText(grid.build(), c));
}

TEST(Conversion, TemperatureVaryingOverThePlaneIsGivenAtEveryNode)
{
    Case uniform = basicCase();
    addOption(uniform, "temperature", "12.5");
    // A constant temperature is a single TEMPERATURE line, with nothing per node.
    EXPECT_EQ(converted(Grid{}.build(), uniform).analysisData, "*ANALYSIS-DATA 1\nTEMPERATURE 12.5\n*END\n");

    Case varying = basicCase();
    addOption(varying, "temperature", "10-2*x+y");
    const ModelText m = converted(Grid{}.build(), varying);
    std::istringstream records(m.analysisData);
    std::string word;
    // Skips "*ANALYSIS-DATA" and its "1".
    records >> word >> word;
    std::size_t count = 0;
    // Reads NODE-TEMPERATURE records until another word, which must then be *END.
    for (records >> word; word == "NODE-TEMPERATURE"; records >> word) {
        int node = 0;
        double change = 0.0;
        records >> node >> change;
        ++count;
        // Nodes appear in order 1, 2, ... with no gaps, and the expression is evaluated at each
        // node's x and y: the node at (4, 1) gets 10 - 8 + 1 = 3.
        EXPECT_EQ(node, static_cast<int>(count));
        EXPECT_EQ(change, 10.0 - 2.0 * m.at(node)[0] + m.at(node)[1]) << "node " << node;
    }
    EXPECT_EQ(word, "*END");
    EXPECT_EQ(count, m.nodes.size());
}

TEST(Conversion, TitleNamesTheSourceFileInALineTheReaderKeepsWhole)
{
    // Only the file name after the last "/" is kept.
    EXPECT_EQ(msh2model::titleFor("meshes/plate.msh"), "Converted by msh2model from plate.msh");
    // A newline is replaced by "?" so the title stays on one line.
    EXPECT_EQ(msh2model::titleFor("odd\nname.geo"), "Converted by msh2model from odd?name.geo");
    const std::string title = msh2model::titleFor(std::string(300, 'x') + ".geo");
    // A 304-character name is cut so that the title is 98 characters, the last three being "...".
    EXPECT_EQ(title.size(), 98u);
    EXPECT_EQ(title.substr(95), "...");
}

TEST(Conversion, FaultsOfTheMeshAndTheCase)
{
    Grid twoSurfaces;
    twoSurfaces.twoSurfaces = true;
    // Only node 3 leaves z = 0, so z runs from 0 to 0.5.
    PlaneMesh raised = Grid{}.build();
    raised.nodes[3][2] = 0.5;
    PlaneMesh collapsed = Grid{}.build();
    // All eight nodes of the first element are moved to (1, 1, 0), so its area is zero and the
    // message names that shared corner.
    for (int k : {0, 1, 2, 3, 4, 5, 6, 7})
        collapsed.nodes[static_cast<std::size_t>(collapsed.quads[0].nodes[static_cast<std::size_t>(k)])] = {1, 1, 0};

    // Adds one option to the otherwise valid basicCase, so the added option is the only fault.
    const auto withOption = [](const char* name, const char* value) {
        Case c = basicCase();
        addOption(c, name, value);
        return c;
    };
    // It has a material and a pressure but no displacement.
    Case unrestrained;
    addOption(unrestrained, "material", "body:1,0");
    addOption(unrestrained, "pressure", "right:1");
    Case noMaterial;
    addOption(noMaterial, "displacement", "left:UX=0");
    // The corner (4, 1) is also the right end of top, so that node gets both UY = 1 and UY = 2.
    Case conflicting = withOption("displacement", "corner:UY=1");
    addOption(conflicting, "displacement", "top:UY=2");
    Case overlapping = withOption("material", "other:1,0");
    Case halfMaterial;
    addOption(halfMaterial, "material", "steel:1,0");
    addOption(halfMaterial, "displacement", "left:UX=0");
    PlaneMesh withoutGroups = Grid{}.build();
    withoutGroups.groups.clear();
    PlaneMesh overlappingMesh = Grid{}.build();
    // "other" covers surface 1 just as "body" does, so a material on each makes them overlap.
    overlappingMesh.groups.push_back({2, 20, "other", {1}});
    // Shifting every x by -1 spreads nodes from x = -1 to 3; the message names (-1, 0), where the
    // first node of the mesh moved to.
    PlaneMesh acrossTheAxis = Grid{}.build();
    for (auto& node : acrossTheAxis.nodes)
        node[0] -= 1.0;

    // Messages list every group in mesh order, a named one by its quoted name and an unnamed one
    // by its bare number. A number finds only an unnamed group, so "16" fails while "17" is found.
    const struct {
        const char* what;
        PlaneMesh mesh;
        Case c;
        std::string message;
    } cases[] = {
        {"unknown group", Grid{}.build(), withOption("pressure", "rigth:1"),
         "No physical group 'rigth' in the mesh; it holds 'body' (surface), 'left' (curve), 'bottom' (curve), "
         "'right' (curve), 'top' (curve), 'middle' (curve), 'corner' (point), 17 (curve)."},
        {"number of a named group", Grid{}.build(), withOption("displacement", "16:UX=0"),
         "No physical group '16' in the mesh; it holds 'body' (surface), 'left' (curve), 'bottom' (curve), "
         "'right' (curve), 'top' (curve), 'middle' (curve), 'corner' (point), 17 (curve)."},
        {"unnamed curve group as a material", Grid{}.build(), withOption("material", "17:1,0"),
         "The physical group '17' is a curve; materials go on physical surfaces."},
        {"material on a curve", Grid{}.build(), withOption("material", "left:1,0"),
         "The physical group 'left' is a curve; materials go on physical surfaces."},
        {"pressure on a point", Grid{}.build(), withOption("pressure", "corner:1"),
         "The physical group 'corner' is a point; pressures go on physical curves."},
        {"load on a curve", Grid{}.build(), withOption("load", "top:FY=1"),
         "The physical group 'top' is a curve; point loads go on physical points (a load along a curve is a --traction)."},
        {"pressure inside the mesh", Grid{}.build(), withOption("pressure", "middle:1"),
         "The physical curve 'middle' has no edges on the boundary of the mesh: a pressure needs one."},
        {"traction inside the mesh", Grid{}.build(), withOption("traction", "middle:TX=1"),
         "The physical curve 'middle' has no edges on the boundary of the mesh: a traction needs one."},
        {"traction on a point", Grid{}.build(), withOption("traction", "corner:TN=1"),
         "The physical group 'corner' is a point; tractions go on physical curves."},
        {"thickness of a surface without material", overlappingMesh, withOption("thickness", "other:2"),
         "The physical surface 'other' is given a thickness but no material."},
        {"density of a curve", Grid{}.build(), withOption("density", "left:2"),
         "The physical group 'left' is a curve; a density goes on a physical surface."},
        {"expansion of an unknown group", Grid{}.build(), withOption("expansion", "steel:1e-5"),
         "No physical group 'steel' in the mesh; it holds 'body' (surface), 'left' (curve), 'bottom' (curve), "
         "'right' (curve), 'top' (curve), 'middle' (curve), 'corner' (point), 17 (curve)."},
        {"axisymmetric across the axis", acrossTheAxis, withOption("analysis", "axisymmetric"),
         "The node at (-1, 0) lies left of the axis: in an axisymmetric model x is the radius, and no node may "
         "have x below 0."},
        {"no restraint", Grid{}.build(), unrestrained,
         "The model has no prescribed displacement: it would not be restrained at all (name a curve or point "
         "with --displacement GROUP:UX=0,UY=0)."},
        {"no material", Grid{}.build(), noMaterial,
         "No material given: name each physical surface with --material GROUP:E,NU."},
        {"a surface without material", twoSurfaces.build(), halfMaterial,
         "4 of the 8 elements lie in no physical surface given a material."},
        {"one surface given two materials", Grid{}.build(), withOption("material", "body:1,0"),
         "The physical surface 'body' is given two materials."},
        {"two surfaces sharing elements", overlappingMesh, overlapping,
         "The physical surfaces 'body' and 'other' overlap: an element can have one material only."},
        {"two values for one displacement", Grid{}.build(), conflicting,
         "The node at (4, 1) has two different prescribed UY, from 'corner' and 'top'."},
        {"not planar", raised, basicCase(),
         "The mesh is not planar: z runs from 0 to 0.5; a plane model needs every node at one z."},
        {"element without area", collapsed, basicCase(), "The element with a corner at (1, 1) has no area."},
        {"no elements", PlaneMesh{}, basicCase(), "The mesh holds no quadrilateral elements."},
        {"no groups at all", withoutGroups, basicCase(),
         "No physical group 'body' in the mesh; it holds no physical groups (a CAD file has none: Merge it "
         "into a .geo file that names them)."},
    };
    // Every case must throw ConversionError with exactly its message, and a normal return counts
    // as a failure.
    for (const auto& c : cases) {
        try {
            msh2model::convert(c.mesh, c.c, "grid.msh");
            ADD_FAILURE() << c.what << ": converted";
        } catch (const ConversionError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.what;
        }
    }
}

} // namespace
