// The legend: the label format chosen from the range's magnitude, the label
// strings and their places, the box colours as rendered, and the component
// line.

#include "ViewerTestMain.h"

#include "BandColors.h"
#include "LabelFormat.h"
#include "LegendPainter.h"
#include "LegendPane.h"
#include "PlotRecorder.h"
#include "Document.h"

#include <QTest>

#include <cmath>

using viewertest::ImagePlot;
using viewertest::RecordingCanvas;

namespace {

// Plot data of one triangle whose component 0 runs from lo to hi.
ContourData rangeData(double lo, double hi, const std::string& name = "SIG1")
{
    ContourData data;
    data.componentNames = {name};
    data.nodes = {ConNode{0, 0, 0, 0}, ConNode{1, 0, 0, 0}, ConNode{0, 1, 0, 0}};
    ConElement e;
    e.nNodes = 3;
    e.nodeIndex = {0, 1, 2};
    e.values = {lo, hi, lo};
    data.elements = {e};
    return data;
}

// What the legend paints, checked against the lines it is sized for.
QStringList legendTexts(const ContourData& data, const PlotOptions& options = PlotOptions())
{
    RecordingCanvas canvas;
    paintLegend(data, options, canvas);
    if (canvas.textStrings() != legendLines(data, options))
        return {QStringLiteral("painted lines differ from legendLines")};
    return canvas.textStrings();
}

} // namespace

class LegendTest : public QObject {
    Q_OBJECT

private slots:
    void formatForMagnitude_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("format");
        QTest::newRow("zero") << 0.0 << "%6.3f";
        QTest::newRow("0.15") << 0.15 << "%6.3f";
        QTest::newRow("1") << 1.0 << "%6.3f";
        QTest::newRow("9.99") << 9.99 << "%6.3f";
        QTest::newRow("10") << 10.0 << "%6.2f";
        QTest::newRow("99.9") << 99.9 << "%6.2f";
        QTest::newRow("250") << 250.0 << "%6.1f";
        QTest::newRow("1000") << 1000.0 << "%7.1f";
        QTest::newRow("9999") << 9999.0 << "%7.1f";
        QTest::newRow("20000") << 20000.0 << "%14.6E";
        QTest::newRow("0.05") << 0.05 << "%5.3f";
        QTest::newRow("0.005") << 0.005 << "%6.4f";
        QTest::newRow("0.0005") << 0.0005 << "%.3E";
        QTest::newRow("0.00005") << 0.00005 << "%.3E";
        QTest::newRow("0.000005") << 0.000005 << "%14.6E";
        QTest::newRow("1e-300") << 1e-300 << "%14.6E";
    }

    void formatForMagnitude()
    {
        QFETCH(double, x);
        QFETCH(QString, format);
        QCOMPARE(QString::fromLatin1(FormatForMagnitude(x)), format);
    }

    void labelFormatTakesTheLargerMagnitude()
    {
        QCOMPARE(QString::fromLatin1(LabelFormat(40.0, -250.0)), QStringLiteral("%6.1f"));
        QCOMPARE(QString::fromLatin1(LabelFormat(-0.001, -0.05)), QStringLiteral("%5.3f"));
    }

    void labels_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<QStringList>("labels"); // top to bottom, then the component line
        QTest::newRow("0 ... 1")
            << 0.0 << 1.0
            << QStringList{" 1.000", " 0.900", " 0.800", " 0.700", " 0.600", " 0.500",
                           " 0.400", " 0.300", " 0.200", " 0.100", " 0.000", "Component: SIG1"};
        QTest::newRow("-250 ... 40")
            << -250.0 << 40.0
            << QStringList{"  40.0", "  11.0", " -18.0", " -47.0", " -76.0", "-105.0",
                           "-134.0", "-163.0", "-192.0", "-221.0", "-250.0", "Component: SIG1"};
        QTest::newRow("0 ... 0.05")
            << 0.0 << 0.05
            << QStringList{"0.050", "0.045", "0.040", "0.035", "0.030", "0.025",
                           "0.020", "0.015", "0.010", "0.005", "0.000", "Component: SIG1"};
        QTest::newRow("0 ... 20000")
            << 0.0 << 20000.0
            << QStringList{"  2.000000E+04", "  1.800000E+04", "  1.600000E+04", "  1.400000E+04",
                           "  1.200000E+04", "  1.000000E+04", "  8.000000E+03", "  6.000000E+03",
                           "  4.000000E+03", "  2.000000E+03", "  0.000000E+00", "Component: SIG1"};
        QTest::newRow("all zero") << 0.0 << 0.0
                                  << (QStringList(11, QStringLiteral(" 0.000")) << "Component: SIG1");
    }

    void labels()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(QStringList, labels);
        ContourData data = rangeData(lo, hi);
        QCOMPARE(legendTexts(data), labels);
    }

    // Labels at the box boundaries, the component line one box below.
    void labelPlaces()
    {
        ContourData data = rangeData(0, 1);
        PlotOptions options;
        RecordingCanvas canvas;
        paintLegend(data, options, canvas);
        QCOMPARE(canvas.texts.size(), std::size_t(12));
        for (int i = 0; i <= 10; ++i) {
            QCOMPARE(canvas.texts[i].at.x, 0.35);
            QVERIFY(std::fabs(canvas.texts[i].at.y - (12 - i) / 13.0) < 1e-12);
        }
        QCOMPARE(canvas.texts[11].at.x, 0.1);
        QVERIFY(std::fabs(canvas.texts[11].at.y - 1 / 13.0) < 1e-12);
    }

    // The legend pane as it paints: the top box shows the highest band, the
    // bottom box the lowest, each box outlined in black, stretched over the
    // pane whatever its size.
    void renderedBoxColours()
    {
        Document doc;
        QVERIFY(doc.open(QStringLiteral(VIEWER_TEST_DATA "/mixed.con")));
        PlotOptions options;
        LegendPane legend(&doc, options);
        legend.resize(200, 390); // u = 1/13 of the height: 30 pixels per box
        const QImage image = legend.grab().toImage();
        for (int c = 0; c < 10; ++c) {
            const BandColor& band = kBandColors[9 - c];
            const int y = 30 * (c + 1) + 15;
            QCOMPARE(image.pixel(40, y) & 0xFFFFFF, qRgb(band.red, band.green, band.blue) & 0xFFFFFF);
        }
        QCOMPARE(image.pixel(40, 30 * 11 + 15) & 0xFFFFFF, qRgb(255, 255, 255) & 0xFFFFFF); // below the boxes
        // The boxes' left edge, at 0.1 of the width, is a black line.
        bool outlined = false;
        for (int x = 18; x <= 22; ++x)
            outlined = outlined || (image.pixel(x, 45) & 0xFFFFFF) == 0u;
        QVERIFY(outlined);
    }

    void nothingWithoutComponentOrFile()
    {
        ContourData none = rangeData(0, 1);
        PlotOptions noComponent;
        noComponent.component = -1;
        QVERIFY(legendTexts(none, noComponent).isEmpty());

        // No name is looked up for a component the file does not have.
        noComponent.component = 5;
        QVERIFY(legendTexts(none, noComponent).isEmpty());

        ContourData empty;
        QVERIFY(legendTexts(empty).isEmpty());
    }

    void longComponentNameIsCut()
    {
        ContourData ascii = rangeData(0, 1, std::string(1000, 'n'));
        const QString line = legendTexts(ascii).last();
        QCOMPARE(line.size(), 255);
        QVERIFY(line.startsWith("Component: nnn"));

        // Cut on a character boundary: "x" and 121 two-byte characters fill
        // the 244 bytes left after "Component: "; half of the 122nd is left out.
        std::string accented = "x";
        for (int i = 0; i < 300; ++i)
            accented += "\xC3\xA9"; // e acute
        ContourData utf8 = rangeData(0, 1, accented);
        const QString cut = legendTexts(utf8).last();
        QVERIFY(!cut.contains(QChar::ReplacementCharacter));
        QCOMPARE(cut.size(), 11 + 1 + 121);
    }
};

VIEWER_TEST_CLASS(LegendTest);
#include "LegendTest.moc"
