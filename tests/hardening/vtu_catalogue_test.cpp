// Bad VTU files, opened by the viewer's document as the open command does,
// and given to `Vistram --export`. A refused file gives one line that names
// it and says why ("bad.vtu: cannot be shown: REASON." in the document; the
// same after the path and "Vistram: " from the export, with status 1),
// leaves the document empty and leaves an earlier picture as it was.

#include <gtest/gtest.h>

#include <QString>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Document.h"
#include "bounded_run.h"
#include "scratch_directory.h"

namespace {

// Two triangles on four points, one component, the displacement.
const std::string kValid =
    "<?xml version=\"1.0\"?>\n"
    "<VTKFile type=\"UnstructuredGrid\" version=\"1.0\" byte_order=\"LittleEndian\">\n"
    "<UnstructuredGrid><Piece NumberOfPoints=\"4\" NumberOfCells=\"2\">\n"
    "<PointData><DataArray type=\"Float64\" Name=\"SIGXX\" format=\"ascii\">1 2 3 4</DataArray>\n"
    "<DataArray type=\"Float64\" Name=\"Displacement\" NumberOfComponents=\"3\" format=\"ascii\">"
    "0 0 0 1e-3 0 0 1e-3 -1e-3 0 0 -1e-3 0</DataArray></PointData>\n"
    "<Points><DataArray type=\"Float64\" NumberOfComponents=\"3\" format=\"ascii\">"
    "0 0 0 1 0 0 1 1 0 0 1 0</DataArray></Points>\n"
    "<Cells><DataArray type=\"Int64\" Name=\"connectivity\" format=\"ascii\">0 1 2 0 2 3</DataArray>\n"
    "<DataArray type=\"Int64\" Name=\"offsets\" format=\"ascii\">3 6</DataArray>\n"
    "<DataArray type=\"UInt8\" Name=\"types\" format=\"ascii\">5 5</DataArray></Cells>\n"
    "</Piece></UnstructuredGrid></VTKFile>\n";

// Builds a bad file by changing the first place where `from` occurs in kValid. `from` must occur
// there: otherwise find returns npos and replace throws std::out_of_range.
std::string replaced(const std::string& from, const std::string& to)
{
    std::string s = kValid;
    s.replace(s.find(from), from.size(), to);
    return s;
}

// One catalogue case. `what` labels the failure, `bytes` is the whole file, and `reason` is the
// text that comes after "cannot be shown: " and before the final period.
struct BadFile {
    std::string what;
    std::string bytes;
    std::string reason;
};

// Both tests walk this list, so a case added here is checked in the document and, when
// VISTRAM_PATH is defined, in the export too. Each case changes kValid in one place, so its reason
// follows from that change alone. For example, ">5 5<" to ">5 12<" retypes only the second cell,
// hence "cell 1". "0 2 3<" to "0 2 4<" names point 4 in a four-point grid (points 0 to 3).
std::vector<BadFile> badFiles()
{
    return {
        {"XML of another kind", "<svg></svg>", "it is not a VTK XML file"},
        {"image data", replaced("UnstructuredGrid\" ", "ImageData\" "),
         "it holds a VTK ImageData, not an unstructured grid"},
        {"a hexahedron", replaced(">5 5<", ">5 12<"),
         "cell 1 is of VTK type 12, not a triangle or quadrilateral of 3, 4, 6 or 8 nodes"},
        {"a point beyond the grid", replaced("0 2 3<", "0 2 4<"), "cell 1 names a point outside the grid"},
        {"a huge cell count", replaced("NumberOfCells=\"2\"", "NumberOfCells=\"4000000000\""),
         "its point or cell count is larger than the file can hold"},
        {"a negative count", replaced("NumberOfCells=\"2\"", "NumberOfCells=\"-2\""),
         "its piece has no valid NumberOfPoints and NumberOfCells"},
        {"a short array", replaced(">1 2 3 4<", ">1 2 3<"), "the array SIGXX holds fewer than 4 values"},
        {"an infinite value", replaced(">1 2 3 4<", ">1 inf 3 4<"), "the point data SIGXX is not finite at point 1"},
        {"binary data that is not base64",
         replaced("format=\"ascii\">1 2 3 4<", "format=\"binary\">!!!!<"), "the data of array SIGXX ends early"},
        {"appended data without its marker",
         replaced("</VTKFile>", "<AppendedData encoding=\"raw\">xyz</AppendedData></VTKFile>"),
         "its appended data does not begin with '_'"},
        {"cut in a tag", kValid.substr(0, 120), "the XML is malformed at byte 120 (a tag is not closed)"},
    };
}

class BadVtuFiles : public hardening::ScratchDirectoryTest {
protected:
    // Opened with trunc, so each case replaces the whole file and leaves no bytes from the case
    // before.
    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir_ / name, std::ios::binary | std::ios::trunc) << bytes;
    }
};

TEST_F(BadVtuFiles, DocumentRefusesThemWithOneLineNamingTheFile)
{
    // A fresh Document each time, so every refusal is checked against a document that starts
    // empty.
    for (const BadFile& c : badFiles()) {
        write("bad.vtu", c.bytes);
        Document doc;
        QString error;
        // The document is given the full path, yet the expected message names the file as
        // "bad.vtu" alone.
        EXPECT_FALSE(doc.open(QString::fromStdString((dir_ / "bad.vtu").string()), &error)) << c.what;
        EXPECT_EQ(error.toStdString(), "bad.vtu: cannot be shown: " + c.reason + ".") << c.what;
        EXPECT_TRUE(doc.isEmpty()) << c.what;
    }
    // The unchanged file opens, which shows the refusals come from the changes and not from kValid
    // itself. Point 2 is (1, 1, 0) with displacement (1e-3, −1e-3, 0), so its uy is −1e-3, and the
    // two triangles give 2 elements.
    write("good.vtu", kValid);
    Document good;
    EXPECT_TRUE(good.open(QString::fromStdString((dir_ / "good.vtu").string())));
    EXPECT_EQ(good.data().nElements(), 2);
    EXPECT_DOUBLE_EQ(good.data().nodes[2].uy, -1e-3);
}

#ifdef VISTRAM_PATH
// Built only when VISTRAM_PATH is defined.
TEST_F(BadVtuFiles, ExportRefusesThemWithOneLineAndLeavesAnEarlierPicture)
{
    const std::string earlier = "picture of an earlier run";
    for (const BadFile& c : badFiles()) {
        write("bad.vtu", c.bytes);
        // out.png holds plain text before each run. It must come back byte for byte, so a refused
        // export may neither truncate nor replace it.
        write("out.png", earlier);
        const auto run = hardening::runBounded(VISTRAM_PATH, {"--export", "out.png", "bad.vtu"}, "", dir_,
                                               std::chrono::seconds(60));
        EXPECT_FALSE(run.timedOut) << c.what;
        EXPECT_EQ(run.status, 1) << c.what;
        // Unlike the document's error string, this line carries the "Vistram: " prefix and ends
        // with a newline.
        EXPECT_EQ(run.errors, "Vistram: bad.vtu: cannot be shown: " + c.reason + ".\n") << c.what;
        std::ifstream in(dir_ / "out.png", std::ios::binary);
        std::ostringstream kept;
        kept << in.rdbuf();
        EXPECT_EQ(kept.str(), earlier) << c.what;
    }
}
#endif

} // namespace
