// The analysis data: the options that ask for an analysis kind, thickness,
// body, thermal and traction loads, and the model file section that carries
// them to the solver.

#include <gtest/gtest.h>

#include <string>

#include "conversioncase.h"
#include "modelfile.h"

namespace {

using modelfile::AnalysisKind;
using msh2model::Case;

// Two elements side by side, material 2 on the right.
modelfile::Model twoElementModel()
{
    modelfile::Model m;
    m.title = "two";
    m.materials = {{2e5, 0.3}, {7e4, 0.25}};
    // Element 1 takes material 1 and element 2 takes material 2; both are numbered from one.
    m.elementMaterials = {1, 2};
    // The loop walks a 5 × 3 grid of spacing 0.5 and skips the two points where both i and j are
    // odd. That leaves 13 nodes, numbered from one with j running fastest: node 1 is (0, 0), 3 is
    // (0, 1), 4 is (0.5, 0) and 13 is (2, 1).
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 2; ++j)
            if (i % 2 == 0 || j % 2 == 0)
                m.nodes.push_back({0.5 * i, 0.5 * j});
    // Each element lists its eight nodes counterclockwise, corner and mid-side in turn. Element 1
    // runs 1 (0,0), 4, 6 (1,0), 7, 8 (1,1), 5, 3 (0,1), 2, and element 2 shares the edge 6-7-8.
    m.elements = {{1, 4, 6, 7, 8, 5, 3, 2}, {6, 9, 11, 12, 13, 10, 8, 7}};
    m.essentials = {{1, 0, 0.0}};
    return m;
}

TEST(AnalysisData, NothingSetWritesNoSection)
{
    // A model of today keeps its text to the byte: the section is absent,
    // also with a plane-stress kind and materials without values.
    modelfile::Model m = twoElementModel();
    // A '*' opens a section keyword, so its absence shows that no section is written.
    const std::string text = modelfile::toText(m);
    EXPECT_EQ(text.find('*'), std::string::npos);
    // The text ends with the line of the single essential condition, with nothing after it.
    EXPECT_EQ(text.substr(text.size() - 16), " 1 0 0\n1 1 UX 0\n") << text;
    EXPECT_FALSE(m.hasAnalysisData());
}

TEST(AnalysisData, SectionFollowsTheBoundaryConditionsOneRecordALine)
{
    modelfile::Model m = twoElementModel();
    // A pressure of 1.5 on the edge through nodes 11, 12 and 13, the right side of element 2 at x
    // = 2.
    m.pressures = {{11, 12, 13, 1.5}};
    m.kind = AnalysisKind::PlaneStrain;
    m.materials[1].thickness = 0.25;
    m.materials[0].density = 7850.0;
    m.materials[1].density = 2700.0;
    m.materials[0].expansion = 1.2e-5;
    m.acceleration = std::array<double, 2>{0.0, -9.81};
    m.rotation = modelfile::Rotation{100.0, 1.0, -0.5};
    m.temperature = -20.0;
    m.nodeTemperatures = {{3, 40.0}};
    // Each traction holds six values, one pair per edge node. The first uses x-y components and is
    // written XY. The second, flagged true, uses normal and tangential components on the top edge
    // 13-10-8 and is written NT.
    m.tractions = {{11, 12, 13, false, {0.0, 1.0, 0.0, 1.0, 0.0, 1.0}},
                   {13, 10, 8, true, {98100.0, 0.0, 93195.0, 0.0, 88290.0, -0.125}}};
    const std::string text = modelfile::toText(m);
    // The section follows the boundary conditions and pressures, one record a line in a fixed
    // order from KIND to TRACTION, and *END closes it. Material records name their material by
    // number, and only values that are set appear: material 1 has no thickness, and material 2 has
    // no expansion.
    const std::string tail = "13 2 1\n"
                             " 1 0 1\n"
                             "1 1 UX 0\n"
                             "1 11 12 13 1.5\n"
                             "*ANALYSIS-DATA 1\n"
                             "KIND PLANE-STRAIN\n"
                             "THICKNESS 2 0.25\n"
                             "DENSITY 1 7850\n"
                             "DENSITY 2 2700\n"
                             "EXPANSION 1 1.2e-05\n"
                             "ACCELERATION 0 -9.81\n"
                             "ROTATION 100 1 -0.5\n"
                             "TEMPERATURE -20\n"
                             "NODE-TEMPERATURE 3 40\n"
                             "TRACTION 11 12 13 XY 0 1 0 1 0 1\n"
                             "TRACTION 13 10 8 NT 98100 0 93195 0 88290 -0.125\n"
                             "*END\n";
    // Keeps substr from going past the start of a text shorter than the tail.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;

    // Each value on its own opens the section; the kind is written only
    // when it is not plane stress.
    modelfile::Model axisymmetric = twoElementModel();
    axisymmetric.kind = AnalysisKind::Axisymmetric;
    EXPECT_NE(modelfile::toText(axisymmetric).find("\n*ANALYSIS-DATA 1\nKIND AXISYMMETRIC\n*END\n"),
              std::string::npos);
    modelfile::Model heated = twoElementModel();
    // A temperature of 0 still counts as set, so it opens the section.
    heated.temperature = 0.0;
    EXPECT_NE(modelfile::toText(heated).find("\n*ANALYSIS-DATA 1\nTEMPERATURE 0\n*END\n"), std::string::npos);
}

TEST(AnalysisOptions, ValuesAreRead)
{
    Case c;
    // addOption returns an empty string on success and the error text otherwise.
    EXPECT_EQ(addOption(c, "analysis", "plane-strain"), "");
    EXPECT_EQ(addOption(c, "thickness", "web:0.5"), "");
    EXPECT_EQ(addOption(c, "density", "web:7850"), "");
    EXPECT_EQ(addOption(c, "expansion", "web:-1.2e-5"), "");
    EXPECT_EQ(addOption(c, "temperature", "-30"), "");
    EXPECT_EQ(addOption(c, "acceleration", "0, -9.81"), "");
    EXPECT_EQ(addOption(c, "rotation", "314.16,1,2"), "");
    EXPECT_EQ(addOption(c, "traction", "end:TY=-5"), "");
    // A group name may contain spaces, and a component may be a linear expression in x and y.
    EXPECT_EQ(addOption(c, "traction", "dam face:TN=98100 - 9810*y, TT=0.25*x+y-1"), "");
    ASSERT_TRUE(c.kind);
    EXPECT_EQ(*c.kind, AnalysisKind::PlaneStrain);
    ASSERT_EQ(c.thicknesses.size(), 1u);
    EXPECT_EQ(c.thicknesses[0].group, "web");
    EXPECT_EQ(c.thicknesses[0].value, 0.5);
    EXPECT_EQ(c.densities[0].value, 7850.0);
    EXPECT_EQ(c.expansions[0].value, -1.2e-5);
    ASSERT_TRUE(c.temperature);
    // The temperature is a function of position; the constant −30 gives −30 at (3, 4).
    EXPECT_EQ(c.temperature->at(3, 4), -30.0);
    EXPECT_EQ(c.acceleration, (std::array<double, 2>{0.0, -9.81}));
    ASSERT_TRUE(c.rotation);
    EXPECT_EQ(c.rotation->omega, 314.16);
    EXPECT_EQ(c.rotation->x0, 1.0);
    EXPECT_EQ(c.rotation->y0, 2.0);
    ASSERT_EQ(c.tractions.size(), 2u);
    EXPECT_FALSE(c.tractions[0].normalTangential);
    EXPECT_EQ(c.tractions[0].components[0].at(3, 4), 0.0);
    // TX is left out and reads as 0, while TY is −5 everywhere.
    EXPECT_EQ(c.tractions[0].components[1].at(3, 4), -5.0);
    EXPECT_EQ(c.tractions[1].group, "dam face");
    EXPECT_TRUE(c.tractions[1].normalTangential);
    EXPECT_EQ(c.tractions[1].components[0].at(0, 10), 0.0);
    // at(x, y) evaluates a + b·x + c·y. TN = 98100 − 9810·y gives 0 at y = 10 and 98100 − 19620 at
    // y = 2.
    EXPECT_EQ(c.tractions[1].components[0].at(7, 2), 98100.0 - 2 * 9810.0);
    // TT = 0.25·x + y − 1 at (4, 3) gives 1 + 3 − 1 = 3.
    EXPECT_EQ(c.tractions[1].components[1].at(4, 3), 1.0 + 3.0 - 1.0);

    // A rotation without a point turns about the origin; a temperature
    // change may vary over the plane.
    Case about;
    EXPECT_EQ(addOption(about, "rotation", "50"), "");
    EXPECT_EQ(about.rotation->x0, 0.0);
    EXPECT_EQ(about.rotation->y0, 0.0);
    EXPECT_EQ(addOption(about, "temperature", "20 + 5*y"), "");
    // 20 + 5·4 = 40 at y = 4, whatever x is.
    EXPECT_EQ(about.temperature->at(3, 4), 40.0);
}

TEST(AnalysisOptions, LinearValuesTakeAnyOfTheirTerms)
{
    // Each text parses into a + b·x + c·y, where a is the constant, b the x coefficient and c the
    // y coefficient. Terms may repeat and add up ("y+y" gives c = 2). They may carry signs and
    // exponents and be spaced freely. "+3 + 2.5E+1*y - x" gives a = 3, b = −1 and c = 25.
    const struct {
        const char* text;
        double a, b, c;
    } good[] = {
        {"7", 7, 0, 0},       {"-y", 0, 0, -1},         {"x", 0, 1, 0},
        {"2*x", 0, 2, 0},     {"1e3-1e-2*y", 1e3, 0, -1e-2}, {"+3 + 2.5E+1*y - x", 3, -1, 25},
        {"y+y", 0, 0, 2},     {" 1 - 2 * x ", 1, -2, 0},
    };
    for (const auto& g : good) {
        Case c;
        ASSERT_EQ(addOption(c, "traction", std::string("edge:TX=") + g.text), "") << g.text;
        const auto& v = c.tractions[0].components[0];
        EXPECT_EQ(v.a, g.a) << g.text;
        EXPECT_EQ(v.b, g.b) << g.text;
        EXPECT_EQ(v.c, g.c) << g.text;
    }
    // Refused: a coefficient written after its variable or run into it, a power, brackets, two
    // numbers side by side, a dangling sign or '*', a NaN, an overflowing 1e999, and "e5" with no
    // digits before it. Each refusal leaves the traction list empty.
    for (const char* bad : {"", "z", "2x", "x*2", "2**x", "1 2", "1+", "*y", "nan", "1e999", "1e999*x", "x^2",
                            "9810*(10-y)", "1-", "e5"}) {
        Case c;
        EXPECT_EQ(addOption(c, "traction", std::string("edge:TX=") + bad),
                  "invalid value '" + std::string(bad) +
                      "' for 'TX' (a number, or a linear function of x and y such as 98100-9810*y)")
            << bad;
        EXPECT_TRUE(c.tractions.empty());
    }
}

TEST(AnalysisOptions, BadValuesAreNamed)
{
    const struct {
        const char* option;
        const char* value;
        const char* error;
    } cases[] = {
        {"analysis", "plane", "unknown analysis kind 'plane' (plane-stress, plane-strain or axisymmetric)"},
        {"analysis", "Plane-Strain", "unknown analysis kind 'Plane-Strain' (plane-stress, plane-strain or axisymmetric)"},
        {"thickness", "web", "expected GROUP:thickness, not 'web'"},
        {"thickness", "web:0", "the thickness of 'web' must be positive"},
        {"thickness", "web:-1", "the thickness of 'web' must be positive"},
        {"thickness", "web:thick", "invalid thickness 'thick' for 'web'"},
        {"density", "web:-1e-9", "the density of 'web' must not be negative"},
        {"density", "web:inf", "invalid density 'inf' for 'web'"},
        {"expansion", "web:", "invalid expansion '' for 'web'"},
        {"temperature", "warm",
         "the temperature change must be a number or a linear function of x and y such as 20+5*y, not 'warm'"},
        {"acceleration", "-9.81", "expected AX,AY, two numbers, not '-9.81'"},
        {"acceleration", "0,-9.81,0", "expected AX,AY, two numbers, not '0,-9.81,0'"},
        {"rotation", "100,1", "expected OMEGA or OMEGA,X0,Y0, numbers, not '100,1'"},
        {"rotation", "fast", "expected OMEGA or OMEGA,X0,Y0, numbers, not 'fast'"},
        {"traction", "end", "expected GROUP:TX=V,TY=V or GROUP:TN=V,TT=V, not 'end'"},
        {"traction", "end:TZ=1", "unknown component 'TZ' (TX, TY, TN or TT)"},
        {"traction", "end:TX", "expected TX=V,TY=V or TN=V,TT=V, not 'TX'"},
        {"traction", "end:TX=1,TX=2", "'TX' given twice"},
        {"traction", "end:TX=1,TT=2",
         "TX or TY and TN or TT mixed: give x and y components or normal and tangential ones"},
        {"traction", "end:FX=1", "unknown component 'FX' (TX, TY, TN or TT)"},
    };
    // Names are matched case-sensitively, so "Plane-Strain" is unknown. A thickness of 0 is
    // refused, while a density is refused only when it is negative. Each error quotes the bad
    // value, and the case stays empty field by field.
    for (const auto& c : cases) {
        Case target;
        EXPECT_EQ(addOption(target, c.option, c.value), c.error) << c.option << " " << c.value;
        EXPECT_FALSE(target.kind || target.temperature || target.acceleration || target.rotation);
        EXPECT_TRUE(target.thicknesses.empty() && target.densities.empty() && target.expansions.empty() &&
                    target.tractions.empty());
    }
}

TEST(AnalysisOptions, GivenTwiceOrAgainstTheKindWhicheverComesFirst)
{
    // Each pair is refused at its second option, in either order.
    const struct {
        // Each of first and second holds an option name and its value.
        const char* first[2];
        const char* second[2];
        const char* error; // of the second
    } cases[] = {
        {{"analysis", "plane-strain"}, {"analysis", "plane-strain"}, "the analysis kind is given twice"},
        {{"thickness", "web:1"}, {"thickness", "web :2"}, "the thickness of 'web' is given twice"},
        {{"density", "web:1"}, {"density", "web:1"}, "the density of 'web' is given twice"},
        {{"expansion", "web:1"}, {"expansion", "web:2"}, "the expansion of 'web' is given twice"},
        {{"temperature", "1"}, {"temperature", "2"}, "the temperature change is given twice"},
        {{"acceleration", "0,1"}, {"acceleration", "0,2"}, "the acceleration is given twice"},
        {{"rotation", "1"}, {"rotation", "2"}, "the rotation is given twice"},
        {{"traction", "end:TX=1"}, {"traction", "end:TY=1"}, "the traction on 'end' is given twice"},
        {{"analysis", "axisymmetric"}, {"thickness", "web:1"}, "an axisymmetric analysis takes no thickness"},
        {{"thickness", "web:1"}, {"analysis", "axisymmetric"},
         "an axisymmetric analysis takes no thickness, and 'web' is given one"},
        {{"analysis", "axisymmetric"}, {"acceleration", "1,-9.81"},
         "an axisymmetric analysis takes an acceleration along the axis only (AX = 0)"},
        {{"acceleration", "1,-9.81"}, {"analysis", "axisymmetric"},
         "an axisymmetric analysis takes an acceleration along the axis only (AX = 0)"},
        {{"analysis", "axisymmetric"}, {"rotation", "10,0,1"},
         "an axisymmetric analysis rotates about its axis: the rotation takes no point"},
        {{"rotation", "10,1,0"}, {"analysis", "axisymmetric"},
         "an axisymmetric analysis rotates about its axis: the rotation takes no point"},
        {{"analysis", "plane-strain"}, {"material", "rubber:1,0.5"},
         "Poisson's ratio of 'rubber' must be below 0.5 in a plane-strain analysis"},
        {{"material", "rubber:1,0.5"}, {"analysis", "axisymmetric"},
         "Poisson's ratio of 'rubber' must be below 0.5 in an axisymmetric analysis"},
    };
    // Duplicates are counted per group: "web :2" clashes with "web", so spaces around a group name
    // do not make a new group. Conflicts with the axisymmetric kind are caught in either order.
    // When the thickness came first, the message also names the group that has one.
    for (const auto& c : cases) {
        Case target;
        ASSERT_EQ(addOption(target, c.first[0], c.first[1]), "") << c.first[0] << " " << c.first[1];
        // The first option must succeed, and only the second option's error is compared.
        EXPECT_EQ(addOption(target, c.second[0], c.second[1]), c.error) << c.second[0] << " " << c.second[1];
    }

    // What is allowed: the point 0,0 and an axial acceleration in an
    // axisymmetric analysis, Poisson's ratio 0.5 in plane stress, a
    // pressure and a traction on one curve.
    Case allowed;
    // A rotation point of 0,0 and an acceleration with AX = 0 are both accepted by an axisymmetric
    // kind given afterwards.
    EXPECT_EQ(addOption(allowed, "rotation", "10,0,0"), "");
    EXPECT_EQ(addOption(allowed, "acceleration", "0,-9.81"), "");
    EXPECT_EQ(addOption(allowed, "analysis", "axisymmetric"), "");
    Case plane;
    // Poisson's ratio 0.5 is refused only in plane strain and axisymmetric analyses, so plane
    // stress takes it.
    EXPECT_EQ(addOption(plane, "material", "rubber:1,0.5"), "");
    EXPECT_EQ(addOption(plane, "analysis", "plane-stress"), "");
    EXPECT_EQ(addOption(plane, "pressure", "end:1"), "");
    // A pressure and a traction may both act on the group "end".
    EXPECT_EQ(addOption(plane, "traction", "end:TT=1"), "");
}

TEST(AnalysisOptions, CaseFilesHoldThemUnderTheSameNames)
{
    Case c;
    // A case file holds one option a line, named with or without a leading "--", and takes the
    // same values as addOption.
    readCaseText(c,
                 "analysis axisymmetric\n"
                 "--density disc:7850\n"
                 "rotation 314\n"
                 "traction rim:TN=-1,TT=0\n",
                 "disc.case");
    EXPECT_EQ(c.kind, AnalysisKind::Axisymmetric);
    EXPECT_EQ(c.densities.size(), 1u);
    EXPECT_EQ(c.tractions.size(), 1u);
    EXPECT_TRUE(c.rotation);
    Case bad;
    try {
        readCaseText(bad, "analysis axisymmetric\n\nthickness disc:2\n", "disc.case");
        ADD_FAILURE() << "accepted";
    } catch (const msh2model::CaseFileError& error) {
        EXPECT_EQ(std::string(error.what()), "disc.case:3: an axisymmetric analysis takes no thickness");
    }
}

} // namespace
