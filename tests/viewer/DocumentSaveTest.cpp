// Saving: Save As writes a copy that reads back to the same data; saving to
// the document's own file and saving an empty document never replace a file.

#include "ViewerTestMain.h"

#include "ContourFileReader.h"
#include "ContourFileWriter.h"
#include "Document.h"
#include "LineReader.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Root folder of the fixture files opened and copied below.
const QString kData = QStringLiteral(VIEWER_TEST_DATA);

// Compares representations, not values: unlike ==, this tells -0.0 from 0.0.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every field the reader fills, compared bit for bit.
void compareData(const ContourData& a, const ContourData& b)
{
    // A failing QCOMPARE or QVERIFY returns from this helper, not from the calling slot. The
    // failure is still recorded.
    QCOMPARE(a.componentNames, b.componentNames);
    QCOMPARE(a.nNodes(), b.nNodes());
    for (int i = 0; i < a.nNodes(); ++i) {
        const ConNode& p = a.nodes[i];
        const ConNode& q = b.nodes[i];
        // Nodes are reported 1-based, as the file numbers them.
        QVERIFY2(sameBits(p.x, q.x) && sameBits(p.y, q.y) && sameBits(p.ux, q.ux) && sameBits(p.uy, q.uy),
                 qPrintable(QStringLiteral("node %1").arg(i + 1)));
    }
    QCOMPARE(a.nElements(), b.nElements());
    for (int e = 0; e < a.nElements(); ++e) {
        const ConElement& p = a.elements[e];
        const ConElement& q = b.elements[e];
        QCOMPARE(p.nNodes, q.nNodes);
        QVERIFY(p.nodeIndex == q.nodeIndex);
        QCOMPARE(p.values.size(), q.values.size());
        for (std::size_t k = 0; k < p.values.size(); ++k)
            QVERIFY2(sameBits(p.values[k], q.values[k]), qPrintable(QStringLiteral("element %1").arg(e + 1)));
    }
}

// The data written by the writer and read back by the reader.
std::optional<ContourData> writtenAndRead(const ContourData& data, std::string& reason)
{
    // Writes into memory, then closes and reopens the buffer so that reading starts at its first
    // byte. A writer refusal returns early with reason filled in; a reader refusal leaves reason
    // as it was.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!ContourFileWriter::write(data, buffer, reason))
        return std::nullopt;
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    LineReader in(buffer);
    return ContourFileReader::read(in);
}

// A missing file yields a marker text that differs from the copied fixture, so a deleted file
// fails the comparison.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class DocumentSaveTest : public QObject {
    Q_OBJECT

private slots:
    void saveAsReadsBackIdentically_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("mixed elements") << "mixed.con";
        QTest::newRow("quadratic elements") << "quadratic.con";
    }

    // The copy must read back bit for bit. After Save As, the document's path becomes the copy's
    // absolute path.
    void saveAsReadsBackIdentically()
    {
        QFETCH(QString, fixture);
        QTemporaryDir dir;
        Document doc;
        QVERIFY(doc.open(kData + "/" + fixture));
        QString error;
        const QString copy = dir.filePath("copy.con");
        QVERIFY2(doc.save(copy, &error), qPrintable(error));
        Document again;
        QVERIFY(again.open(copy));
        compareData(doc.data(), again.data());
        // The derived components are the viewer's, not written to the file.
        QCOMPARE(again.fileComponentCount(), doc.fileComponentCount());
        QCOMPARE(doc.pathName(), QFileInfo(copy).absoluteFilePath());
    }

    // Doubles that need all 17 digits, negative zero, subnormals, the
    // extremes, and a name whose last character is a CR.
    void awkwardValuesSurviveACopy()
    {
        Document doc;
        QVERIFY(doc.open(kData + "/mixed.con"));
        ContourData data = doc.data();
        // 0.1 + 0.2 needs all 17 digits to round-trip. The node is x, y, ux and uy: negative zero,
        // the smallest subnormal and the largest double.
        data.nodes[0] = ConNode{0.1 + 0.2, -0.0, std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::max()};
        data.elements[0].values[0] = -std::numeric_limits<double>::min();
        data.elements[1].values[5] = 1.0 / 3.0;
        // The reader accepts CR LF line ends, so a name's trailing CR is what a copy could lose.
        data.componentNames[1] = "SIG1\r";
        std::string reason;
        const std::optional<ContourData> again = writtenAndRead(data, reason);
        QVERIFY2(again, reason.c_str());
        compareData(data, *again);
    }

    // Saving to the document's own file, by its path or by one through "/./", leaves its bytes
    // unchanged.
    void savingToItsOwnFileChangesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("own.con");
        QVERIFY(QFile::copy(kData + "/mixed.con", path));
        const QByteArray before = contents(path);
        Document doc;
        QVERIFY(doc.open(path));
        QVERIFY(doc.save(path));
        QVERIFY(doc.save(dir.path() + "/./own.con"));
        QCOMPARE(contents(path), before);
    }

    // A document never opened and one opened from a zero-byte file are both refused, and the
    // target keeps its bytes.
    void emptyDocumentIsNeverWritten()
    {
        QTemporaryDir dir;
        const QString other = dir.filePath("other.con");
        QVERIFY(QFile::copy(kData + "/mixed.con", other));
        const QByteArray before = contents(other);

        Document fresh;
        QString error;
        QVERIFY(!fresh.save(other, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(contents(other), before);

        Document zero;
        QVERIFY(zero.open(kData + "/zero.con"));
        QVERIFY(!zero.save(other));
        QCOMPARE(contents(other), before);
    }

    // 80 components of 17 digits make value lines of about 2000 characters,
    // which the reader's fixed buffer would split: no such file is written.
    void linesTooLongForTheReaderAreRefused()
    {
        // The refusal comes from the writer: only it sets reason, which must name 1023.
        Document doc;
        QVERIFY(doc.open(kData + "/mixed.con"));
        ContourData data = doc.data();
        data.componentNames.assign(80, "S");
        for (ConElement& e : data.elements)
            e.values.assign(std::size_t(e.nNodes) * 80, 1.0 / 3.0);
        std::string reason;
        QVERIFY(!writtenAndRead(data, reason));
        QVERIFY(QString::fromStdString(reason).contains("1023"));
    }

    // A missing folder fails the save with a message starting at the path, and no file is left
    // behind.
    void unwritablePlaceLeavesNoFile()
    {
        Document doc;
        QVERIFY(doc.open(kData + "/mixed.con"));
        QString error;
        const QString path = kData + "/no-such-folder/copy.con";
        QVERIFY(!doc.save(path, &error));
        QVERIFY(error.startsWith(path));
        QVERIFY(!QFileInfo::exists(path));
    }
};

VIEWER_TEST_CLASS(DocumentSaveTest);
#include "DocumentSaveTest.moc"
