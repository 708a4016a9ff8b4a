// The msh2model program on stored Gmsh meshes and on geometries it meshes
// itself: the same model from every mesh-file version and encoding, the
// command line, the case file, and the faults that end a run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console_program.h"
#include "conversion.h"
#include "gmshinput.h"
#include "model_text.h"

namespace {

namespace fs = std::filesystem;
using msh2modeltest::ModelText;
using msh2modeltest::parseModel;
using testsupport::readFile;
using testsupport::writeFile;

// Group names here must match the physical groups of the stored quarter-ring meshes. Each option
// is followed by its value, and with() appends the input and model operands after them.
const std::vector<std::string> kRingCase = {
    "-m", "inner ring:2.1e5,0.3", "-m", "outer ring:1e5,0.25", "-d", "x axis:UY=0", "-d", "y axis:UX=0",
    "-p", "bore:1",               "-f", "top:FX=2"};

// A rectangle 2 x 1 with its right side drawn upwards or downwards and its
// boundary loop anticlockwise or clockwise.
std::string rectangleGeometry(bool rightDown, bool loopClockwise)
{
    // Each point carries a mesh size of 0.5, which the -s option in a later test overrides.
    std::string text = "Point(1) = {0, 0, 0, 0.5};\nPoint(2) = {2, 0, 0, 0.5};\n"
                       "Point(3) = {2, 1, 0, 0.5};\nPoint(4) = {0, 1, 0, 0.5};\n"
                       "Line(1) = {1, 2};\n";
    // With rightDown, the right side is drawn from point 3 down to point 2, so the loop must use
    // it reversed.
    text += rightDown ? "Line(2) = {3, 2};\n" : "Line(2) = {2, 3};\n";
    text += "Line(3) = {3, 4};\nLine(4) = {4, 1};\n";
    // The signed reference by which the anticlockwise loop travels the right side upwards
    // whichever way it was drawn.
    const std::string right = rightDown ? "-2" : "2";
    // A clockwise loop takes the curves in reverse order, each reversed. For the upward right side
    // this gives {-4, -3, -2, -1}.
    text += loopClockwise ? "Curve Loop(1) = {-4, -3, -" + right + ", -1};\n"
                          : "Curve Loop(1) = {1, " + right + ", 3, 4};\n";
    // These group names are the ones kRectangleCase refers to. Only "right" carries a pressure.
    text += "Plane Surface(1) = {1};\nPhysical Surface(\"body\") = {1};\n"
            "Physical Curve(\"left\") = {4};\nPhysical Curve(\"bottom\") = {1};\n"
            "Physical Curve(\"right\") = {2};\n";
    return text;
}

// The left side is held in x and the bottom in y, with a pressure of 2 on the right side. The
// rectangle tests check the two pressure records of that side.
const std::vector<std::string> kRectangleCase = {"-m", "body:1,0.3", "-d", "left:UX=0", "-d", "bottom:UY=0",
                                                 "-p", "right:2"};

class Msh2Model : public testsupport::ConsoleProgramTest {
protected:
    Msh2Model() : ConsoleProgramTest(MSH2MODEL_PATH) {}

    testsupport::ProgramRun convert(std::vector<std::string> arguments)
    {
        return run("", arguments);
    }

    // The path is returned, not the contents, because msh2model is given the file name as an
    // operand.
    static std::string data(const std::string& name) { return std::string(DATA_DIR) + "/" + name; }

    // The model text without its title line, which names the input.
    std::string body(const std::string& name) const
    {
        const std::string text = readFile(path(name));
        // find gives npos when there is no newline, and min clamps that to the size, giving an
        // empty string. Otherwise the newline and everything after it are kept.
        return text.substr(std::min(text.size(), text.find('\n')));
    }
};

std::vector<std::string> with(std::vector<std::string> options, std::vector<std::string> operands)
{
    // Options come first and operands last, the order every call here passes to msh2model.
    options.insert(options.end(), operands.begin(), operands.end());
    return options;
}

TEST_F(Msh2Model, EveryMeshFileVersionAndEncodingGivesTheSameModel)
{
    const char* files[] = {"quarter_ring_22_ascii.msh", "quarter_ring_22_binary.msh", "quarter_ring_41_ascii.msh",
                           "quarter_ring_41_binary.msh"};
    // The first file's model body becomes the reference. Each later file must give the same text
    // apart from the title line, which names the input.
    std::string first;
    for (const char* file : files) {
        const auto run = convert(with(kRingCase, {data(file), "ring.inp"}));
        ASSERT_EQ(run.status, 0) << file << ": " << run.errors;
        EXPECT_EQ(run.console, "") << file;
        EXPECT_EQ(run.errors, "") << file;
        EXPECT_EQ(testsupport::lines(readFile(path("ring.inp"))).front(),
                  std::string("Converted by msh2model from ") + file);
        if (first.empty())
            first = body("ring.inp");
        else
            EXPECT_EQ(body("ring.inp"), first) << file;
    }
    // Parsed from the last file written. The one load lands on the node at (0, 2), and every
    // element must run anticlockwise.
    const ModelText m = parseModel(readFile(path("ring.inp")));
    EXPECT_EQ(m.elements.size(), 26u);
    EXPECT_EQ(m.materials.size(), 2u);
    EXPECT_EQ(m.loads.size(), 1u);
    EXPECT_EQ(m.at(m.loads[0].node), (std::array<double, 2>{0.0, 2.0}));
    EXPECT_EQ(m.pressures.size(), 4u); // the bore's quadratic edges
    for (const auto& e : m.elements)
        EXPECT_GT(twiceArea(m, e), 0.0);
}

TEST_F(Msh2Model, FirstOrderMeshIsMadeQuadraticAndMayBeRefined)
{
    ASSERT_EQ(convert(with(kRingCase, {data("quarter_ring_41_ascii.msh"), "quadratic.inp"})).status, 0);
    ASSERT_EQ(convert(with(kRingCase, {data("quarter_ring_linear.msh"), "linear.inp"})).status, 0);
    const auto refined = convert(with(kRingCase, {"--refine", "1", data("quarter_ring_linear.msh"), "refined.inp"}));
    ASSERT_EQ(refined.status, 0) << refined.errors;
    const ModelText quadratic = parseModel(readFile(path("quadratic.inp")));
    const ModelText linear = parseModel(readFile(path("linear.inp")));
    const ModelText split = parseModel(readFile(path("refined.inp")));
    // A first-order mesh made quadratic must match the stored quadratic mesh in node, element and
    // pressure counts. Level 1 splits each quad into four and each pressured edge into two.
    EXPECT_EQ(linear.nodes.size(), quadratic.nodes.size());
    EXPECT_EQ(linear.elements.size(), quadratic.elements.size());
    EXPECT_EQ(linear.pressures.size(), quadratic.pressures.size());
    EXPECT_EQ(split.elements.size(), 4 * linear.elements.size());
    EXPECT_EQ(split.pressures.size(), 2 * linear.pressures.size());
    for (const ModelText* m : {&linear, &split})
        for (const auto& e : m->elements)
            EXPECT_GT(twiceArea(*m, e), 0.0);
}

TEST_F(Msh2Model, ConvertedModelIsSolvedByVarnoki)
{
    ASSERT_EQ(convert(with(kRingCase, {data("quarter_ring_41_binary.msh"), "ring.inp"})).status, 0);
    // -q is passed and the console is redirected, so an empty console.txt means varnoki printed
    // nothing. The results file must reach its closing line.
    const std::string command = "cd '" + dir_.string() + "' && '" + VARNOKI_PATH + "' -q ring.inp > console.txt";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(path("console.txt")), "");
    EXPECT_NE(readFile(path("finite.out")).find("End of results"), std::string::npos);
}

TEST_F(Msh2Model, TrianglesAreRefusedAndNothingIsWritten)
{
    // A file already at the model's path must survive a refused conversion untouched.
    writeFile(path("ring.inp"), "an earlier model\n");
    const auto run = convert(with(kRingCase, {data("quarter_ring_triangles.msh"), "ring.inp"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, "");
    EXPECT_EQ(run.errors,
              "msh2model: The mesh holds 52 triangles: only quadrilaterals convert; mesh it with recombination "
              "(Mesh.RecombineAll = 1, and Mesh.SubdivisionAlgorithm = 1 where triangles remain).\n");
    EXPECT_EQ(readFile(path("ring.inp")), "an earlier model\n");
    std::vector<std::string> names;
    // The folder must hold only the earlier model afterwards, so no partial or temporary file is
    // left behind by the refusal.
    for (const auto& entry : fs::directory_iterator(dir_))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"ring.inp"});
}

TEST_F(Msh2Model, FaultsEndWithOneLineAndStatusOne)
{
    // A format version of 9.9 makes the reader fail. Only the message prefix is checked, since the
    // rest comes from the reader.
    writeFile(path("garbage.msh"), "$MeshFormat\n9.9 7 8\n");
    // Points 2 and 3 sit at z = 1, so the surface is not in a plane and the planarity check
    // reports z running from 0 to 1.
    writeFile(path("slanted.geo"), "Point(1) = {0,0,0,1}; Point(2) = {1,0,1,1}; Point(3) = {1,1,1,1};\n"
                                   "Point(4) = {0,1,0,1}; Line(1) = {1,2}; Line(2) = {2,3}; Line(3) = {3,4};\n"
                                   "Line(4) = {4,1}; Curve Loop(1) = {1,2,3,4}; Plane Surface(1) = {1};\n"
                                   "Physical Surface(\"body\") = {1}; Physical Curve(\"left\") = {4};\n");
    // A lone line gives no surface to mesh.
    writeFile(path("lines.geo"), "Point(1) = {0,0,0,1}; Point(2) = {1,0,0,1}; Line(1) = {1,2};\n");
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {with(kRingCase, {"absent.msh", "out.inp"}), "Cannot read absent.msh."},
        {with(kRingCase, {"garbage.msh", "out.inp"}), "Reading garbage.msh: "},
        {{"-m", "body:1,0", "-d", "left:UX=0", "slanted.geo", "out.inp"}, "The mesh is not planar: z runs from 0 to 1"},
        {{"-m", "body:1,0", "-d", "left:UX=0", "lines.geo", "out.inp"},
         "lines.geo holds neither a surface mesh nor a surface to mesh."},
        {with(kRingCase, {"-r", "1", data("quarter_ring_41_ascii.msh"), "out.inp"}),
         "is already quadratic and cannot be refined"},
        {{"-m", "inner ring:1,0", "-m", "outer ring:1,0", "-p", "bore:1", data("quarter_ring_22_ascii.msh"),
          "out.inp"},
         "The model has no prescribed displacement"},
        {with(kRingCase, {"-c", "absent.case", data("quarter_ring_22_ascii.msh"), "out.inp"}),
         "Cannot read the case file absent.case."},
        {with(kRingCase, {data("quarter_ring_22_ascii.msh"), "."}), "Cannot write .: it is a folder."},
    };
    for (const auto& c : cases) {
        const auto run = convert(c.arguments);
        // Every fault must give status 1, print nothing to the console and write one error line
        // that starts with the program name. The messages in the table are matched as substrings.
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_EQ(run.console, "") << c.message;
        EXPECT_EQ(run.errors.rfind("msh2model: ", 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        // Exactly one newline proves that the fault ends the run with a single line.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        // out.inp is the same name in every case, so this also shows that no earlier case left it
        // behind.
        EXPECT_FALSE(fs::exists(path("out.inp")));
    }
}

TEST_F(Msh2Model, CommandLine)
{
    const auto help = convert({"--help"});
    EXPECT_EQ(help.status, 0);
    // --help and --version succeed with status 0 and write to the console, not to errors.
    EXPECT_EQ(help.console.rfind("Usage: msh2model [OPTION]... INPUT MODEL\n", 0), 0u);
    EXPECT_NE(help.console.find("--material GROUP:E,NU"), std::string::npos);
    const auto version = convert({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.console, "msh2model " TOOLSET_VERSION_TEXT "\n");

    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } usage[] = {
        {{}, "missing INPUT and MODEL"},
        {{"in.msh"}, "missing MODEL"},
        {{"in.msh", "out.inp", "more"}, "unexpected argument 'more'"},
        {{"--colour", "red", "in.msh", "out.inp"}, "unknown option '--colour'"},
        {{"-m", "plate", "in.msh", "out.inp"}, "--material plate: expected GROUP:E,NU, not 'plate'"},
        {{"-r", "9", "in.msh", "out.inp"},
         "--refine 9: the refinement level must be a whole number from 0 to 6, not '9'"},
        {{"-p"}, "option '-p' needs a value (GROUP:P)"},
        {{"-p", "bore:-1", "-p", "bore:-1", "in.msh", "out.inp"},
         "--pressure bore:-1: the pressure on 'bore' is given twice"},
        {{"-f", "top:FX=1", "-f", "top:FY=1", "in.msh", "out.inp"}, "--load top:FY=1: the load on 'top' is given twice"},
        {{"--memory-limit", "0", "in.msh", "out.inp"},
         "--memory-limit 0: the limit must be a whole number from 1 to 1048576 (MiB)"},
        {{"--time-limit", "1e3", "in.msh", "out.inp"},
         "--time-limit 1e3: the limit must be a whole number from 1 to 604800 (seconds)"},
    };
    // Usage errors give status 2, not 1, and a second line pointing to --help, unlike the faults
    // above.
    for (const auto& c : usage) {
        const auto run = convert(c.arguments);
        EXPECT_EQ(run.status, 2) << c.error;
        EXPECT_EQ(run.errors, "msh2model: " + c.error + "\nTry 'msh2model --help' for more information.\n");
    }
}

TEST_F(Msh2Model, CaseFileGivesWhatTheCommandLineGives)
{
    const std::string mesh = data("quarter_ring_41_ascii.msh");
    // This is the reference model, with every setting given on the command line.
    ASSERT_EQ(convert(with(kRingCase, {mesh, "direct.inp"})).status, 0);
    writeFile(path("ring.case"), "# the quarter ring\n"
                                 "material inner ring:2.1e5,0.3\n"
                                 "--material outer ring:1e5,0.25\n"
                                 "displacement x axis:UY=0\n"
                                 "displacement y axis:UX=0\n"
                                 "\n"
                                 "load top:FX=2\n");
    // The command line adds to the case file.
    ASSERT_EQ(convert({"--case", "ring.case", "-p", "bore:1", mesh, "cased.inp"}).status, 0);
    // The case file ignores # comment lines and blank lines, and takes option names with or
    // without "--". Together with the command line's pressure, it must give a byte-identical
    // model.
    EXPECT_EQ(readFile(path("cased.inp")), readFile(path("direct.inp")));

    writeFile(path("bad.case"), "material inner ring:2.1e5,0.3\nsupport x axis:UY=0\n");
    const auto bad = convert({"--case", "bad.case", mesh, "bad.inp"});
    EXPECT_EQ(bad.status, 1);
    // A fault in a case file gives status 1, not 2, names the file and its line, and has no --help
    // hint.
    EXPECT_EQ(bad.errors, "msh2model: bad.case:2: unknown option 'support'\n");
    EXPECT_FALSE(fs::exists(path("bad.inp")));
}

TEST_F(Msh2Model, AnalysisOptionsFromTheCommandLineOrACaseFile)
{
    // The quarter ring as an axisymmetric section: a spinning, heated ring
    // with a shear traction on its bore.
    const std::string mesh = data("quarter_ring_41_ascii.msh");
    // Kept strictly as option and value pairs, because the case text below is built by taking them
    // two at a time.
    const std::vector<std::string> options = {
        "--analysis", "axisymmetric", "--density", "inner ring:7850", "--density", "outer ring:2700",
        "--expansion", "outer ring:2.3e-5", "--temperature", "-40", "--rotation", "314", "--acceleration", "0,-9.81",
        "--traction", "bore:TT=1+2*y"};
    const auto direct = convert(with(kRingCase, with(options, {mesh, "direct.inp"})));
    ASSERT_EQ(direct.status, 0) << direct.errors;
    const ModelText m = parseModel(readFile(path("direct.inp")));
    // Densities and expansion are written by material number, in the order the -m options gave the
    // materials. Only the outer ring, material 2, has an expansion. The rotation's centre is
    // written as 0 0 when none is given.
    const std::string head = "*ANALYSIS-DATA 1\n"
                             "KIND AXISYMMETRIC\n"
                             "DENSITY 1 7850\n"
                             "DENSITY 2 2700\n"
                             "EXPANSION 2 2.3e-05\n"
                             "ACCELERATION 0 -9.81\n"
                             "ROTATION 314 0 0\n"
                             "TEMPERATURE -40\n"
                             "TRACTION ";
    EXPECT_EQ(m.analysisData.substr(0, head.size()), head);
    // One traction record for each edge of the bore, as for its pressure.
    std::size_t tractions = 0;
    // The TRACTION in head counts here too. Each bore edge with a pressure record must also have
    // one traction record.
    for (auto at = m.analysisData.find("TRACTION"); at != std::string::npos;
         at = m.analysisData.find("TRACTION", at + 1))
        ++tractions;
    EXPECT_GT(tractions, 0u);
    EXPECT_EQ(tractions, m.pressures.size());

    std::string caseText;
    // Each pair becomes a line such as "--analysis axisymmetric", a form the case file accepts.
    for (std::size_t k = 0; k < options.size(); k += 2)
        caseText += options[k] + " " + options[k + 1] + "\n";
    writeFile(path("ring.case"), caseText);
    const auto cased = convert(with(kRingCase, {"--case", "ring.case", mesh, "cased.inp"}));
    ASSERT_EQ(cased.status, 0) << cased.errors;
    EXPECT_EQ(readFile(path("cased.inp")), readFile(path("direct.inp")));

    // Refused on the command line (status 2) and in a case file (status 1,
    // with the file's line), MODEL left unwritten.
    const auto usage = convert(with(kRingCase, {"-a", "axisymmetric", "-t", "inner ring:2", mesh, "bad.inp"}));
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.errors, "msh2model: --thickness inner ring:2: an axisymmetric analysis takes no thickness\n"
                            "Try 'msh2model --help' for more information.\n");
    // Two numbers fit neither the one-number nor the three-number form of the rotation.
    writeFile(path("bad.case"), "analysis plane-strain\nrotation 314,0\n");
    const auto bad = convert(with(kRingCase, {"--case", "bad.case", mesh, "bad.inp"}));
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.errors, "msh2model: bad.case:2: expected OMEGA or OMEGA,X0,Y0, numbers, not '314,0'\n");
    // ring.case already sets the analysis kind, so the command line's kind is a duplicate. This is
    // reported with status 1 and names both sources.
    const auto twice = convert(with(kRingCase, {"--case", "ring.case", "-a", "plane-strain", mesh, "bad.inp"}));
    EXPECT_EQ(twice.status, 1);
    EXPECT_EQ(twice.errors, "msh2model: --analysis plane-strain: the analysis kind is given twice (in ring.case and "
                            "on the command line)\n");
    EXPECT_FALSE(fs::exists(path("bad.inp")));
}

TEST_F(Msh2Model, PressureDoesNotDependOnTheWayTheCurveWasDrawn)
{
    writeFile(path("up.geo"), rectangleGeometry(false, false));
    writeFile(path("down.geo"), rectangleGeometry(true, false));
    ASSERT_EQ(convert(with(kRectangleCase, {"up.geo", "up.inp"})).status, 0);
    ASSERT_EQ(convert(with(kRectangleCase, {"down.geo", "down.inp"})).status, 0);
    const ModelText up = parseModel(readFile(path("up.inp")));
    const ModelText down = parseModel(readFile(path("down.inp")));
    // Gmsh places the nodes of a curve drawn the other way within rounding.
    ASSERT_EQ(up.nodes.size(), down.nodes.size());
    for (std::size_t k = 0; k < up.nodes.size(); ++k)
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(up.nodes[k][static_cast<std::size_t>(c)], down.nodes[k][static_cast<std::size_t>(c)], 1e-9);
    EXPECT_EQ(up.elements, down.elements);
    ASSERT_EQ(up.pressures.size(), 2u);
    for (std::size_t k = 0; k < up.pressures.size(); ++k) {
        EXPECT_EQ(up.pressures[k].nodes, down.pressures[k].nodes);
        // Up the right side x = 2: the material lies to the left of travel.
        EXPECT_LT(up.at(up.pressures[k].nodes[0])[1], up.at(up.pressures[k].nodes[2])[1]);
    }
}

TEST_F(Msh2Model, ClockwiseMeshComesOutAnticlockwise)
{
    writeFile(path("clockwise.geo"), rectangleGeometry(false, true));
    // Loaded without conversion to show what Gmsh produced, before msh2model reorders it.
    const msh2model::PlaneMesh mesh = msh2model::loadPlaneMesh(path("clockwise.geo").string(), {});
    ASSERT_FALSE(mesh.quads.empty());
    // Gmsh made the elements clockwise, as the boundary loop runs.
    for (const auto& quad : mesh.quads) {
        double sum = 0.0;
        // The shoelace sum over the quad's first four node numbers is negative when they run
        // clockwise.
        for (std::size_t k = 0; k < 4; ++k) {
            const auto& a = mesh.nodes[static_cast<std::size_t>(quad.nodes[k])];
            const auto& b = mesh.nodes[static_cast<std::size_t>(quad.nodes[(k + 1) % 4])];
            sum += a[0] * b[1] - b[0] * a[1];
        }
        EXPECT_LT(sum, 0.0);
    }
    ASSERT_EQ(convert(with(kRectangleCase, {"clockwise.geo", "clockwise.inp"})).status, 0);
    const ModelText m = parseModel(readFile(path("clockwise.inp")));
    // After conversion every element runs anticlockwise, and the pressure edges still run upwards.
    for (const auto& e : m.elements)
        EXPECT_GT(twiceArea(m, e), 0.0);
    ASSERT_FALSE(m.pressures.empty());
    for (const auto& p : m.pressures)
        EXPECT_LT(m.at(p.nodes[0])[1], m.at(p.nodes[2])[1]);
}

TEST_F(Msh2Model, GeometryIsMeshedInQuadrilateralsAtTheAskedSizeAndLevel)
{
    writeFile(path("rect.geo"), rectangleGeometry(false, false));
    ASSERT_EQ(convert(with(kRectangleCase, {"rect.geo", "coarse.inp"})).status, 0);
    ASSERT_EQ(convert(with(kRectangleCase, {"-s", "0.125", "rect.geo", "fine.inp"})).status, 0);
    ASSERT_EQ(convert(with(kRectangleCase, {"-r", "1", "rect.geo", "refined.inp"})).status, 0);
    const auto coarse = parseModel(readFile(path("coarse.inp")));
    const auto fine = parseModel(readFile(path("fine.inp")));
    const auto refined = parseModel(readFile(path("refined.inp")));
    // A size of 0.125 is a quarter of the points' 0.5. Only at least eight times the elements is
    // required, leaving room for how Gmsh places them. Refinement must give exactly four times the
    // elements.
    EXPECT_GE(fine.elements.size(), 8 * coarse.elements.size());
    EXPECT_EQ(refined.elements.size(), 4 * coarse.elements.size());
    EXPECT_EQ(refined.pressures.size(), 2 * coarse.pressures.size());

    // Gmsh 4.8's frontal-Delaunay for quadrilaterals crashes; a geometry
    // that asks for it is meshed all the same.
    writeFile(path("algorithm8.geo"), rectangleGeometry(false, false) + "Mesh.Algorithm = 8;\n");
    // Mesh.Algorithm = 8 is appended after the geometry. The conversion must still succeed.
    const auto asked = convert(with(kRectangleCase, {"algorithm8.geo", "algorithm8.inp"}));
    EXPECT_EQ(asked.status, 0) << asked.errors;
}

TEST_F(Msh2Model, CadFileMergedIntoAGeometryWithItsGroups)
{
    // The rectangle 2 x 1 with a hole of radius 0.2 at (1, 0.5); its curve 5
    // is the hole. The script reads it from its own folder, as it may.
    fs::copy_file(data("holed_rectangle.step"), path("holed_rectangle.step"));
    writeFile(path("cad.geo"), "Merge \"holed_rectangle.step\";\nPhysical Surface(\"plate\") = {1};\n"
                                   "Physical Curve(\"outside\") = {1, 2, 3, 4};\nPhysical Curve(\"hole\") = {5};\n");
    const auto run = convert({"-m", "plate:1,0.3", "-d", "outside:UX=0,UY=0", "-p", "hole:1", "cad.geo", "cad.inp"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.console, "");
    const ModelText m = parseModel(readFile(path("cad.inp")));
    ASSERT_FALSE(m.pressures.empty());
    for (const auto& p : m.pressures) {
        // On the hole, the material lies to the left of travel when going
        // clockwise around its centre.
        const auto& a = m.at(p.nodes[0]);
        const auto& b = m.at(p.nodes[2]);
        EXPECT_NEAR(std::hypot(a[0] - 1.0, a[1] - 0.5), 0.2, 1e-9);
        // This is the cross product of the radius to a with the edge from a to b. It is negative
        // when the edge turns clockwise about (1, 0.5). For example, a = (1.2, 0.5) and b = (1.2,
        // 0.45) give 0.2 x -0.05 - 0 = -0.01.
        EXPECT_LT((a[0] - 1.0) * (b[1] - a[1]) - (a[1] - 0.5) * (b[0] - a[0]), 0.0);
    }
    for (const auto& e : m.elements)
        EXPECT_GT(twiceArea(m, e), 0.0);
}

} // namespace
