#include "ExportPictureTest.h"

#include "ExportRun.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTest>

using namespace exporttest;

namespace {

const QSize kSize(800, 500);
const QRect kLegend(0, 0, kLegendWidth, kSize.height());
const QRect kContour(kLegendWidth, 0, kSize.width() - kLegendWidth, kSize.height());

// World (x, y) of the strip, 4 long and 1 high, to pixels of its picture,
// from the bounds of the strip's ink in the contour pane.
struct StripMap {
    QRect ink;
    QPoint at(double x, double y) const
    {
        return QPoint(ink.left() + qRound(x / 4.0 * (ink.width() - 1)), ink.bottom() - qRound(y * (ink.height() - 1)));
    }
};

// Centre of legend box c (0 at the top) in a pane of the height: boxes
// span 1/13 of the height each, from 1/13 below the top.
QPoint legendBox(int c, int height)
{
    return QPoint(kLegendWidth / 5, qRound(height * (c + 1.5) / 13.0));
}

bool colourNear(const QImage& image, QPoint p, QRgb colour, int reach)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (image.valid(p + QPoint(dx, dy)) && sameColour(image.pixel(p + QPoint(dx, dy)), colour))
                return true;
    return false;
}

int bandPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int k = 0; k < 10; ++k)
        n += countPixels(image, area, band(k));
    return n;
}

// How far the bottom of the ink at the strip's far end lies below that at
// its clamped end, in pixels.
int sag(const QImage& image)
{
    const QRect ink = inkBounds(image, kContour);
    const QRect nearEnd = inkBounds(image, QRect(ink.left(), 0, ink.width() / 10, image.height()));
    const QRect farEnd = inkBounds(image, QRect(ink.right() - ink.width() / 10, 0, ink.width() / 10, image.height()));
    return farEnd.bottom() - nearEnd.bottom();
}

QString sizeOption(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

void ExportPictureTest::initTestCase()
{
    QVERIFY(dir_.isValid());
}

QByteArray ExportPictureTest::exportBytes(const QString& name, const QStringList& options)
{
    const Run run = runVistram(QStringList{"--export", name} + options, dir_.path());
    if (!run.finished || run.status != 0 || !run.err.isEmpty()) {
        qWarning("export failed (%d): %s", run.status, qPrintable(run.err));
        return QByteArray();
    }
    QFile file(dir_.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage ExportPictureTest::exportPng(const QStringList& options, const QString& file, bool caption)
{
    QStringList arguments{file.isEmpty() ? dataFile("strip.con") : file};
    if (!options.contains("--size"))
        arguments << "--size" << sizeOption(kSize);
    if (!caption)
        arguments << "--no-caption";
    const QByteArray bytes = exportBytes(QStringLiteral("picture%1.png").arg(++count_), arguments + options);
    return QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_RGB32);
}

// Component 0 of the strip is x itself (0 ... 4): the bands run from the
// lowest at the clamped end to the highest at the far end.
void ExportPictureTest::bandsAndLegendOfTheUndeformedStrip()
{
    const QImage image = exportPng({"--undeformed"});
    QCOMPARE(image.size(), kSize);

    for (int c = 0; c < 10; ++c)
        QVERIFY2(sameColour(image.pixel(legendBox(c, kSize.height())), band(9 - c)), qPrintable(QString::number(c)));

    const StripMap strip{inkBounds(image, kContour)};
    QVERIFY(strip.ink.width() > 400 && strip.ink.left() > kLegendWidth);
    for (int k = 0; k < 10; ++k) {
        const double x = 0.2 + 0.4 * k;
        QVERIFY2(sameColour(image.pixel(strip.at(x, 0.5)), band(k)), qPrintable(QString("x = %1").arg(x)));
    }
    for (double x : {0.0, 2.0, 4.0})
        QVERIFY(colourNear(image, strip.at(x, 0.5), kBlack, 1));
    QVERIFY(colourNear(image, strip.at(1.0, 0.0), kBlack, 1));
    QVERIFY(colourNear(image, strip.at(3.0, 1.0), kBlack, 1));
    // The strip is centred in the contour pane, not in the whole picture.
    QVERIFY(std::abs((strip.ink.left() - kContour.left()) - (kContour.right() - strip.ink.right())) <= 2);
}

void ExportPictureTest::componentByNameNumberOrNone()
{
    const QImage byName = exportPng({"--undeformed", "--component", "Y"});
    QCOMPARE(exportPng({"--undeformed", "--component", "2"}), byName);
    QCOMPARE(exportPng({"--undeformed", "--component", "y"}), byName);
    // Component Y is y itself (0 ... 1): bands from the bottom edge up.
    const StripMap strip{inkBounds(byName, kContour)};
    for (int k = 0; k < 10; ++k)
        QVERIFY2(sameColour(byName.pixel(strip.at(1.0, 0.05 + 0.1 * k)), band(k)), qPrintable(QString::number(k)));

    // No component: only the mesh, even when asked without it, and an
    // empty legend.
    const QImage none = exportPng({"--undeformed", "--component", "none"});
    QCOMPARE(bandPixels(none, kContour), 0);
    QVERIFY(countPixels(none, kContour, kBlack) > 500);
    QVERIFY(inkBounds(none, kLegend).isEmpty());
    QCOMPARE(exportPng({"--undeformed", "--component", "NONE", "--no-mesh"}), none);
}

// Derived components come after the file's own, by name or number: the
// strip's deflection UY is 0 at the clamped end and -0.01 at the far end,
// its magnitude UMAG the other way round. A file without stresses offers no
// SIGVM.
void ExportPictureTest::derivedComponents()
{
    const QImage uy = exportPng({"--undeformed", "--component", "UY"});
    QCOMPARE(exportPng({"--undeformed", "--component", "4"}), uy);
    const QImage umag = exportPng({"--undeformed", "--component", "umag"});
    const StripMap strip{inkBounds(uy, kContour)};
    QVERIFY(sameColour(uy.pixel(strip.at(0.05, 0.5)), band(9)));
    QVERIFY(sameColour(uy.pixel(strip.at(3.95, 0.5)), band(0)));
    QVERIFY(sameColour(umag.pixel(strip.at(0.05, 0.5)), band(0)));
    QVERIFY(sameColour(umag.pixel(strip.at(3.95, 0.5)), band(9)));

    const Run run = runVistram({"--export", "sigvm.png", dataFile("strip.con"), "--component", "SIGVM"}, dir_.path());
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("the file has X, Y, UX, UY, UMAG (1 to 5)"), qPrintable(run.err));
}

// Markers at the nodes of the smallest and largest value (without the mesh,
// so that the only black is theirs): X is least at x = 0 and largest at
// x = 4, Y least on the bottom edge (node 1 of the lowest number) and
// largest on the top one (node 4).
void ExportPictureTest::extremesAreMarked_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QPointF>("min");
    QTest::addColumn<QPointF>("max");
    QTest::addColumn<QPointF>("bare");
    QTest::newRow("X") << "X" << QPointF(0, 0) << QPointF(4, 0) << QPointF(0, 1);
    QTest::newRow("Y") << "Y" << QPointF(0, 0) << QPointF(0, 1) << QPointF(4, 0);
}

void ExportPictureTest::extremesAreMarked()
{
    QFETCH(QString, component);
    QFETCH(QPointF, min);
    QFETCH(QPointF, max);
    QFETCH(QPointF, bare);
    const QStringList options{"--undeformed", "--no-mesh", "--component", component};
    const QImage plain = exportPng(options);
    QCOMPARE(countPixels(plain, kContour, kBlack), 0);
    const QImage marked = exportPng(options + QStringList{"--extremes"});
    const StripMap strip{inkBounds(plain, kContour)};
    QVERIFY(colourNear(marked, strip.at(min.x(), min.y()), kBlack, 2));
    QVERIFY(colourNear(marked, strip.at(max.x(), max.y()), kBlack, 2));
    QVERIFY(!colourNear(marked, strip.at(bare.x(), bare.y()), kBlack, 4));
    // The labels: more black than two small markers make.
    QVERIFY(countPixels(marked, kContour, kBlack) > 150);
    // A label that would leave the picture on the right goes on its marker's
    // left instead: nothing is cut at the edge.
    const QRect edge(marked.width() - 3, 0, 3, marked.height());
    QCOMPARE(countPixels(marked, edge, kBlack), 0);
}

// Probes pinned with --probe (repeatable) are drawn with their labels; a
// point that is not X,Y is refused.
void ExportPictureTest::probesArePinned()
{
    const QStringList options{"--undeformed", "--no-mesh"};
    const QImage plain = exportPng(options);
    const QImage one = exportPng(options + QStringList{"--probe", "1,0.5"});
    const QImage two = exportPng(options + QStringList{"--probe", "1,0.5", "--probe", "3, 0.25"});
    const StripMap strip{inkBounds(plain, kContour)};
    QVERIFY(colourNear(one, strip.at(1.0, 0.5), kBlack, 2));
    QVERIFY(!colourNear(one, strip.at(3.0, 0.25), kBlack, 3));
    QVERIFY(colourNear(two, strip.at(3.0, 0.25), kBlack, 2));
    // Two lines of label (X and Y, then the derived ones) per probe.
    QVERIFY(countPixels(one, kContour, kBlack) > 200);
    QVERIFY(countPixels(two, kContour, kBlack) > countPixels(one, kContour, kBlack) + 200);

    const Run bad = runVistram({"--export", "bad.png", dataFile("strip.con"), "--probe", "1;2"}, dir_.path());
    QCOMPARE(bad.status, 2);
    QVERIFY2(bad.err.contains("--probe needs a point X,Y"), qPrintable(bad.err));
}

// Stresses in pascals take the 14-character exponent format: the legend
// grows past its 150 pixels until every level value and the component line
// (here a long name) fit, and each value sits centred on its band edge.
void ExportPictureTest::legendShowsLargeNumbersWhole_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<int>("minimumWidth");   // of the legend, from the longest line
    QTest::newRow("exponent labels") << "SIGXX" << 151;
    QTest::newRow("long component name") << "2" << 250;
}

void ExportPictureTest::legendShowsLargeNumbersWhole()
{
    QFETCH(QString, component);
    QFETCH(int, minimumWidth);
    const QImage image = exportPng({"--undeformed", "--component", component}, dataFile("si-cantilever.con"));
    QCOMPARE(image.size(), kSize);

    // The model is centred in the contour pane: from its left and right
    // edges (the long vertical lines of its outline right of the legend's
    // boxes) follows where the legend ends.
    QList<int> edges;
    for (int x = kLegendWidth; x < kSize.width(); ++x) {
        int run = 0, longest = 0;
        for (int y = 0; y < kSize.height(); ++y) {
            run = image.pixel(x, y) == kBlack ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest > 40)
            edges << x;
    }
    QVERIFY(edges.size() >= 2);
    const int legendWidth = edges.first() - (kSize.width() - 1 - edges.last());
    QVERIFY2(legendWidth >= minimumWidth && legendWidth <= kSize.width() / 2 + 2, qPrintable(QString::number(legendWidth)));

    // Nothing of the legend's text reaches its right edge, and every row of
    // text ends well inside it.
    const QRect legend(0, 0, legendWidth, kSize.height());
    const int textLeft = qRound(legendWidth * 0.33);
    const QRect text = inkBounds(image, QRect(textLeft, 0, legendWidth - textLeft, kSize.height()));
    QVERIFY2(text.right() < legendWidth - 2, qPrintable(QString("%1 of %2").arg(text.right()).arg(legendWidth)));
    const int belowBoxes = qRound(kSize.height() * 11.5 / 13);
    const QRect componentLine = inkBounds(image, QRect(0, belowBoxes, legendWidth, kSize.height() - belowBoxes));
    QVERIFY(!componentLine.isEmpty());
    QVERIFY2(componentLine.right() < legendWidth - 2,
             qPrintable(QString("%1 of %2").arg(componentLine.right()).arg(legendWidth)));
    QVERIFY(componentLine.width() > (minimumWidth - 20) * 0.8);

    // Level value i sits on the edge between boxes i - 1 and i, at 1/13 of
    // the height per box from 1/13 below the top; its ink is centred there.
    for (int i = 0; i <= 10; ++i) {
        const int edge = qRound(kSize.height() * (i + 1) / 13.0);
        const QRect label = inkBounds(image, QRect(textLeft, edge - 12, legendWidth - textLeft, 24));
        QVERIFY2(!label.isEmpty(), qPrintable(QString::number(i)));
        const double middle = (label.top() + label.bottom()) / 2.0;
        QVERIFY2(std::abs(middle - edge) <= 1.5, qPrintable(QString("label %1: rows %2 to %3, edge at %4")
                                                                 .arg(i).arg(label.top()).arg(label.bottom()).arg(edge)));
    }
    QVERIFY(legend.contains(componentLine));
}

void ExportPictureTest::meshAndNumbers()
{
    const QImage plain = exportPng({"--undeformed"});
    const StripMap strip{inkBounds(plain, kContour)};

    const QImage noMesh = exportPng({"--undeformed", "--no-mesh"});
    QCOMPARE(countPixels(noMesh, kContour, kBlack), 0);
    QVERIFY(bandPixels(noMesh, kContour) > 10000);

    // Element numbers at the element centres, on a white ground; node
    // numbers at the nodes, here node 2 in the middle of the bottom edge,
    // where outlines meet.
    auto box = [](QPoint centre, int half) { return QRect(centre - QPoint(half, half), QSize(2 * half, 2 * half)); };
    const QImage elements = exportPng({"--undeformed", "--element-numbers"});
    for (double x : {1.0, 3.0}) {
        const QRect label = box(strip.at(x, 0.5), 8);
        QCOMPARE(countPixels(plain, label, kBlack), 0);
        QVERIFY(countPixels(elements, label, kBlack) > 5);
        QVERIFY(countPixels(elements, label, kWhite) > 5);
    }
    const QImage nodes = exportPng({"--undeformed", "--node-numbers"});
    const QRect node2 = box(strip.at(2.0, 0.0), 12);
    int newBlack = 0;
    for (int y = node2.top(); y <= node2.bottom(); ++y)
        for (int x = node2.left(); x <= node2.right(); ++x)
            newBlack += nodes.pixel(x, y) == kBlack && plain.pixel(x, y) != kBlack;
    QVERIFY(newBlack > 5);
    QVERIFY(countPixels(nodes, node2, kWhite) > countPixels(plain, node2, kWhite) + 5);
}

// The strip's far end moves down by 0.01: the automatic factor makes that
// visible; a factor of 0 draws the undeformed shape.
void ExportPictureTest::deformedShapeAndFactor()
{
    const QImage undeformed = exportPng({"--undeformed"});
    QVERIFY(std::abs(sag(undeformed)) <= 1);
    const QImage automatic = exportPng({});
    QVERIFY2(sag(automatic) > 20, qPrintable(QString::number(sag(automatic))));
    const QImage small = exportPng({"--factor", "5"});
    QVERIFY(sag(small) > 2 && sag(small) < sag(automatic));
    QCOMPARE(exportPng({"--factor", "0"}), undeformed);
}

void ExportPictureTest::samePictureEveryRunAndWithoutADisplay()
{
    const QStringList options{dataFile("strip.con"), "--element-numbers"};
    const QByteArray first = exportBytes("first.png", options);
    QVERIFY(!first.isEmpty());
    QCOMPARE(exportBytes("second.png", options), first);
    QCOMPARE(QImage::fromData(first).size(), QSize(960, 640));
    // The SVG's title is the picture's name: the same name in two folders.
    QVERIFY(QDir(dir_.path()).mkpath("again"));
    QCOMPARE(exportBytes("same.svg", options), exportBytes("again/same.svg", options));

    // No display and no platform named, or one that cannot start: the
    // export draws offscreen all the same, to the same bytes.
    QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        bare.remove(name);
    QProcessEnvironment wrong = bare;
    wrong.insert("QT_QPA_PLATFORM", "xcb");
    wrong.insert("DISPLAY", ":97");
    for (const QProcessEnvironment& environment : {bare, wrong}) {
        const Run run = runVistram(QStringList{"--export", "bare.png"} + options, dir_.path(), environment);
        QVERIFY(run.finished);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QString());
        QFile file(dir_.filePath("bare.png"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), first);
    }
}

// The SVG form, read back and drawn at its size, shows the legend boxes and
// the bands where the PNG has them.
void ExportPictureTest::svgShowsTheSamePicture()
{
    const QImage png = exportPng({"--undeformed"});
    const QByteArray svg = exportBytes("picture.svg", {dataFile("strip.con"), "--undeformed", "--size",
                                                       sizeOption(kSize), "--no-caption"});
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.viewBox(), QRect(QPoint(0, 0), kSize));
    QImage drawn(kSize, QImage::Format_RGB32);
    drawn.fill(kWhite);
    {
        QPainter painter(&drawn);
        renderer.render(&painter, QRectF(QPointF(0, 0), kSize));
    }
    for (int c = 0; c < 10; ++c) {
        const QPoint p = legendBox(c, kSize.height());
        QVERIFY2(sameColour(drawn.pixel(p), png.pixel(p), 2), qPrintable(QString::number(c)));
    }
    const StripMap strip{inkBounds(png, kContour)};
    for (int k = 0; k < 10; ++k) {
        const QPoint p = strip.at(0.2 + 0.4 * k, 0.5);
        QVERIFY2(sameColour(drawn.pixel(p), band(k), 2), qPrintable(QString::number(k)));
    }
    QVERIFY(sameColour(drawn.pixel(strip.at(2.0, 1.3)), kWhite));
}

// By default the caption line of the printed page runs under the legend and
// the plot, which are those of a picture that much lower; in the SVG form too.
void ExportPictureTest::captionUnderThePlot()
{
    const int strip = 28; // a little over two lines of the label font
    const QImage captioned = exportPng({"--undeformed"}, QString(), true);
    QCOMPARE(captioned.size(), kSize);
    const QImage plain = exportPng({"--undeformed", "--size", sizeOption(kSize - QSize(0, strip))});
    QCOMPARE(captioned.copy(0, 0, kSize.width(), kSize.height() - strip), plain);

    const QRect caption(0, kSize.height() - strip, kSize.width(), strip);
    const QRect text = inkBounds(captioned, caption);
    QVERIFY2(text.left() < 12 && text.width() > 150 && text.height() < 16,
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(text.left())
                            .arg(text.top())
                            .arg(text.width())
                            .arg(text.height())));
    QVERIFY(countPixels(captioned, caption, kBlack) > 100);

    const QByteArray svg = exportBytes("captioned.svg", {dataFile("strip.con"), "--undeformed", "--size",
                                                          sizeOption(kSize)});
    QSvgRenderer renderer(svg);
    QImage drawn(kSize, QImage::Format_RGB32);
    drawn.fill(kWhite);
    {
        QPainter painter(&drawn);
        renderer.render(&painter, QRectF(QPointF(0, 0), kSize));
    }
    const QRect svgText = inkBounds(drawn, caption);
    QVERIFY(qAbs(svgText.left() - text.left()) <= 2 && qAbs(svgText.width() - text.width()) <= 12);
}

void ExportPictureTest::pdfIsOnePageOfThePictureSize()
{
    const QByteArray pdf = exportBytes("picture.pdf", {dataFile("strip.con"), "--size", sizeOption(kSize)});
    QVERIFY(pdf.startsWith("%PDF-"));
    QCOMPARE(pdf.count("/Type /Page\n"), 1);
    // 800 x 500 pixels at 96 per inch are 600 x 375 points.
    const QRegularExpression mediaBox(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    const QRegularExpressionMatch match = mediaBox.match(QString::fromLatin1(pdf));
    QVERIFY(match.hasMatch());
    QCOMPARE(qRound(match.captured(1).toDouble()), 600);
    QCOMPARE(qRound(match.captured(2).toDouble()), 375);
    QVERIFY(pdf.contains("/FontFile")); // the labels' font goes with the page
}

// The earlier solver writes the mesh with one all-zero component, "DUM".
void ExportPictureTest::meshOnlyFileOfTheEarlierSolver()
{
#ifndef TALMERION_PROGRAM
    QSKIP("talmerion is not built");
#else
    QProcess talmerion;
    talmerion.setWorkingDirectory(dir_.path());
    talmerion.start(QStringLiteral(TALMERION_PROGRAM),
                    {"-o", dir_.path(), QStringLiteral(EXAMPLES_DIR "/cantilever.inp")});
    talmerion.closeWriteChannel();
    QVERIFY(talmerion.waitForFinished(60000));
    QCOMPARE(talmerion.exitCode(), 0);
    const QString meshData = dir_.filePath("MeshData.con");
    QVERIFY(QFile::exists(meshData));

    const QImage picture = exportPng({"--component", "DUM"}, meshData);
    QCOMPARE(picture.size(), kSize);
    QVERIFY(countPixels(picture, kContour, kBlack) > 1000);
    QVERIFY(bandPixels(picture, kLegend) > 1000);
    QCOMPARE(exportPng({}, meshData), picture);
#endif
}
