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

#include <QTest>

#include <cmath>

using viewertest::ImagePlot;
using viewertest::RecordingPlotter;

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

void draw(const ContourData& data, const PlotOptions& options, CGraDCPlotter& plotter)
{
    ContourPainter().paint(data, options, plotter);
}

QRgb bandColour(int band)
{
    const BandColor& c = kBandColors[band];
    return viewertest::storedBandColour(c.red, c.green, c.blue);
}

} // namespace

class DrawingTest : public QObject {
    Q_OBJECT

private slots:
    void defaultFactor_data()
    {
        QTest::addColumn<double>("maxDisp");
        QTest::addColumn<double>("factor");
        // Drawing area 12 x 12 world units, so v = 1.2 / maxDisp.
        QTest::newRow("v = 600") << 0.002 << 600.0;
        QTest::newRow("v = 347") << 1.2 / 347 << 300.0;
        QTest::newRow("v = 9.6") << 0.125 << 10.0;
        QTest::newRow("v = 1500") << 0.0008 << 2000.0;
        QTest::newRow("v = 0.6") << 2.0 << 1.0;
        QTest::newRow("v = 0.3") << 4.0 << 0.0;
        QTest::newRow("v = 0.07") << 1.2 / 0.07 << 0.1;
        QTest::newRow("v = 0.03") << 40.0 << 0.0;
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

    // The first window to draw works the document's factor out for its
    // drawing area; every later window takes that one.
    void windowsShareTheDocumentsFactor()
    {
        Document doc;
        QVERIFY(doc.open(kData + "/mixed.con"));
        const double first = doc.automaticFactor(12.0, 12.0);
        QCOMPARE(first, autoFactor(doc.data(), 12.0, 12.0));
        QCOMPARE(doc.automaticFactor(1.0, 1.0), first);
    }

    // Bands first, then the outline over them; with no component only the
    // mesh, shown whatever the options say of it.
    void bandsThenMeshAndNoComponentShowsTheMesh()
    {
        ContourData data = squareData(1.0, {0, 1, 2, 3});
        PlotOptions options;
        options.showMesh = 1;
        RecordingPlotter plotter;
        draw(data, options, plotter);
        QVERIFY(!plotter.fills.empty());
        QCOMPARE(plotter.path.size(), std::size_t(1));
        const std::optional<ValueRange> range = valueRange(data, 0);
        QVERIFY(range);
        QCOMPARE(range->min, 0.0);
        QCOMPARE(range->max, 3.0);

        options.showMesh = 0;
        RecordingPlotter bandsOnly;
        draw(data, options, bandsOnly);
        QVERIFY(!bandsOnly.fills.empty());
        QVERIFY(bandsOnly.path.empty());

        options.component = -1;
        RecordingPlotter meshOnly;
        draw(data, options, meshOnly);   // the mesh, though not asked for
        QVERIFY(meshOnly.fills.empty());
        QCOMPARE(meshOnly.path.size(), std::size_t(1));
    }

    void emptyDocumentDrawsNothing()
    {
        Document doc;
        QVERIFY(doc.open(kData + "/zero.con"));
        PlotOptions options;
        RecordingPlotter plotter;
        draw(doc.data(), options, plotter);
        paintLegend(doc.data(), options, plotter);
        QVERIFY(plotter.path.empty() && plotter.fills.empty() && plotter.texts.empty());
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
        RecordingPlotter plotter;
        draw(doc.data(), options, plotter);

        QCOMPARE(plotter.path.size(), std::size_t(2));
        const std::vector<WorldPoint>& quad = plotter.path[0];
        QCOMPARE(quad.size(), std::size_t(5));
        QVERIFY(near(quad[0], 0, 0) && near(quad[1], 2, 0) && near(quad[2], 2, 2) && near(quad[3], 0, 2)
                && near(quad[4], 0, 0));
        const std::vector<WorldPoint>& tri = plotter.path[1];
        QCOMPARE(tri.size(), std::size_t(4));
        QVERIFY(near(tri[0], 2, 0) && near(tri[1], 4, 0) && near(tri[2], 2, 2) && near(tri[3], 2, 0));

        QCOMPARE(plotter.textStrings(),
                 (QStringList{"1", "1", "2", "3", "4", "5", "6", "7", "8", "2", "2", "9", "3", "11", "10", "6"}));
        QVERIFY(near(plotter.texts[0].at, 1, 1));           // element 1 at its corner mean
        QVERIFY(near(plotter.texts[9].at, 8 / 3.0, 2 / 3.0)); // element 2
        QVERIFY(near(plotter.texts[14].at, 3, 1));          // node 10, a mid-side node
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
        RecordingPlotter plotter;
        draw(data, options, plotter);
        QCOMPARE(plotter.textStrings(), (QStringList{"MIN = 0.0000E+00", "MAX = 4.0000E+00", "S = 1.5000E+00",
                                                     "outside the model"}));
        // Each label beside its point, up and to the right.
        QVERIFY(plotter.texts[0].at.x > 0.0 && plotter.texts[0].at.x < 0.5 && plotter.texts[0].at.y > 0.0);
        QVERIFY(plotter.texts[1].at.x > 2.0 && plotter.texts[1].at.x < 2.5 && plotter.texts[1].at.y > 2.0);
        QVERIFY(plotter.texts[2].at.x > 0.5 && plotter.texts[2].at.x < 1.0);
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
        RecordingPlotter plotter;
        draw(data, options, plotter);
        QVERIFY(near(plotter.path[0][1], 2, 0));
        QVERIFY(near(plotter.path[0][2], 1, 0.5));
        QVERIFY(near(plotter.texts[0].at, 1, 0.5 / 3));
        bool bandReachesDeformedNode = false;
        for (const auto& fill : plotter.fills)
            for (const WorldPoint& p : fill.points)
                bandReachesDeformedNode = bandReachesDeformedNode || near(p, 2, 0);
        QVERIFY(bandReachesDeformedNode);

        options.deformed = 0;
        RecordingPlotter flat;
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
        loadBandColors(plot.plotter);
        PlotOptions options;
        options.showMesh = 0;
        plot.plotter.BeginPlot();
        draw(flat, options, plot.plotter);
        QCOMPARE(plot.pixel(50, 50), bandColour(9));
        QCOMPARE(plot.pixel(5, 95), bandColour(9));

        ContourData ramp = squareData(10.0, {0, 10, 10, 0});
        ImagePlot rampPlot(100, 100, WorldPoint{0, 0}, WorldPoint{10, 10});
        loadBandColors(rampPlot.plotter);
        options.showMesh = 1;
        rampPlot.plotter.BeginPlot();
        draw(ramp, options, rampPlot.plotter);
        rampPlot.finish();
        for (int band = 0; band < 10; ++band)
            QCOMPARE(rampPlot.pixel(10 * band + 5, 50), bandColour(band));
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
            RecordingPlotter fromRows, fromElements;
            kept.paint(doc.data(), options, fromRows);
            draw(doc.data(), options, fromElements);
            QVERIFY(!fromRows.fills.empty());
            QCOMPARE(fromRows.textStrings(), fromElements.textStrings());
            QCOMPARE(fromRows.textStrings().size(), 2);
            QCOMPARE(fromRows.fills.size(), fromElements.fills.size());
            for (std::size_t i = 0; i < fromRows.fills.size(); ++i) {
                QCOMPARE(fromRows.fills[i].fillColor, fromElements.fills[i].fillColor);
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
        RecordingPlotter warmUp;
        painter.paint(doc.data(), options, warmUp);
        CGraDCPlotter plotter(false); // no device: only the painter's own work
        painter.paint(doc.data(), options, plotter);
        const long before = testsupport::allocationCount();
        for (int i = 0; i < 100; ++i)
            painter.paint(doc.data(), options, plotter);
        QCOMPARE(testsupport::allocationCount() - before, 0L);
    }
};

VIEWER_TEST_CLASS(DrawingTest);
#include "DrawingTest.moc"
