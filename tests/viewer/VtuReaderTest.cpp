// Reading VTU files: one small grid of every cell type written in every
// encoding the reader takes must give the same data; what the viewer's own
// VTU export writes reads back as the contour file it came from; files the
// viewer cannot show are refused with the reason.

#include "ViewerTestMain.h"

#include "ContourData.h"
#include "ContourFileReader.h"
#include "Document.h"
#include "LineReader.h"
#include "VtuExport.h"
#include "VtuFileReader.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

#include <cstring>

namespace {

// Directory of the test data files, from the VIEWER_TEST_DATA macro; the export test reads
// mixed.con from it.
const QString kData = QStringLiteral(VIEWER_TEST_DATA);

// One DataArray for makeVtu. parent picks the section it is written under and type its VTK type
// name; values stay doubles whatever the type and become that type's bytes only in the binary
// encodings.
struct Array {
    QByteArray parent; // Points, Cells, PointData
    QByteArray name;
    QByteArray type;
    // Written only as NumberOfComponents; values holds the tuples back to back, e.g. 17 points
    // times 3 for Points.
    int components;
    std::vector<double> values;
};

// How makeVtu stores every array of one file: as text, as base64 inside each DataArray, or after
// the grid in AppendedData as raw bytes or base64.
enum class Encoding { Ascii, Binary, AppendedRaw, AppendedBase64 };

struct Layout {
    Encoding encoding = Encoding::Ascii;
    bool header64 = false;
    bool zlib = false;
    bool bigEndian = false;
};

// memcpy gives each converted value in the host's byte order, appended as is or reversed when
// bigEndian is set. Int32 truncates toward zero, UInt8 keeps one byte, and any other name, Int64
// here, takes 8 signed bytes.
QByteArray valueBytes(const Array& a, bool bigEndian)
{
    QByteArray out;
    for (double v : a.values) {
        unsigned char b[8];
        int n = 8;
        if (a.type == "Float64")
            std::memcpy(b, &v, 8);
        else if (a.type == "Float32") {
            const float f = float(v);
            std::memcpy(b, &f, 4);
            n = 4;
        } else if (a.type == "Int32") {
            const std::int32_t i = std::int32_t(v);
            std::memcpy(b, &i, 4);
            n = 4;
        } else if (a.type == "UInt8") {
            b[0] = static_cast<unsigned char>(v);
            n = 1;
        } else {
            const std::int64_t i = std::int64_t(v);
            std::memcpy(b, &i, 8);
        }
        for (int k = 0; k < n; ++k)
            out.append(char(bigEndian ? b[n - 1 - k] : b[k]));
    }
    return out;
}

// One header word, written as a one-value Int32 or Int64 array in the file's byte order; the
// counts given here are small and non-negative, so the bytes equal those of the UInt32 or UInt64
// that header_type names.
QByteArray headerNumber(std::uint64_t v, const Layout& layout)
{
    Array a{"", "", layout.header64 ? "Int64" : "Int32", 1, {double(v)}};
    return valueBytes(a, layout.bigEndian);
}

// The header and data of one array as the binary encodings hold them; with
// zlib the data goes in blocks of at most 16 bytes (several blocks, the last
// one shorter), and the header is base64-encoded apart as VTK does.
QByteArray encoded(const Array& a, const Layout& layout, bool base64)
{
    const QByteArray data = valueBytes(a, layout.bigEndian);
    if (!layout.zlib) {
        // Without zlib the header is one byte count, e.g. 16 for the four Int32 offsets, and
        // header and data are base64-encoded as one string.
        const QByteArray all = headerNumber(std::uint64_t(data.size()), layout) + data;
        return base64 ? all.toBase64() : all;
    }
    // Blocks this small split most arrays: Points holds 51 Float64 values, 408 bytes, so 26
    // blocks, the last of 8 bytes.
    const int blockSize = 16;
    QByteArray header, blocks;
    QList<QByteArray> compressed;
    for (int at = 0; at < data.size(); at += blockSize) {
        const QByteArray block = data.mid(at, blockSize);
        // compressBound is the most the block can compress to; compress2 at level 6 sets size to
        // the length written, and resize drops the rest.
        uLongf size = compressBound(uLong(block.size()));
        QByteArray out(int(size), '\0');
        compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(block.data()),
                  uLong(block.size()), 6);
        out.resize(int(size));
        compressed << out;
        blocks += out;
    }
    // The compressed header: block count, block size, size of the last partial block, then each
    // compressed length. For the 16 bytes of offsets it is 1, 16, 0 and one length, the zero going
    // with a full last block.
    header += headerNumber(std::uint64_t(compressed.size()), layout);
    header += headerNumber(blockSize, layout);
    header += headerNumber(std::uint64_t(data.size() % blockSize), layout);
    for (const QByteArray& c : compressed)
        header += headerNumber(std::uint64_t(c.size()), layout);
    // Header and blocks are base64-encoded separately, each padded on its own, then joined.
    return base64 ? header.toBase64() + blocks.toBase64() : header + blocks;
}

// points and cells go only into the Piece attributes and are never checked against the arrays, so
// the refusal cases can make them disagree. The type attribute is single-quoted while the others
// are double-quoted, and an XML comment precedes VTKFile.
QByteArray makeVtu(const std::vector<Array>& arrays, int points, int cells, const Layout& layout)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!-- made by the test -->\n<VTKFile type=\"UnstructuredGrid\" "
                     "version=\"1.0\" byte_order=\"";
    xml += layout.bigEndian ? "BigEndian" : "LittleEndian";
    xml += "\" header_type=\"";
    xml += layout.header64 ? "UInt64" : "UInt32";
    xml += "\"";
    if (layout.zlib)
        xml += " compressor=\"vtkZLibDataCompressor\"";
    xml += ">\n<UnstructuredGrid>\n<Piece NumberOfPoints=\"" + QByteArray::number(points) + "\" NumberOfCells=\""
           + QByteArray::number(cells) + "\">\n";
    QByteArray appended;
    const bool isAppended = layout.encoding == Encoding::AppendedRaw || layout.encoding == Encoding::AppendedBase64;
    // Sections come in this fixed order and arrays keep their vector order within one; appended
    // bytes follow the same order.
    for (const QByteArray& parent : {QByteArray("PointData"), QByteArray("CellData"), QByteArray("Points"),
                                    QByteArray("Cells")}) {
        xml += "<" + parent + ">\n";
        for (const Array& a : arrays) {
            if (a.parent != parent)
                continue;
            xml += "<DataArray type='" + a.type + "' Name=\"" + a.name + "\" NumberOfComponents=\""
                   + QByteArray::number(a.components) + "\" format=\"";
            if (layout.encoding == Encoding::Ascii) {
                xml += "ascii\">\n";
                // Seventeen significant digits read back as the same double; Float32 arrays are
                // written from their doubles, not rounded to float first.
                for (double v : a.values)
                    xml += QByteArray::number(v, 'g', 17) + " ";
                xml += "\n</DataArray>\n";
            } else if (layout.encoding == Encoding::Binary) {
                xml += "binary\">\n" + encoded(a, layout, true) + "\n</DataArray>\n";
            } else {
                // The offset is the length already appended, counted in base64 characters or raw
                // bytes, and is 0 for the first array.
                xml += "appended\" offset=\"" + QByteArray::number(appended.size()) + "\"/>\n";
                appended += encoded(a, layout, layout.encoding == Encoding::AppendedBase64);
            }
        }
        xml += "</" + parent + ">\n";
    }
    xml += "</Piece>\n</UnstructuredGrid>\n";
    // Offset 0 is the byte right after the underscore; raw data sits unescaped in the XML text.
    if (isAppended)
        xml += QByteArray("<AppendedData encoding=\"") + (layout.encoding == Encoding::AppendedRaw ? "raw" : "base64")
               + "\">\n  _" + appended + "\n</AppendedData>\n";
    return xml + "</VTKFile>\n";
}

// Four cells, one of each type, on 17 points; the point data is the linear
// field 2x + 3y - 1 (and its negative), the displacement (x/100, -y/100, 0).
std::vector<Array> fourCells()
{
    // Points run five to a row: x is i % 5 and the integer division gives y 0.5 per row. Point 8
    // lies at (3, 0.5), where Field is 6 + 1.5 - 1 = 6.5.
    std::vector<double> xyz, field, negative, displacement, velocity;
    for (int i = 0; i < 17; ++i) {
        const double x = i % 5, y = i / 5 * 0.5;
        xyz.insert(xyz.end(), {x, y, 0.0});
        field.push_back(2 * x + 3 * y - 1);
        negative.push_back(-(2 * x + 3 * y - 1));
        displacement.insert(displacement.end(), {x / 100, -y / 100, 0.0});
        // Velocity is a second point vector, of two components (1, i), so it too can be taken as
        // the displacement.
        velocity.insert(velocity.end(), {1.0, double(i)});
    }
    // Node lists of a triangle, a quadrilateral and cells of six and eight nodes, VTK types 5, 9,
    // 22 and 23; offsets hold each list's end, 3, 7, 13 and 21. The last cell closes on point 0,
    // so 17 there names a point one past the grid.
    const std::vector<double> connectivity{0, 1, 5, /**/ 1, 2, 7, 6, /**/ 2, 3, 8, 12, 13, 14,
                                           /**/ 3, 4, 9, 10, 11, 15, 16, 0};
    // The cell arrays mix Int64, Int32 and UInt8, so one file makes the reader convert all three.
    return {{"Points", "Points", "Float64", 3, xyz},
            {"Cells", "connectivity", "Int64", 1, connectivity},
            {"Cells", "offsets", "Int32", 1, {3, 7, 13, 21}},
            {"Cells", "types", "UInt8", 1, {5, 9, 22, 23}},
            {"PointData", "Velocity", "Float32", 2, velocity},
            {"PointData", "Field", "Float64", 1, field},
            {"PointData", "Displacement", "Float64", 3, displacement},
            {"PointData", "Negative", "Float32", 1, negative},
            {"CellData", "Material", "Int32", 1, {1, 1, 2, 2}},
            {"CellData", "Field", "Float64", 1, {9, 9, 9, 9}},
            {"CellData", "ErrorEstimate", "Float64", 1, {0.5, 1.5, 2.5, 3.5}}};
}

// Parses, then reads with the given displacement name; when either step fails it returns nothing
// and leaves the reason in reason.
std::optional<ContourData> readVtu(const QByteArray& bytes, std::string& reason, const std::string& displacement = {})
{
    vtu::VtuFile file;
    if (!file.parse(bytes, reason))
        return std::nullopt;
    return file.read(displacement, reason);
}

} // namespace

class VtuReaderTest : public QObject {
    Q_OBJECT

private slots:
    // One row per encoding with each header size, with and without zlib, ascii only once: 13 rows,
    // then two big-endian ones for 15.
    void everyEncodingReadsTheSameGrid_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("header64");
        QTest::addColumn<bool>("zlib");
        QTest::addColumn<bool>("bigEndian");
        const char* names[] = {"ascii", "binary", "appended raw", "appended base64"};
        for (int e = 0; e < 4; ++e) {
            for (bool header64 : {false, true}) {
                for (bool zlib : {false, true}) {
                    if (e == 0 && (header64 || zlib))
                        continue; // ascii has no headers
                    QTest::addRow("%s%s%s", names[e], header64 ? ", UInt64 headers" : "", zlib ? ", zlib" : "")
                        << e << header64 << zlib << false;
                }
            }
        }
        QTest::addRow("appended raw, big endian, zlib") << int(Encoding::AppendedRaw) << true << true << true;
        QTest::addRow("binary, big endian") << int(Encoding::Binary) << false << false << true;
    }
    void everyEncodingReadsTheSameGrid()
    {
        QFETCH(int, encoding);
        QFETCH(bool, header64);
        QFETCH(bool, zlib);
        QFETCH(bool, bigEndian);
        // Encoding(encoding) works because names[] and the enum list the encodings in the same
        // order.
        const Layout layout{Encoding(encoding), header64, zlib, bigEndian};
        std::string reason;
        const std::optional<ContourData> data = readVtu(makeVtu(fourCells(), 17, 4, layout), reason);
        QVERIFY2(data, reason.c_str());

        // Scalars first; Velocity is not the displacement: it gives two
        // components after them.
        // Then the cells' own floating-point values, constant over each
        // cell; an integer one and one named like a point array are passed over.
        QCOMPARE(data->componentNames,
                 (std::vector<std::string>{"Field", "Negative", "Velocity_X", "Velocity_Y", "ErrorEstimate"}));
        QCOMPARE(data->nNodes(), 17);
        QCOMPARE(data->nElements(), 4);
        const int counts[] = {3, 4, 6, 8};
        for (int e = 0; e < 4; ++e) {
            const ConElement& element = data->elements[std::size_t(e)];
            QCOMPARE(element.nNodes, counts[e]);
            for (int j = 0; j < element.nNodes; ++j) {
                const ConNode& node = data->nodes[std::size_t(element.nodeIndex[std::size_t(j)])];
                // Component 3, Velocity_Y, equals the point's index, and component 4,
                // ErrorEstimate, the cell's e + 0.5.
                QCOMPARE(element.value(j, 0, 5), 2 * node.x + 3 * node.y - 1);
                QCOMPARE(element.value(j, 1, 5), -(2 * node.x + 3 * node.y - 1)); // exact in Float32
                QCOMPARE(element.value(j, 3, 5), double(element.nodeIndex[std::size_t(j)]));
                QCOMPARE(element.value(j, 4, 5), e + 0.5);
            }
        }
        // The eighth node of the last cell is point 0, the final connectivity entry, shared with
        // cell 0.
        QCOMPARE(data->elements[3].nodeIndex[7], 0);
        // No name was given, yet Displacement fills ux and uy: point 16 at (1, 1.5) moves by 1/100
        // and -1.5/100.
        QCOMPARE(data->nodes[16].ux, 1.0 / 100);
        QCOMPARE(data->nodes[16].uy, -1.5 / 100);
    }

    void displacementIsChosenByName()
    {
        std::vector<Array> arrays = fourCells();
        std::string reason;
        vtu::VtuFile file;
        QVERIFY(file.parse(makeVtu(arrays, 17, 4, {}), reason));
        // Both point arrays of more than one component are candidates, in file order; Displacement
        // is the default by its name, not its place.
        QCOMPARE(file.displacementCandidates(), (std::vector<std::string>{"Velocity", "Displacement"}));
        QCOMPARE(file.defaultDisplacement(), std::string("Displacement"));
        // Taking Velocity instead: Displacement becomes two components.
        const std::optional<ContourData> other = file.read("Velocity", reason);
        QVERIFY2(other, reason.c_str());
        // Velocity's second component at point 5 is 5, now read as its y displacement.
        QCOMPARE(other->nodes[5].uy, 5.0);
        QCOMPARE(other->componentNames.front(), std::string("Field"));
        QVERIFY(!file.read("Field", reason));
        QCOMPARE(reason, std::string("it has no point vector \"Field\" to take as the displacement"));

        // Without a "Displacement", a name beginning with "disp" is taken; else none.
        arrays[6].name = "DISPL";
        // The same VtuFile parses a new file and its defaults follow it; the prefix match also
        // takes the upper-case DISPL.
        QVERIFY(file.parse(makeVtu(arrays, 17, 4, {}), reason));
        QCOMPARE(file.defaultDisplacement(), std::string("DISPL"));
        arrays[6].name = "U";
        QVERIFY(file.parse(makeVtu(arrays, 17, 4, {}), reason));
        // U has neither form, so no default is chosen; Velocity, a candidate, is not taken either.
        QCOMPARE(file.defaultDisplacement(), std::string());
        const std::optional<ContourData> none = file.read({}, reason);
        QVERIFY(none);
        // With no displacement every ux stays 0, and U's components join the list, U_Y coming just
        // before ErrorEstimate.
        QCOMPARE(none->nodes[16].ux, 0.0);
        QCOMPARE(none->componentNames[none->componentNames.size() - 2], std::string("U_Y"));
    }

    // What the viewer exports as VTU (the same writer varnoki uses) reads
    // back as the contour file's own data, value for value.
    void exportedFileReadsBackAsItsContourFile()
    {
        QFile con(kData + "/mixed.con");
        QVERIFY(con.open(QIODevice::ReadOnly));
        LineReader in(con);
        const std::optional<ContourData> original = ContourFileReader::read(in);
        QVERIFY(original);
        QTemporaryDir dir;
        const QString path = dir.filePath("out.vtu");
        QString error;
        QVERIFY2(writeVtuFile(*original, path, error), qPrintable(error));
        QFile vtuFile(path);
        QVERIFY(vtuFile.open(QIODevice::ReadOnly));
        std::string reason;
        const std::optional<ContourData> back = readVtu(vtuFile.readAll(), reason);
        QVERIFY2(back, reason.c_str());
        // The round trip must keep counts and node lists; per node only x and uy are compared.
        QCOMPARE(back->nNodes(), original->nNodes());
        QCOMPARE(back->nElements(), original->nElements());
        QCOMPARE(back->componentNames.size(), original->componentNames.size());
        for (int i = 0; i < original->nNodes(); ++i) {
            QCOMPARE(back->nodes[std::size_t(i)].x, original->nodes[std::size_t(i)].x);
            QCOMPARE(back->nodes[std::size_t(i)].uy, original->nodes[std::size_t(i)].uy);
        }
        for (int e = 0; e < original->nElements(); ++e) {
            QCOMPARE(back->elements[std::size_t(e)].nodeIndex, original->elements[std::size_t(e)].nodeIndex);
            QCOMPARE(back->elements[std::size_t(e)].nNodes, original->elements[std::size_t(e)].nNodes);
        }
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // Most refusals start from this ascii file with one text replacement; replaced works on a
        // copy, so good stays unchanged for the next row.
        const QByteArray good = makeVtu(fourCells(), 17, 4, {});
        auto replaced = [&](const char* from, const char* to) { return QByteArray(good).replace(from, to); };
        QTest::newRow("not VTK") << QByteArray("<html></html>") << "it is not a VTK XML file";
        // The quote and space match only the VTKFile type attribute, not the UnstructuredGrid
        // element, so only the declared type changes.
        QTest::newRow("poly data") << replaced("UnstructuredGrid\" ", "PolyData\" ")
                                   << "it holds a VTK PolyData, not an unstructured grid";
        QTest::newRow("tetrahedron") << replaced("5 9 22 23", "5 9 22 10")
                                     << "cell 3 is of VTK type 10, not a triangle or quadrilateral of 3, 4, 6 or "
                                        "8 nodes";
        // An end of 8 for cell 1 gives its quadrilateral 5 nodes.
        QTest::newRow("offset against type") << replaced("3 7 13 21", "3 8 13 21")
                                             << "the offset of cell 1 does not match its type";
        QTest::newRow("point outside") << replaced("3 4 9 10 11 15 16 0", "3 4 9 10 11 15 16 17")
                                       << "cell 3 names a point outside the grid";
        QTest::newRow("too few points") << replaced("NumberOfPoints=\"17\"", "NumberOfPoints=\"18\"")
                                        << "the array Points holds fewer than 54 values";
        QTest::newRow("huge point count") << replaced("NumberOfPoints=\"17\"", "NumberOfPoints=\"99999999999\"")
                                          << "its point or cell count is larger than the file can hold";
        // Only point 8's Field appears as 6.5 between spaces; Negative's -6.5 has a minus before
        // it, so just that value becomes nan.
        QTest::newRow("not finite") << replaced(" 6.5 ", " nan ") << "the point data Field is not finite at point 8";
        // The cut keeps 10 bytes from <Piece, stopping inside the first attribute name; the text
        // before them is 162 bytes, so byte 172 is the very end.
        QTest::newRow("unclosed tag") << good.left(good.indexOf("<Piece") + 10)
                                      << "the XML is malformed at byte 172 (an attribute has no value)";
        QTest::newRow("mismatched end") << replaced("</Cells>", "</Points>")
                                        << "the XML is malformed (the end tag Points closes nothing open)";
        // Inserts a compressor attribute and leaves the header type under the attribute name h.
        QTest::newRow("unknown compressor") << replaced("header_type", "compressor=\"vtkLZMADataCompressor\" h")
                                            << "its compressor vtkLZMADataCompressor is not supported (only "
                                               "vtkZLibDataCompressor)";
        QByteArray corrupt = makeVtu(fourCells(), 17, 4, {Encoding::AppendedRaw, false, true, false});
        // The file ends in 28 bytes of closing tags, so this is the second-to-last appended byte,
        // inside the compressed block of types, the array appended last.
        corrupt[corrupt.size() - 30] = char(corrupt[corrupt.size() - 30] ^ 0x55);
        QTest::newRow("corrupt zlib") << corrupt << "the compressed data of array types is corrupt";
        QByteArray cut = makeVtu(fourCells(), 17, 4, {Encoding::AppendedRaw, false, false, false});
        // Dropping 100 bytes removes the 28 of closing tags and the last 72 appended: all of types
        // (8 with its header) and offsets (20) and the end of connectivity.
        QTest::newRow("appended data cut short") << cut.left(cut.size() - 100)
                                                 << "the data of array offsets is missing";
        std::vector<Array> noData = fourCells();
        // Removes entries 4 to 7, every PointData array, leaving the cell data.
        noData.erase(noData.begin() + 4, noData.begin() + 8);
        QTest::newRow("no point data") << makeVtu(noData, 17, 4, {}) << "it has no point data to show";
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        std::string why;
        QVERIFY(!readVtu(bytes, why));
        QCOMPARE(QString::fromStdString(why), reason);
    }

    // The document reads a VTU file by its contents and names it in the one
    // line of a refusal.
    void documentOpensAndRefusesVtu()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath("grid.vtu");
        const QString bad = dir.filePath("bad.vtu");
        QFile g(good), b(bad);
        QVERIFY(g.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
        // The good file combines appended base64, UInt64 headers and zlib; the bad one has VTK
        // type 12 in cell 3.
        g.write(makeVtu(fourCells(), 17, 4, {Encoding::AppendedBase64, true, true, false}));
        b.write(QByteArray(makeVtu(fourCells(), 17, 4, {})).replace("5 9 22 23", "5 9 22 12"));
        g.close();
        b.close();
        Document document;
        QString error;
        QVERIFY2(document.open(good, &error), qPrintable(error));
        QVERIFY(document.componentNames().contains("UMAG")); // derived from the displacement
        QVERIFY(!document.open(bad, &error));
        // The document puts the file name first and ends the reader's reason with a period.
        QCOMPARE(error, QStringLiteral("bad.vtu: cannot be shown: cell 3 is of VTK type 12, not a triangle or "
                                       "quadrilateral of 3, 4, 6 or 8 nodes."));
    }
};

// Expands to a static Registration whose constructor adds a factory for this class to the
// registry.
VIEWER_TEST_CLASS(VtuReaderTest);

#include "VtuReaderTest.moc"
