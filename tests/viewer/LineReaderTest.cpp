// The line reader: line ends, the fixed buffer's pieces, whole lines, and
// the end of the file told apart from an empty line.

#include "ViewerTestMain.h"

#include "LineReader.h"

#include <QBuffer>
#include <QTest>

#include <string>

namespace {

// Reads the device to its end, alternately as the test asks: 'b' a buffer
// read of `size`, 'w' a whole-line read; the last kind repeats.
QStringList readAll(const QByteArray& bytes, int size, const QByteArray& kinds = "b")
{
    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    LineReader in(device);
    QStringList lines;
    for (int i = 0;; ++i) {
        const char kind = kinds[std::min<qsizetype>(i, kinds.size() - 1)];
        if (kind == 'w') {
            std::string line;
            if (!in.readWholeLine(line))
                break;
            lines << QString::fromStdString(line);
        } else {
            std::vector<char> buffer(std::size_t(size), '#');
            if (!in.readLine(buffer.data(), size))
                break;
            lines << QString::fromLatin1(buffer.data());
        }
    }
    return lines;
}

} // namespace

class LineReaderTest : public QObject {
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("kinds");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("LF") << QByteArray("a b\nc\n") << 1024 << QByteArray("b") << QStringList{"a b", "c"};
        QTest::newRow("CR LF") << QByteArray("a b\r\nc\r\n") << 1024 << QByteArray("b") << QStringList{"a b", "c"};
        QTest::newRow("no final line end") << QByteArray("a\nlast") << 1024 << QByteArray("b") << QStringList{"a", "last"};
        QTest::newRow("empty lines are lines") << QByteArray("\n\r\nx\n") << 1024 << QByteArray("b") << QStringList{"", "", "x"};
        QTest::newRow("lone CR stays in the line") << QByteArray("a\rb\n") << 1024 << QByteArray("b") << QStringList{"a\rb"};
        QTest::newRow("empty file") << QByteArray() << 1024 << QByteArray("b") << QStringList{};
        QTest::newRow("line longer than the buffer in pieces") << QByteArray("abcdefg\nh\n") << 4 << QByteArray("b")
                                                          << QStringList{"abc", "def", "g", "h"};
        QTest::newRow("line of exactly the buffer takes its end") << QByteArray("abc\nd\n") << 4 << QByteArray("b")
                                                             << QStringList{"abc", "d"};
        QTest::newRow("CR LF after a full buffer") << QByteArray("abc\r\nd\r\n") << 4 << QByteArray("b")
                                              << QStringList{"abc", "d"};
        QTest::newRow("whole lines keep blanks") << QByteArray("SIG XX \r\n  SIG1\n") << 1024 << QByteArray("w")
                                            << QStringList{"SIG XX ", "  SIG1"};
        QTest::newRow("whole line after a buffer read") << QByteArray("abcdef\nxyz\n") << 4 << QByteArray("bw")
                                                   << QStringList{"abc", "def", "xyz"};
    }

    void lines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, size);
        QFETCH(QByteArray, kinds);
        QFETCH(QStringList, lines);
        QCOMPARE(readAll(bytes, size, kinds), lines);
    }

    // Lines that straddle the reader's internal chunks come out whole.
    void longLinesAcrossChunks()
    {
        const std::string longName(200000, 'n');
        QByteArray bytes;
        for (int i = 0; i < 3; ++i)
            bytes += QByteArray::fromStdString(longName) + "\r\n";
        QCOMPARE(readAll(bytes, 0, "w"), QStringList(3, QString::fromStdString(longName)));

        const QStringList pieces = readAll(QByteArray(70000, 'x') + "\r\n", 1024);
        QCOMPARE(pieces.size(), 69); // 68 full pieces of 1023 and the rest
        QCOMPARE(pieces.last().size(), 70000 - 68 * 1023);
    }

    // Lines of many lengths (empty, shorter than, exactly and several times
    // the buffer), ending in LF or CR LF, over several of the reader's
    // chunks, one CR LF split across a chunk boundary: the reads give each
    // line in pieces of at most 1023 characters.
    void piecesOfManyLinesAcrossChunks()
    {
        QByteArray bytes;
        QStringList expected;
        auto addLine = [&](int length, bool crlf) {
            const QByteArray text(length, char('a' + length % 26));
            bytes += text + (crlf ? "\r\n" : "\n");
            if (length == 0)
                expected << QString();
            for (int at = 0; at < length; at += 1023)
                expected << QString::fromLatin1(text.mid(at, 1023));
        };
        addLine(65535 - 2 * 1023 - 5, false);   // with the next two, 65533 bytes
        for (int i = 0; i < 2; ++i)
            addLine(1023, false);
        addLine(2, true);                       // its CR ends the first chunk
        QCOMPARE(bytes.indexOf('\r'), 65535);
        unsigned seed = 3;
        while (bytes.size() < 300000) {
            seed = seed * 1103515245u + 12345u;
            const int length = int(seed >> 16) % 3100;
            addLine(length % 7 == 0 ? 1023 : length, (seed >> 8) & 1);
        }
        QCOMPARE(readAll(bytes, 1024), expected);
    }

    void bytesLeftCountsUnreadBytes()
    {
        QByteArray bytes("%1%\n1 2 3\nrest");
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        LineReader in(device);
        char line[LineReader::kLineBufferSize];
        QVERIFY(in.readLine(line, sizeof line));
        QCOMPARE(in.bytesLeft(), qint64(bytes.size() - 4));
    }
};

VIEWER_TEST_CLASS(LineReaderTest);
#include "LineReaderTest.moc"
