// One repaint of the contour pane: the automatic magnification factor and
// how windows share it, the order bands-then-mesh, element outlines and
// labels, and the bands as rendered.

#include "ViewerTestMain.h"

#include "replaced_allocation.h"
#include "BandColors.h"
#include "PlotRecorder.h"
#include "ContourPainter.h"
#include "Document.h"
#include "LegendPainter.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using viewertest::ImagePlot;
using viewertest::RecordingCanvas;

namespace {

const QString kData = QStringLiteral(VIEWER_TEST_DATA);

// A square element (0,0) ... (size,size) with one component: value v at
// every node unless values are given (in node order).
ContourData squareData(double size, std::vector<double> values = {}, int nNodes = 4)
{
    ContourData data;
    data.componentNames = {"S"};
    data.nodes = {ConNode{0, 0, 0, 0}, ConNode{size, 0, 0, 0}, ConNode{size, size, 0, 0}, ConNode{0, size, 0, 0}};
    ConElement e;
    e.nNodes = nNodes;
    e.nodeIndex = {0, 1, 2, 3};
    e.values = values.empty() ? std::vector<double>(std::size_t(nNodes), 1.0) : values;
    data.elements = {e};
    return data;
}

bool near(const WorldPoint& p, double x, double y)
{
    return std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9;
}

void draw(const ContourData& data, const PlotOptions& options, PlotCanvas& canvas)
{
    ContourPainter().paint(data, options, canvas);
}

QRgb shown(int band)
{
    return bandColour(band) & 0xFFFFFF;
}

} // namespace

class DrawingTest : public QObject {
    Q_OBJECT

private slots:
    void defaultFactor_data()
    {
        QTest::addColumn<double>("maxDisp");
        QTest::addColumn<double>("factor");
        // Drawing area 12 x 12 world units, so v = 1.2 / maxDisp: v rounded
        // to one significant digit, below 1 as above it.
        QTest::newRow("v = 600") << 0.002 << 600.0;
        QTest::newRow("v = 347") << 1.2 / 347 << 300.0;
        QTest::newRow("v = 9.6") << 0.125 << 10.0;
        QTest::newRow("v = 1500") << 0.0008 << 2000.0;
        QTest::newRow("v = 1") << 1.2 << 1.0;
        QTest::newRow("v = 0.96") << 1.25 << 1.0;
        QTest::newRow("v = 0.6") << 2.0 << 0.6;
        QTest::newRow("v = 0.3") << 4.0 << 0.3;
        QTest::newRow("v = 0.15") << 8.0 << 0.2;
        QTest::newRow("v = 0.07") << 1.2 / 0.07 << 0.07;
        QTest::newRow("v = 0.03") << 40.0 << 0.03;
        QTest::newRow("v = 3.4e-7") << 1.2 / 3.4e-7 << 3e-7;
        QTest::newRow("no displacement") << 0.0 << 0.0;
    }

    void defaultFactor()
    {
        QFETCH(double, maxDisp);
        QFETCH(double, factor);
        for (int which = 0; which < 4; ++which) { // the largest magnitude in +ux, -ux, +uy, -uy
            ContourData data = squareData(1.0);
            double& u = which < 2 ? data.nodes[2].ux : data.nodes[2].uy;
            u = which % 2 ? -maxDisp : maxDisp;
            data.nodes[1].ux = maxDisp / 2;
            const double found = autoFactor(data, 12.0, 12.0);
            QVERIFY(std::fabs(found - factor) <= 1e-12 * factor);
            // The smaller side counts.
            QCOMPARE(autoFactor(data, 12.0, 40.0), found);
        }
    }

    void factorIsFiniteForAnEmptyArea()
    {
        ContourData data = squareData(1.0);
        data.nodes[2].ux = 0.5;
        QCOMPARE(autoFactor(data, 0.0, 0.0), 0.0);
        QCOMPARE(autoFactor(data, 0.0, 3.0), 0.0);
    }

    // One significant digit is never 0 for a displacement: not where the
    // quotient leaves the doubles' range at either end.
    void factorIsNeverZeroForADisplacement()
    {
        QCOMPARE(oneSignificantDigit(1e-320), 1e-320);
        QCOMPARE(oneSignificantDigit(4.4e-310), 4.4e-310);
        QCOMPARE(oneSignificantDigit(3.4e307), 3e307);
        QCOMPARE(oneSignificantDigit(INFINITY), kMaxAutomaticFactor);
        ContourData data = squareData(1.0);
        data.nodes[2].uy = 1e-320;
        QCOMPARE(autoFactor(data, 12.0, 12.0), kMaxAutomaticFactor);
        data.nodes[2].uy = 1e300;
        QVERIFY(autoFactor(data, 12.0, 12.0) > 0.0);
    }

    // The whole-model view: the extent with a margin of a tenth on each
    // side, widened along one axis to the plot area's aspect.
    void wholeModelAreaFitsTheAspect()
    {
        const ModelExtent strip{4.0, 1.0, 2.0, 0.5};
        const struct {
            double aspect, width, height;
        } cases[] = {{1.5, 4.8, 3.2}, {4.8 / 1.2, 4.8, 1.2}, {8.0, 9.6, 1.2}, {1.0, 4.8, 4.8}};
        for (const auto& c : cases) {
            const WorldSize area = wholeModelArea(strip, c.aspect);
            QVERIFY2(std::fabs(area.width - c.width) < 1e-12 && std::fabs(area.height - c.height) < 1e-12,
                     qPrintable(QString("aspect %1: %2 x %3").arg(c.aspect).arg(area.width).arg(area.height)));
        }
        // A model without extent shows one world unit.
        const WorldSize point = wholeModelArea(ModelExtent{0.0, 0.0, 3.0, 3.0}, 2.0);
        QCOMPARE(point.width, 2.0);
        QCOMPARE(point.height, 1.0);
    }

    // The first window to draw works the document's factor out for the
    // whole-model view of its plot area; every later window takes that one.
    // The same data read again keeps it; other data gets the factor of the
    // same view.
    void windowsShareTheDocumentsFactor()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("mixed.con");
        QVERIFY(QFile::copy(kData + "/mixed.con", path));
        Document doc;
        QVERIFY(doc.open(path));
        QVERIFY(!doc.knownAutomaticFactor());
        const double first = doc.automaticFactor(1.5);
        QCOMPARE(first, autoFactorForView(doc.data(), 1.5));
        QCOMPARE(doc.automaticFactor(0.5), first);

        QSignalSpy reloaded(&doc, &Document::reloaded);
        QVERIFY(doc.reload());
        QCOMPARE(reloaded.takeFirst().at(0).toBool(), false);
        QCOMPARE(doc.knownAutomaticFactor(), std::optional<double>(first));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.replace("1.0e-3 0.0", "3.0e-3 0.0"));   // the largest displacement three times
        file.close();
        QVERIFY(doc.reload());
        QCOMPARE(reloaded.takeFirst().at(0).toBool(), true);
        QCOMPARE(doc.data().nodes[1].ux, 3.0e-3);
        QCOMPARE(doc.knownAutomaticFactor(), std::optional<double>(autoFactorForView(doc.data(), 1.5)));
        QVERIFY(*doc.knownAutomaticFactor() != first);
    }

    // Bands first, then the outline over them; with no component only the
    // mesh, shown whatever the options say of it.
    void bandsThenMeshAndNoComponentShowsTheMesh()
    {
        ContourData data = squareData(1.0, {0, 1, 2, 3});
        PlotOptions options;
        options.showMesh = 1;
        RecordingCanvas canvas;
        draw(data, options, canvas);
        QVERIFY(!canvas.fills.empty());
        QCOMPARE(canvas.path.size(), std::size_t(1));
        const std::optional<ValueRange> range = valueRange(data, 0);
        QVERIFY(range);
        QCOMPARE(range->min, 0.0);
        QCOMPARE(range->max, 3.0);

        options.showMesh = 0;
        RecordingCanvas bandsOnly;
        draw(data, options, bandsOnly);
        QVERIFY(!bandsOnly.fills.empty());
        QVERIFY(bandsOnly.path.empty());

        options.component = -1;
        RecordingCanvas meshOnly;
        draw(data, options, meshOnly);   // the mesh, though not asked for
        QVERIFY(meshOnly.fills.empty());
        QCOMPARE(meshOnly.path.size(), std::size_t(1));
    }

    void emptyDocumentDrawsNothing()
    {
        Document doc;
        QVERIFY(doc.open(kData + "/zero.con"));
        PlotOptions options;
        RecordingCanvas canvas;
        draw(doc.data(), options, canvas);
        paintLegend(doc.data(), options, canvas);
        QVERIFY(canvas.path.empty() && canvas.fills.empty() && canvas.texts.empty());
    }

    // Six- and eight-node elements are outlined through their corners;
    // node numbers go to every node, element numbers to the corner mean.
    void outlinesAndLabels()
    {
        Document doc;
        QVERIFY(doc.open(kData + "/quadratic.con"));
        PlotOptions options;
        options.deformed = 0;
        options.component = -1;
        options.nodeNumbers = 1;
        options.elementNumbers = 1;
        RecordingCanvas canvas;
        draw(doc.data(), options, canvas);

        QCOMPARE(canvas.path.size(), std::size_t(2));
        const std::vector<WorldPoint>& quad = canvas.path[0];
        QCOMPARE(quad.size(), std::size_t(5));
        QVERIFY(near(quad[0], 0, 0) && near(quad[1], 2, 0) && near(quad[2], 2, 2) && near(quad[3], 0, 2)
                && near(quad[4], 0, 0));
        const std::vector<WorldPoint>& tri = canvas.path[1];
        QCOMPARE(tri.size(), std::size_t(4));
        QVERIFY(near(tri[0], 2, 0) && near(tri[1], 4, 0) && near(tri[2], 2, 2) && near(tri[3], 2, 0));

        QCOMPARE(canvas.textStrings(),
                 (QStringList{"1", "1", "2", "3", "4", "5", "6", "7", "8", "2", "2", "9", "3", "11", "10", "6"}));
        QVERIFY(near(canvas.texts[0].at, 1, 1));           // element 1 at its corner mean
        QVERIFY(near(canvas.texts[9].at, 8 / 3.0, 2 / 3.0)); // element 2
        QVERIFY(near(canvas.texts[14].at, 3, 1));          // node 10, a mid-side node
    }

    // Extremes and probes are labelled with their values: on a square where
    // S = x + y, the least at (0, 0), the largest at (2, 2), 1.5 at (0.5, 1);
    // a probe off the model says so.
    void extremesAndProbesShowTheirValues()
    {
        const ContourData data = squareData(2.0, {0.0, 2.0, 4.0, 2.0});
        PlotOptions options;
        options.deformed = false;
        options.showMesh = false;
        options.showExtremes = true;
        options.probes = {ProbePin{0.5, 1.0}, ProbePin{5.0, 5.0}};
        RecordingCanvas canvas;
        draw(data, options, canvas);
        QCOMPARE(canvas.textStrings(), (QStringList{"MIN = 0.0000E+00", "MAX = 4.0000E+00", "S = 1.5000E+00",
                                                     "outside the model"}));
        // Each label beside its point, up and to the right.
        QVERIFY(canvas.texts[0].at.x > 0.0 && canvas.texts[0].at.x < 0.5 && canvas.texts[0].at.y > 0.0);
        QVERIFY(canvas.texts[1].at.x > 2.0 && canvas.texts[1].at.x < 2.5 && canvas.texts[1].at.y > 2.0);
        QVERIFY(canvas.texts[2].at.x > 0.5 && canvas.texts[2].at.x < 1.0);
    }

    // A probe is a material point: on a square moved 0.5 to the right as
    // drawn (ux = 0.25, factor 2), the probe at (0.5, 1) reads S = x + y
    // there, 1.5, and is drawn at (1, 1); (2.2, 1), within the shape drawn
    // but beyond the material, is outside the model.
    void probesAreMaterialPoints()
    {
        ContourData data = squareData(2.0, {0.0, 2.0, 4.0, 2.0});
        for (ConNode& node : data.nodes)
            node.ux = 0.25;
        PlotOptions options;
        options.factorKnown = true;
        options.factor = 2.0;
        options.showMesh = false;
        options.probes = {ProbePin{0.5, 1.0}, ProbePin{2.2, 1.0}};
        RecordingCanvas canvas;
        draw(data, options, canvas);
        QCOMPARE(canvas.textStrings(), (QStringList{"S = 1.5000E+00", "outside the model"}));
        QVERIFY(canvas.texts[0].at.x > 1.0 && canvas.texts[0].at.x < 1.5);
        // The marker's first stroke crosses the point drawn.
        const std::vector<WorldPoint>& stroke = canvas.path[0];
        QVERIFY(near(WorldPoint{(stroke.front().x + stroke.back().x) / 2, (stroke.front().y + stroke.back().y) / 2},
                     1.0, 1.0));
    }

    // On the deformed shape the outline, the labels and the bands all move
    // with factor x displacement.
    void deformedPositions()
    {
        ContourData data = squareData(1.0, {0, 1, 2, 3}, 3);
        data.nodes[1].ux = 0.5;
        data.nodes[2].uy = -0.25;
        PlotOptions options;
        options.factorKnown = 1;
        options.factor = 2.0;
        options.elementNumbers = 1;
        RecordingCanvas canvas;
        draw(data, options, canvas);
        QVERIFY(near(canvas.path[0][1], 2, 0));
        QVERIFY(near(canvas.path[0][2], 1, 0.5));
        QVERIFY(near(canvas.texts[0].at, 1, 0.5 / 3));
        bool bandReachesDeformedNode = false;
        for (const auto& fill : canvas.fills)
            for (const WorldPoint& p : fill.points)
                bandReachesDeformedNode = bandReachesDeformedNode || near(p, 2, 0);
        QVERIFY(bandReachesDeformedNode);

        options.deformed = 0;
        RecordingCanvas flat;
        draw(data, options, flat);
        QVERIFY(near(flat.path[0][1], 1, 0));
    }

    // Rendered: one value everywhere fills the element in the top band's
    // red; a field rising from left to right runs from blue to red; the
    // outline is black over the bands.
    void renderedBands()
    {
        ContourData flat = squareData(10.0, {4, 4, 4, 4});
        ImagePlot plot(100, 100, WorldPoint{0, 0}, WorldPoint{10, 10});
        PlotOptions options;
        options.showMesh = 0;
        draw(flat, options, *plot.canvas);
        QCOMPARE(plot.pixel(50, 50), shown(9));
        QCOMPARE(plot.pixel(5, 95), shown(9));

        ContourData ramp = squareData(10.0, {0, 10, 10, 0});
        ImagePlot rampPlot(100, 100, WorldPoint{0, 0}, WorldPoint{10, 10});
        options.showMesh = 1;
        draw(ramp, options, *rampPlot.canvas);
        rampPlot.finish();
        for (int band = 0; band < 10; ++band)
            QCOMPARE(rampPlot.pixel(10 * band + 5, 50), shown(band));
        QCOMPARE(rampPlot.pixel(0, 50), 0u); // the left edge of the outline
    }

    // With the document's outline the bands and the extremes read the
    // component's rows kept with it (the two components shown last): the
    // same polygons and markers as read from the elements, also when
    // windows switch between three components.
    void bandsFromKeptRowsAsFromTheElements()
    {
        Document doc;
        QVERIFY(doc.open(kData + "/mixed.con"));
        QVERIFY(doc.data().nComponents() >= 3);
        ContourPainter kept;
        kept.setOutline(&doc.outline());
        for (int component : {0, 1, 0, 2, 1, 2, 0}) {
            PlotOptions options;
            options.component = component;
            options.showMesh = false;
            options.showExtremes = true;
            RecordingCanvas fromRows, fromElements;
            kept.paint(doc.data(), options, fromRows);
            draw(doc.data(), options, fromElements);
            QVERIFY(!fromRows.fills.empty());
            QCOMPARE(fromRows.textStrings(), fromElements.textStrings());
            QCOMPARE(fromRows.textStrings().size(), 2);
            QCOMPARE(fromRows.fills.size(), fromElements.fills.size());
            for (std::size_t i = 0; i < fromRows.fills.size(); ++i) {
                QCOMPARE(fromRows.fills[i].colour, fromElements.fills[i].colour);
                QCOMPARE(fromRows.fills[i].points.size(), fromElements.fills[i].points.size());
                for (std::size_t k = 0; k < fromRows.fills[i].points.size(); ++k)
                    QVERIFY(near(fromRows.fills[i].points[k], fromElements.fills[i].points[k].x,
                                 fromElements.fills[i].points[k].y));
            }
        }
    }

    // Repaints with one painter reuse its banding buffers and level array.
    void repaintsAllocateNothingForBanding()
    {
        Document doc;
        QVERIFY(doc.open(kData + "/quadratic.con"));
        PlotOptions options;
        options.showMesh = 0;
        ContourPainter painter;
        RecordingCanvas warmUp;
        painter.paint(doc.data(), options, warmUp);
        const WorldView view(false);
        PlotCanvas canvas(view); // no device: only the painter's own work
        painter.paint(doc.data(), options, canvas);
        const long before = testsupport::allocationCount();
        for (int i = 0; i < 100; ++i)
            painter.paint(doc.data(), options, canvas);
        QCOMPARE(testsupport::allocationCount() - before, 0L);
    }
};

VIEWER_TEST_CLASS(DrawingTest);
#include "DrawingTest.moc"
