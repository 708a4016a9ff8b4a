// The plot along a line: samples inside the elements by their shape
// functions (a field the elements reproduce exactly comes out exact to
// rounding at every sample, gaps outside the model), the CSV text, and the
// `--line ... --csv` command line.

#include "ViewerTestMain.h"

#include "BatchCommand.h"
#include "ContourData.h"
#include "ContourFileWriter.h"
#include "LineProfile.h"
#include "MeshOutline.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// A plane field: at (1, 0.5) it gives 2 + 1.5 - 1 = 2.5. The element factory below stores it as
// component 0, and the test compares samples against it directly.
double linear(double x, double y) { return 2 * x + 3 * y - 1; }
// The product xy, stored as component 1; it is not a plane, so a sample matches it only if the
// element's higher-order shape terms are used.
double bilinear(double x, double y) { return x * y; }

// An 8-node quadrilateral [0,2] x [0,1] and a 6-node triangle beside it
// (2,0) (3,0) (2,1), with components L = 2x + 3y - 1 and B = xy at the
// nodes: both lie in the span of either element's shape functions.
ContourData twoElements()
{
    ContourData data;
    data.componentNames = {"L", "B"};
    // Nodes 0 to 3 are the quadrilateral's corners and 4 to 7 its side midpoints, 8 is the
    // triangle's third corner and 9, 10 its new midpoints; node 5 at (2, 0.5) is a midpoint both
    // elements share.
    const double xy[][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {1, 0}, {2, 0.5}, {1, 1}, {0, 0.5},
                            {3, 0}, {2.5, 0}, {2.5, 0.5}};
    for (const auto& p : xy)
        data.nodes.push_back(ConNode{p[0], p[1], 0.0, 0.0});
    // Captures data by reference and reads node coordinates from it, so every node must be pushed
    // before the first call. Values are stored node after node, L then B, so an element of n nodes
    // holds 2n values.
    auto element = [&](std::initializer_list<int> nodes) {
        ConElement e;
        e.nNodes = int(nodes.size());
        int j = 0;
        for (int n : nodes) {
            e.nodeIndex[std::size_t(j++)] = n;
            e.values.push_back(linear(data.nodes[std::size_t(n)].x, data.nodes[std::size_t(n)].y));
            e.values.push_back(bilinear(data.nodes[std::size_t(n)].x, data.nodes[std::size_t(n)].y));
        }
        data.elements.push_back(e);
    };
    element({0, 1, 2, 3, 4, 5, 6, 7});
    // The triangle reuses nodes 1, 2 and 5 along x = 2, listing its corners first and then the
    // midpoints of sides 1-8, 8-2 and 2-1, so the two elements meet without a gap.
    element({1, 8, 2, 9, 10, 5});
    return data;
}

// Relative tolerance of 1e-13, floored at an absolute 1e-13 when |b| < 1, so a value near zero
// such as b = 0 is not held to a zero tolerance.
bool closeTo(double a, double b) { return std::fabs(a - b) <= 1e-13 * std::max(1.0, std::fabs(b)); }

} // namespace

class LineProfileTest : public QObject {
    Q_OBJECT

private slots:
    void samplesAreExactInsideAndEmptyOutside()
    {
        const ContourData data = twoElements();
        const MeshOutline outline(data);
        // From outside on the left, across both elements, out beyond the
        // triangle's slanted side.
        const QPointF from(-0.5, 0.1), to(3.1, 0.7);
        const int n = 37;
        // The component list {1, 0} asks for B before L, which is the column order the CSV header
        // below shows. The 37 samples include both ends: the last sits at to, and its distance is
        // the full length hypot(3.6, 0.6).
        const LineProfile profile = sampleLine(data, outline, from, to, n, {1, 0});
        QCOMPARE(profile.sampleCount(), n);
        QCOMPARE(profile.points.back(), to);
        QCOMPARE(profile.distance.back(), std::hypot(3.6, 0.6));

        const QByteArray csv = lineCsv(profile, {"L", "B"});
        const QList<QByteArray> lines = csv.split('\n');
        QCOMPARE(lines.first(), QByteArray("distance,x,y,B,L"));
        QCOMPARE(lines.size(), n + 2); // the header, n samples, the empty rest after the last line end
        int inside = 0, outside = 0;
        for (int i = 0; i < n; ++i) {
            const QList<QByteArray> cells = lines[i + 1].split(',');
            QCOMPARE(cells.size(), 5);
            const double x = cells[1].toDouble(), y = cells[2].toDouble();
            // The CSV's numbers read back to the samples' doubles.
            QCOMPARE(x, profile.points[std::size_t(i)].x());
            QCOMPARE(cells[0].toDouble(), profile.distance[std::size_t(i)]);
            // Mirrors the mesh by hand: the quadrilateral for x up to 2, and the triangle to its
            // right below x + y = 3; points on a boundary count as inside.
            const bool inModel = x >= 0 && y >= 0 && y <= 1 && (x <= 2 || x + y <= 3);
            if (!inModel) {
                QVERIFY2(cells[3].isEmpty() && cells[4].isEmpty(), lines[i + 1].constData());
                ++outside;
                continue;
            }
            ++inside;
            QVERIFY2(closeTo(cells[3].toDouble(), bilinear(x, y)), lines[i + 1].constData());
            QVERIFY2(closeTo(cells[4].toDouble(), linear(x, y)), lines[i + 1].constData());
        }
        // Guards that the chosen line really crosses both the model and empty space, so neither
        // branch of the loop goes untested.
        QVERIFY(inside > 20 && outside >= 4);
    }

    void lineCommandWritesTheCsv()
    {
        QTemporaryDir dir;
        const QString con = dir.filePath("two.con");
        {
            QFile file(con);
            QVERIFY(file.open(QIODevice::WriteOnly));
            std::string reason;
            QVERIFY(ContourFileWriter::write(twoElements(), file, reason));
        }
        const QString csv = dir.filePath("out.csv");
        // Seven samples from x = 0 to 3 fall 0.5 apart on y = 0.5. The component is given in lower
        // case, yet the expected header below names it L.
        const vistram::BatchCommand command = vistram::parseBatchCommand(
            {"--line", "0,0.5,3,0.5", "--csv", csv, "--samples", "7", "--component", "l", con});
        QCOMPARE(int(command.action), int(vistram::BatchCommand::Action::Line));
        QString message;
        QCOMPARE(vistram::runLine(command, message), 0);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Along y = 0.5, L is 2x + 0.5. The last sample, (3, 0.5), has x + y = 3.5, beyond the
        // triangle's slanted side, so its value cell is empty.
        QCOMPARE(file.readAll(), QByteArray("distance,x,y,L\n0,0,0.5,0.5\n0.5,0.5,0.5,1.5\n1,1,0.5,2.5\n"
                                            "1.5,1.5,0.5,3.5\n2,2,0.5,4.5\n2.5,2.5,0.5,5.5\n3,3,0.5,\n"));

        // Every component by default, the derived ones too; the file is replaced.
        const vistram::BatchCommand all =
            vistram::parseBatchCommand({"--line", "0,0,1,1", "--csv", csv, con});
        QCOMPARE(vistram::runLine(all, message), 0);
        QFile again(csv);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readLine(), QByteArray("distance,x,y,L,B,UX,UY,UMAG\n"));

        const vistram::BatchCommand unknown =
            vistram::parseBatchCommand({"--line", "0,0,1,1", "--csv", csv, "--component", "Q", con});
        // An unknown component name makes runLine return 1 and put its reason into message.
        QCOMPARE(vistram::runLine(unknown, message), 1);
        QVERIFY2(message.contains("unknown component \"Q\""), qPrintable(message));
    }

    void lineUsageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("no csv") << QStringList{"--line", "0,0,1,1", "f.con"} << "--line X1,Y1,X2,Y2 and --csv OUT go together";
        QTest::newRow("three numbers") << QStringList{"--line", "0,0,1", "--csv", "o.csv", "f.con"}
                                       << "--line needs two points X1,Y1,X2,Y2 of the model, not \"0,0,1\"";
        QTest::newRow("one sample") << QStringList{"--line", "0,0,1,1", "--csv", "o.csv", "--samples", "1", "f.con"}
                                    << "--samples needs a whole number from 2 to 1000000, not \"1\"";
        QTest::newRow("a picture option") << QStringList{"--line", "0,0,1,1", "--csv", "o.csv", "--no-mesh", "f.con"}
                                          << "--no-mesh changes a picture, which --line does not draw";
        QTest::newRow("two files") << QStringList{"--line", "0,0,1,1", "--csv", "o.csv", "a.con", "b.con"}
                                   << "--line takes one contour data or VTU file";
    }
    void lineUsageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const vistram::BatchCommand command = vistram::parseBatchCommand(arguments);
        QCOMPARE(int(command.action), int(vistram::BatchCommand::Action::UsageError));
        // Each usage error message ends with the same pointer to the help text, appended after the
        // specific reason.
        QCOMPARE(command.error, error + " (see Vistram --help)");
    }
};

VIEWER_TEST_CLASS(LineProfileTest);

#include "LineProfileTest.moc"
