// Reading contour data files: what is kept from a good file, which files are
// refused, and the document's open sequence around the reader.

#include "ViewerTestMain.h"

#include "ContourFileReader.h"
#include "LineReader.h"
#include "Document.h"
#include "DerivedData.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <cmath>
#include <QTest>

namespace {

// Root folder of the fixture files; mixed.con, quadratic.con, zero.con and nodes-only.con are
// opened under it.
const QString kData = QStringLiteral(VIEWER_TEST_DATA);

// One triangle, one component: the smallest file the viewer accepts.
const QByteArray kTriangle = "%1%\n1 3 1\nS\n0 0 0 0\n1 0 0 0\n0 1 0 0\n3 1 2 3\n1\n2\n3\n";

// Reads the bytes through the same LineReader path that files take; an empty optional means the
// reader refused the file. The copy is needed because QBuffer takes a non-const QByteArray
// pointer, and it outlives the read because both live until the return.
std::optional<ContourData> readBytes(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    LineReader in(device);
    return ContourFileReader::read(in);
}

// Flattens the extent to width, height, centre x and centre y so that one QCOMPARE checks all
// four.
QList<double> extentOf(const Document& doc)
{
    const ModelExtent e = modelExtent(doc.data());
    return {e.width, e.height, e.centreX, e.centreY};
}

QByteArray withLine(int line, const QByteArray& text)
{
    QList<QByteArray> lines = kTriangle.split('\n');
    lines[line] = text;
    return lines.join('\n');
}

} // namespace

class ContourReaderTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is a file that must be read, paired with component 0's value at each of the three
    // nodes.
    void accepted_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<double>>("values"); // of the element's three nodes

        const QList<double> v123{1, 2, 3};
        QTest::newRow("smallest file") << kTriangle << v123;
        QTest::newRow("CR LF") << QByteArray(kTriangle).replace("\n", "\r\n") << v123;
        QTest::newRow("text after %1%") << withLine(0, "%1%Vistram data") << v123;
        QTest::newRow("no final line end") << kTriangle.chopped(1) << v123;
        QTest::newRow("extra numbers on a value line") << withLine(8, "2 99 100") << v123;
        QTest::newRow("node numbers beyond the count ignored") << withLine(6, "3 1 2 3 9 -4") << v123;
        QTest::newRow("signs, exponents, tabs, several blanks")
            << withLine(7, " \t+1.0E+000") << v123;
        QTest::newRow("rest of a token after its number passed over") << withLine(8, "2,5") << v123;
        QTest::newRow("lines after the last element not read") << kTriangle + "anything\n" << v123;
        // Underflow reads as 0, while an overflowing coordinate (1e999 below) is refused.
        QTest::newRow("underflow reads as zero") << withLine(7, "1e-400") << QList<double>{0, 2, 3};
    }

    // The file's node numbers 1 2 3 must become indices 0 1 2. The third argument of value() is
    // the component count: 1 here, 5 for the mixed file.
    void accepted()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<double>, values);
        const std::optional<ContourData> read = readBytes(bytes);
        QVERIFY(read);
        const ContourData& data = *read;
        QCOMPARE(data.nElements(), 1);
        const ConElement& e = data.elements[0];
        QCOMPARE(e.nNodes, 3);
        QCOMPARE((QList<int>{e.nodeIndex[0], e.nodeIndex[1], e.nodeIndex[2]}), (QList<int>{0, 1, 2}));
        QCOMPARE((QList<double>{e.value(0, 0, 1), e.value(1, 0, 1), e.value(2, 0, 1)}), values);
    }

    // Each row changes one line of kTriangle, counted as in withLine, and must be refused as a
    // whole.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("empty first line") << withLine(0, "");
        QTest::newRow("blank as third character") << withLine(0, "%1 %");
        QTest::newRow("other marker") << withLine(0, "%2%");
        QTest::newRow("two counts") << withLine(1, "1 3");
        QTest::newRow("count not an integer") << withLine(1, "1 3.5 1");
        // 99999999999 is beyond the range of int.
        QTest::newRow("count beyond int") << withLine(1, "1 3 99999999999");
        QTest::newRow("no component") << withLine(1, "0 3 1");
        QTest::newRow("negative component count") << withLine(1, "-1 3 1");
        QTest::newRow("no node") << withLine(1, "1 0 1");
        QTest::newRow("negative node count") << withLine(1, "1 -3 1");
        QTest::newRow("no element") << withLine(1, "1 3 0");
        QTest::newRow("negative element count") << withLine(1, "1 3 -1");
        QTest::newRow("node line with three numbers") << withLine(4, "1 0 0");
        QTest::newRow("node line with text") << withLine(4, "1 0 zero 0");
        QTest::newRow("infinite coordinate") << withLine(4, "inf 0 0 0");
        QTest::newRow("overflowing coordinate") << withLine(4, "1e999 0 0 0");
        QTest::newRow("nan displacement") << withLine(4, "1 0 nan 0");
        QTest::newRow("element of 5 nodes") << withLine(6, "5 1 2 3 1 2");
        QTest::newRow("element of 2 nodes") << withLine(6, "2 1 2");
        QTest::newRow("element of 9 nodes") << withLine(6, "9 1 2 3 1 2 3 1 2 3");
        QTest::newRow("element line with too few node numbers") << withLine(6, "3 1 2");
        QTest::newRow("node number 0") << withLine(6, "3 0 1 2");
        QTest::newRow("node number beyond the nodes") << withLine(6, "3 1 2 4");
        QTest::newRow("empty value line") << withLine(8, "");
        QTest::newRow("value line with text") << withLine(8, "two");
        QTest::newRow("nan value") << withLine(8, "nan");
        // Two components (S and T), so each value line needs two numbers; the middle line "2" has
        // one.
        QTest::newRow("value line short of components")
            << QByteArray("%1%\n2 3 1\nS\nT\n0 0 0 0\n1 0 0 0\n0 1 0 0\n3 1 2 3\n1 1\n2\n3 3\n");
        // The last "2\n" belongs to node 2's value line, so the file stops before node 3's values.
        QTest::newRow("ends before a value line") << kTriangle.left(kTriangle.lastIndexOf("3\n"));
        QTest::newRow("ends before the names") << QByteArray("%1%\n1 3 1\n");
        // Counts that the file's size cannot hold are refused before anything
        // is allocated for them (else these would exhaust memory).
        QTest::newRow("huge node count") << withLine(1, "1 2000000000 1");
        QTest::newRow("huge element count") << withLine(1, "1 3 2000000000");
        QTest::newRow("huge component count") << withLine(1, "2000000000 3 1");
        // One element of three nodes cannot hold 20 names and three lines of 20 values within this
        // file's few bytes.
        QTest::newRow("components too many for the elements") << withLine(1, "20 3 1");
    }

    // A refusal is an empty optional, with no partial data.
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!readBytes(bytes));
    }

    // A hand-written file with a quadrilateral and a triangle, names with
    // blanks, values in several forms and text after the last element.
    void documentKeepsWhatTheFileHolds()
    {
        Document doc;
        QString error;
        QVERIFY(doc.open(kData + "/mixed.con", &error));
        QVERIFY(error.isEmpty());
        const ContourData& data = doc.data();
        // The file's components, then those derived from its node lines.
        QCOMPARE(data.componentNames, (std::vector<std::string>{"SIG XX", "SIG1", "UX", "UY", "UMAG"}));
        // Only S and SIG1 come from the file; UX, UY and UMAG are derived from the node lines.
        QCOMPARE(doc.fileComponentCount(), 2);
        QCOMPARE(data.nNodes(), 5);
        QCOMPARE(data.nodes[2].uy, -5.0e-4);
        QCOMPARE(data.nodes[1].ux, 1.0e-3);
        QCOMPARE(data.nElements(), 2);
        const ConElement& tri = data.elements[1];
        QCOMPARE(tri.nNodes, 3);
        // The triangle's file node numbers arrive as 0-based indices.
        QCOMPARE((QList<int>{tri.nodeIndex[0], tri.nodeIndex[1], tri.nodeIndex[2]}), (QList<int>{1, 4, 2}));
        QCOMPARE(data.elements[0].value(1, 0, 5), 2.5);
        QCOMPARE(data.elements[0].value(1, 1, 5), -20.0);
        QCOMPARE(tri.value(2, 1, 5), 70.0);
        // Row 2 of the quadrilateral is node 3: (1.0e-3, -5.0e-4).
        QCOMPARE(data.elements[0].value(2, 2, 5), 1.0e-3);
        QCOMPARE(data.elements[0].value(2, 3, 5), -5.0e-4);
        // UMAG is the length of node 3's displacement: (1.0e-3)^2 = 1e-6 and (-5.0e-4)^2 = 2.5e-7.
        QCOMPARE(data.elements[0].value(2, 4, 5), std::sqrt(1.0e-6 + 2.5e-7));
        QCOMPARE(tri.value(0, 2, 5), 1.0e-3);

        // The range of component 0 over every element-node value, and the
        // extent of the undeformed mesh.
        const std::optional<ValueRange> range = valueRange(data, 0);
        QVERIFY(range);
        QCOMPARE(range->min, 1.0);
        QCOMPARE(range->max, 7.0);
        // Component 5 is one past the last of five, and -1 is negative; neither has a range.
        QVERIFY(!valueRange(data, 5) && !valueRange(data, -1));
        // The undeformed mesh is 4 wide and 1 high, centred at (2, 0.5).
        QCOMPARE(extentOf(doc), (QList<double>{4.0, 1.0, 2.0, 0.5}));
        QCOMPARE(doc.title(), QStringLiteral("mixed.con"));
        QCOMPARE(doc.componentNames(), (QStringList{"SIG XX", "SIG1", "UX", "UY", "UMAG"}));
    }

    // Stresses near the largest double still give a finite von Mises
    // stress; a displacement magnitude beyond it is not offered at all.
    void derivedComponentsStayFinite()
    {
        ContourData data;
        // Node 0's ux and uy are both 1.5e308, so their magnitude, about 2.1e308, exceeds the
        // largest double.
        data.nodes = {{0, 0, 1.5e308, 1.5e308}, {1, 0, 0, 0}, {0, 1, 0, 0}};
        data.componentNames = {"SIGXX", "SIGYY", "SIGZZ", "SIGXY"};
        ConElement tri;
        tri.nNodes = 3;
        tri.nodeIndex = {0, 1, 2};
        // Three rows of four components, row by row. Row 0 is sxx = 1e200, syy = -1e200, szz = 0,
        // sxy = 5e199.
        tri.values = {1e200, -1e200, 0, 5e199, 0, 0, 0, 0, 1, 1, 1, 1};
        data.elements.push_back(tri);
        // Three components are appended: SIGVM, UX and UY. UMAG is absent because it would not be
        // finite.
        QCOMPARE(appendDerivedComponents(data), 3);
        QCOMPARE(data.componentNames, (std::vector<std::string>{"SIGXX", "SIGYY", "SIGZZ", "SIGXY", "SIGVM", "UX", "UY"}));
        const double sigvm = data.elements[0].value(0, 4, 7);
        QVERIFY(std::isfinite(sigvm));
        // Half of (2e200)^2 + (1e200)^2 + (1e200)^2 is 3e400, and 3 (5e199)^2 is 0.75e400. These
        // squares are beyond the largest double, yet the result must be finite and match 1e200
        // sqrt(3.75) to 1e-12.
        QVERIFY(std::fabs(sigvm / (1e200 * std::sqrt(3.0 + 0.75)) - 1.0) < 1e-12);
        // Column 5 is UX, which is node 0's ux, taken as it stands.
        QCOMPARE(data.elements[0].value(0, 5, 7), 1.5e308);
    }

    void quadraticElements()
    {
        Document doc;
        // The file holds an eight-node element and a six-node one; each one's last node index must
        // be read.
        QVERIFY(doc.open(kData + "/quadratic.con"));
        const ContourData& data = doc.data();
        QCOMPARE(data.elements[0].nNodes, 8);
        QCOMPARE(data.elements[0].nodeIndex[7], 7);
        QCOMPARE(data.elements[1].nNodes, 6);
        QCOMPARE(data.elements[1].nodeIndex[5], 5);
        QCOMPARE(valueRange(data, 0)->max, 7.0);
    }

    // Every x is 3, so the width is 0, not widened. The height is 5 and the centre (3, 2.5),
    // unlike the 1 x 1 that an empty file gets.
    void nodesOnOneVerticalLineHaveNoWidth()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("line.con");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%1%\n1 3 1\nS\n3 0 0 0\n3 5 0 0\n3 2 0 0\n3 1 2 3\n1\n2\n3\n");
        f.close();
        Document doc;
        QVERIFY(doc.open(path));
        QCOMPARE(extentOf(doc), (QList<double>{0.0, 5.0, 3.0, 2.5}));
    }

    // A zero-byte file is not refused like a truncated one. It opens as an empty document, whose
    // extent is one unit square at the origin.
    void zeroByteFileOpensEmpty()
    {
        Document doc;
        QString error;
        QVERIFY(doc.open(kData + "/zero.con", &error));
        QVERIFY(error.isEmpty());
        QVERIFY(doc.isEmpty());
        QCOMPARE(extentOf(doc), (QList<double>{1.0, 1.0, 0.0, 0.0}));
    }

    // A refused open reports the format error and keeps the previous file's data and title.
    void refusedFileReportsAndLeavesTheDocument()
    {
        Document doc;
        QVERIFY(doc.open(kData + "/mixed.con"));
        QString error;
        QVERIFY(!doc.open(kData + "/nodes-only.con", &error));
        QCOMPARE(error, QStringLiteral("Unexpected file format."));
        QCOMPARE(doc.data().nNodes(), 5);
        QCOMPARE(doc.title(), QStringLiteral("mixed.con"));
    }

    // A path that does not exist and a folder get different messages. Only the first names the
    // path.
    void missingFileReportsItsPath()
    {
        Document doc;
        QString error;
        const QString path = kData + "/no-such-file.con";
        QVERIFY(!doc.open(path, &error));
        QCOMPARE(error, path + "\nCannot find this file.\n"
                               "Please verify that the correct path and file name are given.");
        QVERIFY(!doc.open(kData, &error)); // a folder exists but is no file
        QCOMPARE(error, QStringLiteral("Failed to open document."));
    }
};

VIEWER_TEST_CLASS(ContourReaderTest);
#include "ContourReaderTest.moc"
