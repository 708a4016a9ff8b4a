// The analysis-data section of the model file: what it reads into the
// model, what it refuses (one message each), its echo, and that a file
// without it, or with other text where it would be, means what it did.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "analysis_run.h"
#include "fatal.h"
#include "feModel.h"
#include "model_text.h"
#include "program_run.h"

namespace {

using solvertest::ModelText;

// Turns fatal errors into fatal::Error exceptions for this scope and reads the model. Returns the
// first error's message, or an empty string if the whole text reads through.
std::string readFault(const std::string& text)
{
    fatal::ScopedThrowingHandler throwing;
    std::istringstream in(text);
    std::ostringstream console;
    feModel model;
    try {
        model.read(in, console);
    } catch (const fatal::Error& e) {
        return e.message;
    }
    return "";
}

// Adds to a model, by default the plain ModelText, a version-1 section holding the given records
// and closed by *END.
std::string withSection(const std::string& records, ModelText m = {})
{
    return m.text() + "*ANALYSIS-DATA 1\n" + records + "\n*END\n";
}

TEST(AnalysisData, FaultsStopWithOneMessageEach)
{
    ModelText halfNu;
    // Poisson's ratio is exactly 0.5, so the limit must be strict for the boundary value itself to
    // be refused.
    halfNu.materials = "1 2.1e5 0.5 0.0  0 0 0 0 0 0 0 0 0";
    ModelText leftOfAxis;
    // The 9 characters replaced are exactly "7 0.0 1.0". This moves node 7 to x = -0.1, a negative
    // radius once the kind is axisymmetric.
    leftOfAxis.nodes.replace(leftOfAxis.nodes.find("7 0.0 1.0"), 9, "7 -0.1 1.0");
    ModelText pressureOffEdges;
    // The edge pressure on nodes 1 8 3 is paired below with a THICKNESS record and must be refused
    // because it lies on no element edge.
    pressureOffEdges.naturals = "1 1 8 3 2.5";
    // KIND AXISYMMETRIC before or after THICKNESS yields the same message, so the check does not
    // depend on record order. Keywords are case-sensitive, so "kind" is unknown. A TRACTION with
    // three of its six values reads *END as the fourth. The last case ends the file inside the
    // record, with no *END and no line end.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {ModelText().text() + "*ANALYSIS-DATA 2\n*END\n", "Unsupported analysis-data version 2."},
        {ModelText().text() + "*ANALYSIS-DATA one\n*END\n", "Unsupported analysis-data version \"one\"."},
        {ModelText().text() + "*ANALYSIS-DATA\n", "Unexpected end of file in the analysis-data version."},
        {ModelText().text() + "*ANALYSIS-DATA 1\nKIND PLANE-STRAIN\n", "The analysis data ends without *END."},
        {withSection("FOO 1"), "Unknown keyword \"FOO\" in the analysis data."},
        {withSection("kind plane-strain"), "Unknown keyword \"kind\" in the analysis data."},
        {withSection("KIND PLANE-STRAIN KIND PLANE-STRAIN"), "KIND is given twice."},
        {withSection("KIND SHELL"),
         "Unknown analysis kind \"SHELL\" in KIND (PLANE-STRESS, PLANE-STRAIN or AXISYMMETRIC)."},
        {withSection("THICKNESS 1 -2"), "Thickness must be positive (material 1)."},
        {withSection("THICKNESS 1 0"), "Thickness must be positive (material 1)."},
        {withSection("THICKNESS 3 1"), "Material number 3 in THICKNESS is out of range."},
        {withSection("EXPANSION 0 1e-5"), "Material number 0 in EXPANSION is out of range."},
        {withSection("DENSITY 1 -1"), "Density must not be negative (material 1)."},
        {withSection("DENSITY 1 nan"), "Invalid real number \"nan\" in the DENSITY record of the analysis data."},
        {withSection("DENSITY 1 1e999"), "Invalid real number \"1e999\" in the DENSITY record of the analysis data."},
        {withSection("KIND AXISYMMETRIC THICKNESS 1 2"),
         "THICKNESS is not allowed in an axisymmetric model (material 1)."},
        {withSection("THICKNESS 1 2 KIND AXISYMMETRIC"),
         "THICKNESS is not allowed in an axisymmetric model (material 1)."},
        {withSection("KIND PLANE-STRAIN", halfNu),
         "Poisson's ratio 5.0000e-001 is not allowed in plane strain (material 1): it must be below 0.5."},
        {withSection("KIND AXISYMMETRIC", halfNu),
         "Poisson's ratio 5.0000e-001 is not allowed in an axisymmetric model (material 1): it must be below 0.5."},
        {withSection("KIND AXISYMMETRIC", leftOfAxis), "Node 7 has radius -1.0000e-001 below zero in an axisymmetric model."},
        {withSection("ACCELERATION 0 -9.81 ACCELERATION 0 1"), "ACCELERATION is given twice."},
        {withSection("KIND AXISYMMETRIC ACCELERATION 1 -9.81"),
         "ACCELERATION must be along the axis in an axisymmetric model (ax = 1.0000e+000, not 0)."},
        {withSection("ROTATION 10 0 0 ROTATION 10 0 0"), "ROTATION is given twice."},
        {withSection("KIND AXISYMMETRIC ROTATION 10 1 0"),
         "ROTATION is about the axis in an axisymmetric model: x0 and y0 must be 0 0."},
        {withSection("TEMPERATURE 5 TEMPERATURE 6"), "TEMPERATURE is given twice."},
        {withSection("NODE-TEMPERATURE 99 5"), "Node id 99 in NODE-TEMPERATURE is out of range."},
        {withSection("TRACTION 10 11 99 XY 0 0 0 0 0 0"), "Node id 99 in TRACTION is out of range."},
        {withSection("TRACTION 10 11 12 AB 0 0 0 0 0 0"), "TRACTION takes XY or NT before its values, not \"AB\"."},
        {withSection("TRACTION 1 2 4 XY 0 0 0 0 0 0"), "TRACTION edge 1 2 4 is not an edge of any element."},
        {withSection("TRACTION 10 11 12 XY 0 0 0"),
         "Invalid real number \"*END\" in the TRACTION record of the analysis data."},
        {ModelText().text() + "*ANALYSIS-DATA 1 TRACTION 10 11",
         "Unexpected end of file in the TRACTION record of the analysis data."},
        {withSection("THICKNESS 1 2", pressureOffEdges),
         "Edge pressure 1 on 1 8 3 is not on an edge of any element, whose thickness it would take."},
    };
    // On failure the text after "1 10 11 12 2.5", the default model's 14-character edge-pressure
    // record, is printed, so only the section under test is shown.
    for (const auto& c : cases)
        EXPECT_EQ(readFault(c.text), c.message) << c.text.substr(c.text.find("1 10 11 12 2.5") + 14);
}

TEST(AnalysisData, RecordsReachTheModelInAnyOrderAndLayout)
{
    // Line ends mean nothing, the version is an integer as any other.
    const std::string records = "TRACTION 10 11 12 NT 1 2 3 4 5 6 NODE-TEMPERATURE 4 30\n"
                                "KIND\nPLANE-STRAIN THICKNESS 1 2.5 DENSITY 1 7.8 EXPANSION 1 1.2e-5\n"
                                "ACCELERATION 0 -9.81 ROTATION 3 0.5 0.25 TEMPERATURE 20";
    std::string text = withSection(records);
    // The 16 characters are exactly "*ANALYSIS-DATA 1", and the section must still read as version
    // 1.
    text.replace(text.find("*ANALYSIS-DATA 1"), 16, "*ANALYSIS-DATA 0x1");
    fatal::ScopedThrowingHandler throwing;
    std::istringstream in(text);
    feModel model;
    model.read(in);
    const feAnalysisData& data = model.getAnalysisData();
    EXPECT_TRUE(data.present);
    EXPECT_STREQ(model.getAnalysisKindName(), "plane-strain");
    // THICKNESS, DENSITY and EXPANSION for material 1 land on index 0, and KIND reaches the
    // material as well.
    const feMaterial& material = model.getMaterial(0);
    EXPECT_EQ(material.getKind(), feAnalysisKind::PlaneStrain);
    EXPECT_EQ(material.getThickness(), 2.5);
    EXPECT_EQ(material.getDensity(), 7.8);
    EXPECT_EQ(material.getExpansion(), 1.2e-5);
    EXPECT_EQ(data.ay, -9.81);
    EXPECT_EQ(data.omega, 3.0);
    EXPECT_EQ(data.y0, 0.25);
    EXPECT_TRUE(data.hasElementLoads);
    // NODE-TEMPERATURE 4 30 sets index 3, node 4; index 4 falls back to the general TEMPERATURE of
    // 20.
    EXPECT_EQ(data.temperatureAt(3), 30.0);
    EXPECT_EQ(data.temperatureAt(4), 20.0);
    ASSERT_EQ(model.getNumTractions(), 1);
    EXPECT_EQ(model.getTraction(0).getComponents(), feTraction::Components::NT);
    // Index 5 is the sixth value after NT.
    EXPECT_EQ(model.getTraction(0).getValue(5), 6.0);
    // The edge pressure acts over its element's thickness.
    EXPECT_EQ(model.getNumNaturalBCs(), 1);
}

TEST(AnalysisData, KindNamesForTheSummary)
{
    const struct {
        const char* records;
        const char* name;
    } cases[] = {{"", "plane-stress"},
                 {"KIND PLANE-STRESS", "plane-stress"},
                 {"KIND PLANE-STRAIN", "plane-strain"},
                 {"KIND AXISYMMETRIC", "axisymmetric"}};
    for (const auto& c : cases) {
        fatal::ScopedThrowingHandler throwing;
        std::istringstream in(withSection(c.records));
        feModel model;
        model.read(in);
        EXPECT_STREQ(model.getAnalysisKindName(), c.name) << c.records;
    }
    // A model that was never read also reports plane-stress.
    feModel none;
    EXPECT_STREQ(none.getAnalysisKindName(), "plane-stress");
}

// What follows the last record without opening the section stays unread,
// as before: the files of the run are the same bytes as without it.
TEST(AnalysisData, OtherTextAfterTheRecordsLeavesTheRunAsItWas)
{
    const std::string plain = ModelText().text();
    const solvertest::RunFiles reference = solvertest::runFiles(plain, feSolverKind::Dense);
    ASSERT_EQ(reference.fatal, "");
    // Each tail only resembles a section opening: a lower-case keyword, a longer keyword, no
    // leading star, stray bytes, or a bare *END. The report and the contour file must match the
    // run without a tail, byte for byte.
    for (const std::string tail : {"*analysis-data 1\nKIND X\n", "*ANALYSIS-DATA-2 1\n", "ANALYSIS-DATA 1 *END\n",
                                   "# notes: anything at all\n\x01\x02", "*END\n"}) {
        const solvertest::RunFiles files = solvertest::runFiles(plain + tail, feSolverKind::Dense);
        EXPECT_EQ(files.fatal, "") << tail;
        EXPECT_EQ(files.report, reference.report) << tail;
        EXPECT_EQ(files.contour, reference.contour) << tail;
    }
}

// An empty section changes nothing but the echo, which gains its block; a
// full one shows every record there.
TEST(AnalysisData, EchoShowsTheSectionOnlyWhenThereIsOne)
{
    const std::string plain = ModelText().text();
    const solvertest::RunFiles reference = solvertest::runFiles(plain, feSolverKind::Dense);
    const solvertest::RunFiles empty = solvertest::runFiles(withSection(""), feSolverKind::Dense);
    ASSERT_EQ(empty.fatal, "");
    // These are the defaults an empty section echoes for the one material: thickness 1, density 0
    // and expansion 0.
    const std::string block = "\n ********************** Analysis Data *****************************\n\n"
                              " Kind = plane-stress\n"
                              " Material =    1  Thickness =   1.0000e+000  Density =   0.0000e+000  Expansion =   "
                              "0.0000e+000\n";
    const auto at = reference.report.find("\n ***** Stiffness Matrix");
    ASSERT_NE(at, std::string::npos);
    std::string expected = reference.report;
    // The block goes just before the stiffness-matrix heading. Everything else in the report, and
    // the whole contour file, must stay as in the plain run.
    expected.insert(at, block);
    EXPECT_EQ(empty.report, expected);
    EXPECT_EQ(empty.contour, reference.contour);
    // The plain run's report must not contain the heading at all.
    EXPECT_EQ(reference.report.find("Analysis Data"), std::string::npos);

    const solvertest::RunFiles full = solvertest::runFiles(
        withSection("KIND PLANE-STRAIN THICKNESS 1 2 DENSITY 1 7.8 EXPANSION 1 1.2e-5 ACCELERATION 0 -9.81 "
                    "ROTATION 3 0.5 0.25 TEMPERATURE 20 NODE-TEMPERATURE 4 30 TRACTION 10 11 12 XY 1 2 3 4 5 6"),
        feSolverKind::Dense);
    ASSERT_EQ(full.fatal, "");
    // THICKNESS, DENSITY and EXPANSION for one material share a single echo line. Every number
    // uses the same four-decimal exponent form as the report.
    const std::string fullBlock =
        " ********************** Analysis Data *****************************\n\n"
        " Kind = plane-strain\n"
        " Material =    1  Thickness =   2.0000e+000  Density =   7.8000e+000  Expansion =   1.2000e-005\n"
        " Acceleration: AX =   0.0000e+000, AY =  -9.8100e+000\n"
        " Rotation: Omega =   3.0000e+000, X0 =   5.0000e-001, Y0 =   2.5000e-001\n"
        " Temperature change =   2.0000e+001\n"
        " Node =      4, Temperature change =   3.0000e+001\n"
        " Traction: Node 1 =     10, Node 2 =     11, Node 3 =     12  XY  1.0000e+000  2.0000e+000  3.0000e+000"
        "  4.0000e+000  5.0000e+000  6.0000e+000\n";
    // On failure the first 3000 characters of the report are printed.
    EXPECT_NE(full.report.find(fullBlock), std::string::npos) << full.report.substr(0, 3000);
}

// ProgramTest supplies path() and run(), used below to write the model and run the program on it.
class AnalysisDataRun : public solvertest::ProgramTest {};

// Each kind through the program, with its VTU file: the report names the
// kind, and the element centres' SIGZZ is zero in plane stress alone.
TEST_F(AnalysisDataRun, EveryKindRunsThroughTheProgram)
{
    for (const char* kind : {"PLANE-STRESS", "PLANE-STRAIN", "AXISYMMETRIC"}) {
        const std::string records = std::string("KIND ") + kind +
                                    "\nDENSITY 1 7.8\nACCELERATION 0 -9.81\nEXPANSION 1 1e-5\nTEMPERATURE 30\n"
                                    "TRACTION 10 11 12 NT 1 0.5 2 0.5 3 0.5";
        solvertest::writeFile(path("model.txt"), withSection(records));
        // The run is given --vtu, and finite.vtu is read back at the end of each pass.
        const auto result = run("", {"--vtu", "model.txt"});
        EXPECT_EQ(result.status, 0) << kind << result.console;
        EXPECT_EQ(result.errors, "") << kind;
        const std::string report = solvertest::readFile(path("finite.out"));
        feAnalysisKind k{};
        // The expected name comes from analysisKindFromKeyword and analysisKindName rather than
        // being spelled out here.
        ASSERT_TRUE(analysisKindFromKeyword(kind, k));
        EXPECT_NE(report.find(std::string(" Kind = ") + analysisKindName(k) + "\n"), std::string::npos) << kind;
        const auto centre = report.find("(Stresses at element center)");
        ASSERT_NE(centre, std::string::npos) << kind;
        // The report is split into lines from the centre-stress heading on. Rows 2 and 3 are read
        // as the two elements' rows: id, material, then xx, yy and zz.
        const auto rows = testsupport::lines(report.substr(centre));
        ASSERT_GE(rows.size(), 4u);
        for (std::size_t r = 2; r < 4; ++r) {
            std::istringstream row(rows[r]);
            int id = 0, material = 0;
            double xx = 0, yy = 0, zz = 0;
            row >> id >> material >> xx >> yy >> zz;
            // Only plane stress must give zz exactly 0.0; plane strain and axisymmetric must give
            // a nonzero value at each centre.
            if (std::string(kind) == "PLANE-STRESS")
                EXPECT_EQ(zz, 0.0) << rows[r];
            else
                EXPECT_NE(zz, 0.0) << kind << rows[r];
        }
        const std::string vtu = solvertest::readFile(path("finite.vtu"));
        // The VTU file must name a SIGZZ array in every kind, including plane stress, where the
        // report shows it as zero.
        EXPECT_NE(vtu.find("Name=\"SIGZZ\""), std::string::npos) << kind;
    }
}

} // namespace
