/*
 * Tests the model reader on texts built from ModelText. Each case edits one section of the valid
 * two-element model, then checks one of three things: the fatal message the reader stops with, the
 * record counts and references it stores on a successful read, or what it writes to the console.
 * readInto is the shared path for most tests: a throwing handler turns a fatal stop into a caught
 * fatal::Error, so one process can run many faulty files. The last test reads without that
 * handler, so the fault takes its normal exit through EXPECT_FATAL_OUT.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "fatal.h"
#include "fatal_expect.h"
#include "feModel.h"
#include "model_text.h"

namespace {

using solvertest::ModelText;

// Padding for the early-end cases. The counts are checked against the length of the rest of the
// file before any record is read. These 200 blanks make that check pass, so the reader goes on to
// the cut-off record and names the section and record where the file ends.
const std::string kBlanks(200, ' ');

// Result of one read: the fault message, or empty, and the console text written before the read
// ended either way.
struct ReadOutcome {
    std::string fatal;   // empty when the whole file was read
    std::string console; // what the reader wrote to the console
};

// Installs the throwing handler for this call only, then reads from a string stream into the
// caller's model. A fault returns its message together with whatever the reader had already
// printed. A model that throws part-way is left as far as the reader got, so callers use a fresh
// model per case.
ReadOutcome readInto(feModel& model, const std::string& text)
{
    fatal::ScopedThrowingHandler throwing;
    std::istringstream in(text);
    std::ostringstream console;
    try {
        model.read(in, console);
    } catch (const fatal::Error& e) {
        // Reader faults are expected on the output stream. The message is attached so a fault on
        // the other stream shows which one it was.
        EXPECT_EQ(e.stream, fatal::Stream::Out) << e.message;
        return {e.message, console.str()};
    }
    return {"", console.str()};
}

// One faulty file: change edits a default ModelText, and message is the exact fault text expected.
struct FaultCase {
    const char* what;
    std::function<void(ModelText&)> change;
    const char* message;
};

TEST(ModelReader, FaultsStopWithTheirMessage)
{
    // Some edits work by offsets into the base text. For "nodes listed 2, 1", substr(20) drops the
    // first two node lines (10 characters each) and keeps nodes 3 to 13 after the swapped pair.
    // For the unprintable bytes, the explicit length 12 (" 13 2 1 " plus four bytes) keeps the
    // embedded zero byte, which would otherwise end the literal. "08" and "12abc" fail because the
    // whole token must be one integer in the base its prefix selects.
    const FaultCase cases[] = {
        // Numbering and range checks of the mesh.
        {"element ids 1, 3", [](ModelText& m) { m.elements = "1 1 1 2 3 4 5 6 7 8\n3 1 3 9 10 11 12 13 5 4"; },
         "Error in element numbering"},
        {"material number above the count", [](ModelText& m) { m.elements = "1 2 1 2 3 4 5 6 7 8\n2 1 3 9 10 11 12 13 5 4"; },
         "Too large a material id."},
        {"material number 0", [](ModelText& m) { m.elements = "1 0 1 2 3 4 5 6 7 8\n2 1 3 9 10 11 12 13 5 4"; },
         "Too small a material id."},
        {"node id above the count", [](ModelText& m) { m.elements = "1 1 1 2 3 4 5 6 7 14\n2 1 3 9 10 11 12 13 5 4"; },
         "Too large a node id."},
        {"node id 0", [](ModelText& m) { m.elements = "1 1 1 2 3 4 5 6 7 0\n2 1 3 9 10 11 12 13 5 4"; },
         "Too small a node id."},
        {"negative node id", [](ModelText& m) { m.elements = "1 1 -1 2 3 4 5 6 7 8\n2 1 3 9 10 11 12 13 5 4"; },
         "Too small a node id."},
        {"nodes listed 2, 1", [](ModelText& m) { m.nodes = "2 0.5 0.0\n1 0.0 0.0\n" + m.nodes.substr(20); },
         "Error in node numbering"},
        {"node that no element names", [](ModelText& m) { m.counts = " 14 2 1 1"; m.nodes += "\n14 9.0 9.0"; },
         "Node 14 is not used by any element."},
        // Boundary conditions naming nodes outside the model.
        {"essential on node 14", [](ModelText& m) { m.essentials = "1 1 UX 0\n2 1 UY 0\n3 14 UX 0"; },
         "Error in reading essential BCs"},
        {"essential on node 0", [](ModelText& m) { m.essentials = "1 1 UX 0\n2 1 UY 0\n3 0 UX 0"; },
         "Error in reading essential BCs"},
        {"point load on node 14", [](ModelText& m) { m.points = "1 14 FY 1\n2 10 FX 5"; },
         "Error in reading point BCs"},
        {"point load on node 0", [](ModelText& m) { m.points = "1 0 FY 1\n2 10 FX 5"; },
         "Error in reading point BCs"},
        {"edge pressure on node 14", [](ModelText& m) { m.naturals = "1 10 11 14 2.5"; },
         "Error in reading natural BCs"},
        {"edge pressure on node 0", [](ModelText& m) { m.naturals = "1 0 11 12 2.5"; },
         "Error in reading natural BCs"},
        // Early end of file names the section and the record. (The trailing
        // blanks keep the file long enough for its counts, which is checked
        // first.)
        {"empty file", [](ModelText& m) { m.title = m.counts = m.materials = m.elements = m.nodes = m.bcCounts = m.essentials = m.points = m.naturals = ""; },
         "Unexpected end of file in the count record."},
        {"end inside the materials", [](ModelText& m) { m.materials = "1 2.1e5 0.3 0.0 0 0"; m.elements = m.nodes = m.bcCounts = m.essentials = m.points = ""; m.naturals = kBlanks; },
         "Unexpected end of file in material records (material 1)."},
        {"end inside the second element", [](ModelText& m) { m.elements = "1 1 1 2 3 4 5 6 7 8\n2 1 3 9"; m.nodes = m.bcCounts = m.essentials = m.points = ""; m.naturals = kBlanks; },
         "Unexpected end of file in element records (element 2)."},
        {"end inside the boundary-condition counts", [](ModelText& m) { m.bcCounts = "3 2"; m.essentials = m.points = m.naturals = ""; },
         "Unexpected end of file in the boundary-condition counts."},
        {"end inside the point loads", [](ModelText& m) { m.points = "1 12 FY -10.0\n2 10"; m.naturals = kBlanks; },
         "Unexpected end of file in point BC records (record 2)."},
        {"end inside the edge pressures", [](ModelText& m) { m.naturals = "1 10 11 12" + kBlanks; },
         "Unexpected end of file in natural BC records (record 1)."},
        // Tokens that are not wholly one number.
        {"08 is not octal", [](ModelText& m) { m.elements = "1 1 1 2 3 4 5 6 7 08\n2 1 3 9 10 11 12 13 5 4"; },
         "Invalid integer \"08\" in element records (element 1)."},
        {"12abc", [](ModelText& m) { m.counts = " 13 2 1 12abc"; },
         "Invalid integer \"12abc\" in the count record."},
        {"real where an integer belongs", [](ModelText& m) { m.nodes.replace(0, 1, "1.0"); },
         "Invalid integer \"1.0\" in node records (node 1)."},
        {"id above the 32-bit range", [](ModelText& m) { m.counts = " 99999999999 2 1 1"; },
         "Invalid integer \"99999999999\" in the count record."},
        {"1.2.3", [](ModelText& m) { m.nodes.replace(m.nodes.find("2 0.5"), 5, "2 1.2.3"); },
         "Invalid real number \"1.2.3\" in node records (node 2)."},
        {"inf is no real of the format", [](ModelText& m) { m.materials = "1 inf 0.3 0.0  0 0 0 0 0 0 0 0 0"; },
         "Invalid real number \"inf\" in material records (material 1)."},
        {"hexadecimal real", [](ModelText& m) { m.naturals = "1 10 11 12 0x1p3"; },
         "Invalid real number \"0x1p3\" in natural BC records (record 1)."},
        {"real overflow", [](ModelText& m) { m.points = "1 12 FY -1e999\n2 10 FX 5.0"; },
         "Invalid real number \"-1e999\" in point BC records (record 1)."},
        {"bytes that are not printable are shown escaped", [](ModelText& m) { m.counts = std::string(" 13 2 1 \x7f\0\x01\\", 12); },
         "Invalid integer \"\\x7F\\x00\\x01\\x5C\" in the count record."},
        {"long token is shortened in the message", [](ModelText& m) { m.nodes.replace(m.nodes.find("0.5"), 3, std::string(40, '7') + "x"); },
         "Invalid real number \"777777777777777777777777...\" in node records (node 2)."},
        {"direction word of four characters", [](ModelText& m) { m.essentials = "1 1 UXX0 0\n2 1 UY 0\n3 7 UX 0"; },
         "Direction word \"UXX0\" is longer than three characters in essential BC records (record 1)."},
        // Materials without a plane-stress matrix, named by their id.
        {"E zero", [](ModelText& m) { m.materials = "4 0 0.3 0.0  0 0 0 0 0 0 0 0 0"; },
         "Material 4: Young's modulus E = 0.0000e+000 is not positive."},
        {"E negative", [](ModelText& m) { m.materials = "1 -2.1e5 0.3 0.0  0 0 0 0 0 0 0 0 0"; },
         "Material 1: Young's modulus E = -2.1000e+005 is not positive."},
        {"Nu one", [](ModelText& m) { m.materials = "1 2.1e5 1 0.0  0 0 0 0 0 0 0 0 0"; },
         "Material 1: Poisson's ratio Nu = 1.0000e+000 is not between -1 and 1."},
        {"Nu minus one", [](ModelText& m) { m.materials = "1 2.1e5 -1.0 0.0  0 0 0 0 0 0 0 0 0"; },
         "Material 1: Poisson's ratio Nu = -1.0000e+000 is not between -1 and 1."},
        {"Nu 1.5 in the material of the second element",
         [](ModelText& m) { m.counts = " 13 2 2 1"; m.materials += "\n9 7e4 1.5 0  0 0 0 0 0 0 0 0 0"; m.elements = "1 1 1 2 3 4 5 6 7 8\n2 2 3 9 10 11 12 13 5 4"; },
         "Material 9: Poisson's ratio Nu = 1.5000e+000 is not between -1 and 1."},
        // Counts.
        {"negative node count", [](ModelText& m) { m.counts = " -13 2 1 1"; },
         "Negative node count in the count record."},
        {"negative material count", [](ModelText& m) { m.counts = " 13 2 -1 1"; },
         "Negative material count in the count record."},
        {"negative natural count", [](ModelText& m) { m.bcCounts = "3 2 -1"; },
         "Negative natural count in the boundary-condition counts."},
        {"node count the file cannot hold", [](ModelText& m) { m.counts = " 2000000000 2 1 1"; },
         "The counts in the count record need more records than the rest of the file holds."},
        {"element count the file cannot hold", [](ModelText& m) { m.counts = " 13 2147483647 1 1"; },
         "The counts in the count record need more records than the rest of the file holds."},
        {"essential count the file cannot hold", [](ModelText& m) { m.bcCounts = "2147483647 2147483647 2147483647"; },
         "The counts in the boundary-condition counts need more records than the rest of the file holds."},
    };
    // Each case starts from a fresh ModelText and a fresh feModel, so no edit or partial read
    // leaks into the next case.
    for (const auto& c : cases) {
        ModelText text;
        c.change(text);
        feModel model;
        EXPECT_EQ(readInto(model, text.text()).fatal, c.message) << c.what;
    }
}

// Counts expected after a successful read, in the order nodes, elements, materials, essentials,
// points, naturals.
struct CountCase {
    const char* what;
    std::function<void(ModelText&)> change;
    int nodes, elements, materials, essentials, points, naturals;
};

TEST(ModelReader, ReadsWhatTheFormatAllows)
{
    // Variants the reader accepts. The counts may start the line with or without a blank. The
    // title line may be empty, 99 or 300 characters long, or end in CR. Ids may be written in
    // octal or hexadecimal: "010" reads as node 8 and "0x9" as node 9. When a count is zero, the
    // records for it are never parsed, so even text that is not numbers is allowed there.
    const CountCase cases[] = {
        {"the base model", [](ModelText&) {}, 13, 2, 1, 3, 2, 1},
        {"counts starting the second line", [](ModelText& m) { m.counts = "13 2 1 1"; }, 13, 2, 1, 3, 2, 1},
        {"title of 99 characters", [](ModelText& m) { m.title = std::string(99, 'T'); m.counts = "13 2 1 1"; },
         13, 2, 1, 3, 2, 1},
        {"title of 300 characters", [](ModelText& m) { m.title = std::string(300, 'T'); }, 13, 2, 1, 3, 2, 1},
        {"empty title line", [](ModelText& m) { m.title = ""; }, 13, 2, 1, 3, 2, 1},
        {"line ends CR LF", [](ModelText& m) { m.title += "\r"; m.nodes += "\r"; }, 13, 2, 1, 3, 2, 1},
        {"records across lines and sections sharing lines",
         [](ModelText& m) {
             // Records are read as tokens, not lines. The element text ends with "1 0.0", which is
             // node 1's id and x. The node text opens with node 1's y and ends with "3", the
             // essential count. The bcCounts "2 1" then complete the base "3 2 1", so the model
             // read is the same as the base.
             m.elements = "1\n1 1 2 3\n4 5 6 7 8 2 1 3 9 10 11 12 13 5 4 1 0.0";
             m.nodes = "0.0 2 0.5 0.0 3 1.0 0.0 4 1.0 0.5 5 1.0 1.0 6 0.5 1.0 7 0.0 1.0 8 0.0 0.5 "
                       "9 1.5 0.0 10 2.0 0.0 11 2.0 0.5 12 2.0 1.0 13 1.5 1.0 3";
             m.bcCounts = "2 1";
         },
         13, 2, 1, 3, 2, 1},
        {"file ends after the nodes", [](ModelText& m) { m.bcCounts = m.essentials = m.points = m.naturals = "\n\n"; },
         13, 2, 1, 0, 0, 0},
        {"zero counts leave the rest unread", [](ModelText& m) { m.bcCounts = "0 0 0"; m.essentials = "not even numbers"; },
         13, 2, 1, 0, 0, 0},
        {"octal and hexadecimal ids", [](ModelText& m) { m.nodes.replace(m.nodes.find("8 0.0 0.5"), 1, "010"); m.nodes.replace(m.nodes.find("9 1.5"), 1, "0x9"); },
         13, 2, 1, 3, 2, 1},
        {"signed integers and reals of any notation",
         [](ModelText& m) { m.counts = " +13 +2 1 -1"; m.nodes.replace(m.nodes.find("2 0.5 0.0"), 9, "2 5E-01 +0."); m.materials = "1 200e9 .3 0  0 0 0 0 0 0 0 0 0"; },
         13, 2, 1, 3, 2, 1},
        {"material number equal to the count", [](ModelText& m) { m.counts = " 13 2 2 1"; m.materials += "\n2 1 0.2 0  0 0 0 0 0 0 0 0 0"; m.elements = "1 2 1 2 3 4 5 6 7 8\n2 1 3 9 10 11 12 13 5 4"; },
         13, 2, 2, 3, 2, 1},
        {"Nu near the bounds, and a meaningless material no element uses",
         [](ModelText& m) { m.counts = " 13 2 3 1"; m.materials = "1 2.1e5 0.4999 0  0 0 0 0 0 0 0 0 0\n2 1 -0.9999 0  0 0 0 0 0 0 0 0 0\n3 0 1 0  0 0 0 0 0 0 0 0 0"; m.elements = "1 1 1 2 3 4 5 6 7 8\n2 2 3 9 10 11 12 13 5 4"; },
         13, 2, 3, 3, 2, 1},
        {"an element naming a node twice", [](ModelText& m) { m.counts = " 12 2 1 1"; m.elements = "1 1 1 2 3 4 5 6 7 2\n2 1 3 9 10 11 12 8 5 4"; m.nodes = m.nodes.substr(0, m.nodes.find("\n13 ")); m.naturals = "1 10 11 12 2.5"; },
         12, 2, 1, 3, 2, 1},
        {"no materials, no elements, no nodes", [](ModelText& m) { m.counts = "0 0 0 1"; m.materials = m.elements = m.nodes = ""; m.bcCounts = "0 0 0"; m.essentials = m.points = m.naturals = ""; },
         0, 0, 0, 0, 0, 0},
    };
    // A successful read must also print nothing, so each variant is checked for silence as well as
    // for its counts.
    for (const auto& c : cases) {
        ModelText text;
        c.change(text);
        feModel model;
        const ReadOutcome outcome = readInto(model, text.text());
        EXPECT_EQ(outcome.fatal, "") << c.what;
        EXPECT_EQ(outcome.console, "") << c.what;
        EXPECT_EQ(model.getNumNodes(), c.nodes) << c.what;
        EXPECT_EQ(model.getNumElements(), c.elements) << c.what;
        EXPECT_EQ(model.getNumMaterials(), c.materials) << c.what;
        EXPECT_EQ(model.getNumEssentialBCs(), c.essentials) << c.what;
        EXPECT_EQ(model.getNumPointBCs(), c.points) << c.what;
        EXPECT_EQ(model.getNumNaturalBCs(), c.naturals) << c.what;
    }
}

// The two materials carry ids 7 and 8, which differ from their positions, and their records fill
// every field, so the test can tell position from id and read back each stored value.
TEST(ModelReader, StoresEveryRecordWithItsReferences)
{
    ModelText text;
    text.title = "  A title with blanks  ";
    text.counts = " 13 2 2 7";
    text.materials = "7 2.1e5 0.3 12.5  0 0 0 0 0 0 0 0 0\n8 7.0e4 0.33 0  1 2 3 4 5 6 7 8 9";
    text.elements = "1 2  1 2 3 4 5 6 7 8\n2 1  3 9 10 11 12 13 5 4";
    feModel model;
    ASSERT_EQ(readInto(model, text.text()).fatal, "");

    EXPECT_EQ(model.getTitle(), "  A title with blanks  ");
    EXPECT_EQ(model.getFourthCount(), 7);
    // Materials keep their own ids; elements select them by position.
    EXPECT_EQ(model.getMaterial(0).getId(), 7);
    EXPECT_EQ(model.getMaterial(1).getId(), 8);
    // Element 1's material number is 2. It selects the second material record (id 8), not a
    // material whose id is 2. Element 2's number 1 selects the record with id 7.
    EXPECT_EQ(&model.getElement(0).getMaterial(), &model.getMaterial(1));
    EXPECT_EQ(&model.getElement(1).getMaterial(), &model.getMaterial(0));
    // A reference dynamic_cast throws std::bad_cast if the stored material is of another type,
    // which fails the test. getThird holds the record's fourth field, 12.5.
    const auto& material = dynamic_cast<const feElasticMaterial&>(model.getMaterial(0));
    EXPECT_EQ(material.getE(), 2.1e5);
    EXPECT_EQ(material.getNu(), 0.3);
    EXPECT_EQ(material.getThird(), 12.5);

    // Nodes are shared, not copied, and carry the coordinates of their record.
    for (int i = 0; i < model.getNumNodes(); ++i)
        EXPECT_EQ(model.getNode(i).getId(), i + 1);
    // Element 2 lists node ids 3 9 10 11 12 13 5 4. Each slot must point at the model's node of
    // that id (index id − 1), not at a copy.
    const feElement& second = model.getElement(1);
    const int expectedIds[] = {3, 9, 10, 11, 12, 13, 5, 4};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(&second.getNode(k), &model.getNode(expectedIds[k] - 1));
    // Index 10 is node 11, whose record is "11 2.0 0.5".
    EXPECT_EQ(model.getNode(10).getX(), 2.0);
    EXPECT_EQ(model.getNode(10).getY(), 0.5);

    // Indices are zero-based against the base text. Essential record 3 names node 7, which is
    // index 6, and record 2 is UY, direction 1. Point record 1 is "12 FY -10.0": index 11,
    // direction 1. Point record 2 is FX, direction 0. The edge names nodes 10, 11 and 12, indices
    // 9 to 11.
    EXPECT_EQ(&model.getEssentialBC(2).getNode(), &model.getNode(6));
    EXPECT_EQ(model.getEssentialBC(1).getDirection(), 1);
    EXPECT_EQ(&model.getPointBC(0).getNode(), &model.getNode(11));
    EXPECT_EQ(model.getPointBC(0).getDirection(), 1);
    EXPECT_EQ(model.getPointBC(0).getValue(), -10.0);
    EXPECT_EQ(model.getPointBC(1).getDirection(), 0);
    const feNaturalBC& edge = model.getNaturalBC(0);
    EXPECT_EQ(&edge.getNode(0), &model.getNode(9));
    EXPECT_EQ(&edge.getNode(1), &model.getNode(10));
    EXPECT_EQ(&edge.getNode(2), &model.getNode(11));
    EXPECT_EQ(edge.getPressure(), 2.5);
}

// Told once, when the elements and the nodes they name exist and the
// nodes' coordinates and the boundary conditions are still to come.
TEST(ModelReader, TellsWhenTheElementsAreRead)
{
    // The callback runs between the element records and the node coordinates. At that point node
    // objects exist, but their coordinates and the boundary conditions are not yet read.
    const ModelText text;
    std::istringstream in(text.text());
    std::ostringstream console;
    feModel model;
    int calls = 0;
    model.read(in, console, [&] {
        ++calls;
        EXPECT_EQ(model.getNumElements(), 2);
        // Element 2's second node is id 9, at index 8.
        EXPECT_EQ(&model.getElement(1).getNode(1), &model.getNode(8));
        // Node 10 (index 9) still reads x = 0.0 inside the callback. After the read, its record
        // sets x to 2.0.
        EXPECT_EQ(model.getNode(9).getX(), 0.0);
        EXPECT_EQ(model.getNumEssentialBCs(), 0);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(model.getNode(9).getX(), 2.0);
    EXPECT_EQ(model.getNumEssentialBCs(), 3);
}

// An unknown direction word does not stop the read. The reader prints a message for that record,
// drops it, and keeps the other records in file order.
TEST(ModelReader, UnknownDirectionWordsAreReportedAndDropped)
{
    ModelText text;
    // Lower case is not recognised; the records around it are kept in order.
    text.essentials = "1 1 ux 0.0\n2 1 UY 0.0\n3 7 UX 0.25";
    // Point records take FX or FY only. FZ and UX are both rejected, so both point loads are
    // dropped. Together with the lower-case "ux" essential, that gives the three messages checked
    // below.
    text.points = "1 12 FZ -10.0\n2 10 UX 5.0";
    feModel model;
    const ReadOutcome outcome = readInto(model, text.text());
    EXPECT_EQ(outcome.fatal, "");
    // The messages follow each other without line ends, one per dropped record, in file order.
    EXPECT_EQ(outcome.console,
              "Error in setting essential BC's"
              "Error in setting point BC's"
              "Error in setting point BC's");
    ASSERT_EQ(model.getNumEssentialBCs(), 2);
    // The surviving essentials are the UY record and the UX record of value 0.25, in their
    // original order.
    EXPECT_EQ(model.getEssentialBC(0).getDirection(), 1);
    EXPECT_EQ(model.getEssentialBC(1).getValue(), 0.25);
    EXPECT_EQ(model.getNumPointBCs(), 0);
    EXPECT_EQ(model.getNumNaturalBCs(), 1);
}

TEST(ModelReader, FaultEndsTheProcessWithStatusOneAndNoLineEnd)
{
    ModelText text;
    // These are the same element ids 1 and 3 as the first fault case. Here no throwing handler is
    // installed, so the reader's own fatal exit runs.
    text.elements = "1 1 1 2 3 4 5 6 7 8\n3 1 3 9 10 11 12 13 5 4";
    EXPECT_FATAL_OUT(
        {
            std::istringstream in(text.text());
            feModel model;
            model.read(in);
        },
        "Error in element numbering");
}

} // namespace
