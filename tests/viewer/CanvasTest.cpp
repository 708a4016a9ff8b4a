// The pictures the canvas makes, by what they must show: bands that tile a
// mesh without seams at any zoom, the same pixels whether each element's
// band pieces are filled or the bands' merged outlines, and labels an
// eighth of an inch high on their white cells.

#include "ViewerTestMain.h"

#include "BandColors.h"
#include "BandOutlines.h"
#include "ContourPainter.h"
#include "MeshOutline.h"
#include "PlotCanvas.h"
#include "WorldView.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <set>

namespace {

// A 10 x 5 rectangle meshed with 40 x 20 cells, each cut into two
// triangles, the interior nodes moved off the grid so that no shared edge
// runs along a pixel row or column; S = x + 0.3 y rises through all ten
// bands, or (flat) is one value, so that every triangle is filled in the
// same colour and any other colour inside is a seam.
ContourData skewedMesh(bool flat)
{
    constexpr int nx = 40, ny = 20;
    ContourData data;
    data.componentNames = {"S"};
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            double x = 10.0 * i / nx, y = 5.0 * j / ny;
            if (i > 0 && i < nx && j > 0 && j < ny) {
                x += 0.07 * std::sin(1.7 * i + 2.3 * j);
                y += 0.05 * std::cos(2.9 * i - 1.1 * j);
            }
            data.nodes.push_back(ConNode{x, y, 0, 0});
        }
    const auto node = [](int i, int j) { return j * (nx + 1) + i; };
    const auto add = [&data, flat](std::vector<int> nodes) {
        ConElement e;
        e.nNodes = int(nodes.size());
        for (std::size_t k = 0; k < nodes.size(); ++k)
            e.nodeIndex[k] = nodes[k];
        for (int n : nodes)
            e.values.push_back(flat ? 1.0 : data.nodes[std::size_t(n)].x + 0.3 * data.nodes[std::size_t(n)].y);
        data.elements.push_back(e);
    };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            add({node(i, j), node(i + 1, j), node(i + 1, j + 1)});
            add({node(i, j), node(i + 1, j + 1), node(i, j + 1)});
        }
    return data;
}

// A 12 x 6 mesh of eight-node quadrilaterals, 2 units each, the mid-side
// nodes off the straight sides; each element's value rows follow
// S = x y / 10 + x, plus (jumps) a step of its own, so that neighbours
// disagree along their shared sides as stresses of a solver do. Node 0
// displaced so that a deformed shape differs.
ContourData quadMesh(bool jumps)
{
    constexpr int nx = 12, ny = 6;
    ContourData data;
    data.componentNames = {"S"};
    // Nodes on a grid of half elements; the corner and mid-side ones used.
    const auto id = [](int i, int j) { return j * (2 * nx + 1) + i; };
    for (int j = 0; j <= 2 * ny; ++j)
        for (int i = 0; i <= 2 * nx; ++i) {
            const bool mid = (i % 2) != (j % 2);
            data.nodes.push_back(ConNode{double(i) + (mid ? 0.13 * std::sin(1.3 * j) : 0.0),
                                         double(j) + (mid ? 0.11 * std::cos(0.7 * i) : 0.0), 0.02 * j, -0.03 * i});
        }
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const int i0 = 2 * i, j0 = 2 * j;
            ConElement e;
            e.nNodes = 8;
            const int nodes[8] = {id(i0, j0),         id(i0 + 2, j0),     id(i0 + 2, j0 + 2), id(i0, j0 + 2),
                                  id(i0 + 1, j0),     id(i0 + 2, j0 + 1), id(i0 + 1, j0 + 2), id(i0, j0 + 1)};
            const double step = jumps ? 0.37 * std::sin(3.1 * i + 1.9 * j) : 0.0;
            for (int k = 0; k < 8; ++k) {
                e.nodeIndex[std::size_t(k)] = nodes[k];
                const ConNode& n = data.nodes[std::size_t(nodes[k])];
                e.values.push_back(n.x * n.y / 10 + n.x + step);
            }
            data.elements.push_back(e);
        }
    return data;
}

// The contour picture of the data at a zoom and pan, with the mesh hidden;
// with the outline given, the bands come from its merged outlines.
QImage paintBands(const ContourData& data, const MeshOutline* outline, double zoom, double panX, bool deformed)
{
    QImage image(640, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    WorldView view(true);
    setUpContourView(view, data);
    view.setDeviceRect(QRectF(image.rect()));
    view.zoomBy(zoom);
    view.panBy(panX, 0.17 * panX);
    PlotOptions options;
    options.showMesh = false;
    options.deformed = deformed;
    options.factor = 7.5;
    options.factorKnown = true;
    {
        QPainter painter(&image);
        PlotCanvas canvas(painter, view, 96);
        ContourPainter contours;
        contours.setOutline(outline);
        contours.setMergedBands(outline != nullptr);
        contours.paint(data, options, canvas);
    }
    return image;
}

} // namespace

class CanvasTest : public QObject {
    Q_OBJECT

private slots:
    void bandsShowNoSeams_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("panX");
        QTest::addColumn<bool>("flat");
        QTest::addColumn<bool>("merged");
        for (const bool merged : {false, true})
            for (const bool flat : {false, true}) {
                const char* field = flat ? ", one band" : ", ten bands";
                const char* how = merged ? ", merged outlines" : ", element by element";
                QTest::addRow("whole model%s%s", field, how) << 1.0 << 0.0 << flat << merged;
                QTest::addRow("2.7 times closer%s%s", field, how) << 1.0 / 2.7 << 0.31 << flat << merged;
                QTest::addRow("10 times closer%s%s", field, how) << 0.1 << -1.13 << flat << merged;
                QTest::addRow("37 times closer%s%s", field, how) << 1.0 / 37.3 << 2.071 << flat << merged;
                QTest::addRow("300 times closer%s%s", field, how) << 1.0 / 300 << 0.0123 << flat << merged;
            }
    }

    // Every pixel whose centre lies inside the model shows a band colour:
    // none is left white between two band polygons.
    void bandsShowNoSeams()
    {
        QFETCH(double, zoom);
        QFETCH(double, panX);
        QFETCH(bool, flat);
        QFETCH(bool, merged);
        const ContourData data = skewedMesh(flat);
        const MeshOutline outline(data);
        const QImage image = paintBands(data, merged ? &outline : nullptr, zoom, panX, false);
        WorldView view(true);
        setUpContourView(view, data);
        view.setDeviceRect(QRectF(image.rect()));
        view.zoomBy(zoom);
        view.panBy(panX, 0.17 * panX);
        std::set<QRgb> bands;
        for (int k = 0; k < kBandColorCount; ++k)
            bands.insert(bandColour(k) | 0xFF000000);
        const QPointF a = view.deviceAt(WorldPoint{0, 0}), b = view.deviceAt(WorldPoint{10, 5});
        const QRect inside = QRect(QPoint(int(std::ceil(a.x())), int(std::ceil(b.y()))),
                                   QPoint(int(std::floor(b.x())) - 1, int(std::floor(a.y())) - 1))
                                 .intersected(image.rect());
        QVERIFY(!inside.isEmpty());
        int seams = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                seams += bands.count(image.pixel(x, y)) == 0;
        QCOMPARE(seams, 0);
    }

    void mergedOutlinesPaintTheElementsPixels_data()
    {
        QTest::addColumn<bool>("quads");
        QTest::addColumn<bool>("jumps");
        QTest::addColumn<bool>("deformed");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("panX");
        QTest::newRow("triangles, whole model") << false << false << false << 1.0 << 0.0;
        QTest::newRow("triangles, 37 times closer") << false << false << false << 1.0 / 37.3 << 2.071;
        QTest::newRow("quads, whole model") << true << false << false << 1.0 << 0.0;
        QTest::newRow("quads, values jump between elements") << true << true << false << 1.0 << 0.0;
        QTest::newRow("quads, jumps, 10 times closer") << true << true << false << 0.1 << 1.7;
        QTest::newRow("quads, jumps, deformed") << true << true << true << 1.0 << 0.0;
        QTest::newRow("quads, deformed, 2.7 times closer") << true << false << true << 1.0 / 2.7 << -0.4;
    }

    // The bands' merged outlines fill the very pixels that the elements'
    // band pieces fill, in the same colours, also where the values of
    // neighbouring elements disagree along a shared side.
    void mergedOutlinesPaintTheElementsPixels()
    {
        QFETCH(bool, quads);
        QFETCH(bool, jumps);
        QFETCH(bool, deformed);
        QFETCH(double, zoom);
        QFETCH(double, panX);
        const ContourData data = quads ? quadMesh(jumps) : skewedMesh(false);
        const MeshOutline outline(data);
        const QImage pieces = paintBands(data, nullptr, zoom, panX, deformed);
        const QImage merged = paintBands(data, &outline, zoom, panX, deformed);
        int differ = 0, white = 0;
        for (int y = 0; y < pieces.height(); ++y)
            for (int x = 0; x < pieces.width(); ++x) {
                differ += pieces.pixel(x, y) != merged.pixel(x, y);
                white += (pieces.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
            }
        QVERIFY(white < pieces.width() * pieces.height()); // something was drawn
        QCOMPARE(differ, 0);
    }

    // Sides shared by two pieces of one band cancel: a one-valued mesh is
    // one ring through its boundary nodes, and a field rising across the
    // rectangle one ring per band; an element with a non-finite value or
    // crossing, or every element when a level is not finite, is left to be
    // banded by itself.
    void mergedOutlinesKeepOnlyTheBandsBoundaries()
    {
        for (const bool flat : {true, false}) {
            const ContourData data = skewedMesh(flat);
            const MeshOutline outline(data);
            const double levels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12};
            const BandOutlines& merged = outline.bandOutlines(data, 0, levels, 10, false, 0.0);
            QCOMPARE(int(merged.bands.size()), 10);
            QVERIFY(merged.looseElements.empty());
            for (int k = 0; k < 10; ++k) {
                const BandRegion& band = merged.bands[std::size_t(k)];
                QCOMPARE(band.ringCount(), flat && k != 1 ? 0 : 1); // the flat value 1 lies in band 1
            }
            if (flat) // the 2 (40 + 20) boundary nodes
                QCOMPARE(int(merged.bands[1].x.size()), 120);
            QCOMPARE(merged.left, 0.0);
            QCOMPARE(merged.right, 10.0);
            QCOMPARE(merged.bottom, 0.0);
            QCOMPARE(merged.top, 5.0);
        }
        // A NaN value, and values whose difference overflows, so that a
        // crossing would be NaN.
        ContourData data = skewedMesh(false);
        data.elements[7].values[1] = std::nan("");
        data.elements[9].values = {-1.7e308, 1.7e308, 1.7e308};
        const MeshOutline outline(data);
        const double levels[] = {-1e308, 0, 1e308};
        const BandOutlines& merged = outline.bandOutlines(data, 0, levels, 3, false, 0.0);
        QCOMPARE(merged.looseElements, (std::vector<int>{7, 9}));
        const double notFinite[] = {0, std::nan(""), 8};
        QCOMPARE(int(outline.bandOutlines(data, 0, notFinite, 3, false, 0.0).looseElements.size()), data.nElements());
    }

    void labelsAreAnEighthOfAnInch_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("screen, 96 dpi") << 96;
        QTest::newRow("192 dpi") << 192;
        QTest::newRow("printer, 300 dpi") << 300;
    }

    // The label font is dpi / 8 pixels high; a label is black on a white
    // cell as wide as its text and as high as the font's ascent and descent,
    // placed by its alignment on the point.
    void labelsAreAnEighthOfAnInch()
    {
        QFETCH(int, dpi);
        QCOMPARE(PlotCanvas::labelFont(dpi).pixelSize(), dpi / 8);
        QImage image(8 * dpi, 2 * dpi, QImage::Format_RGB32);
        image.fill(bandColour(0));
        WorldView view(false);
        view.setDeviceRect(QRectF(image.rect()));
        view.setWindow(WorldPoint{0, 0}, WorldPoint{8, 2});
        QRect cell;
        {
            QPainter painter(&image);
            PlotCanvas canvas(painter, view, dpi);
            canvas.setTextAlign(PlotCanvas::HAlign::Centre, PlotCanvas::VAlign::Centre);
            cell = canvas.textRect(QStringLiteral("MAX = 4.0000E+00"), WorldPoint{4, 1});
            canvas.text(QStringLiteral("MAX = 4.0000E+00"), WorldPoint{4, 1});
        }
        QVERIFY2(cell.height() >= dpi / 8 && cell.height() <= dpi / 8 * 3 / 2, qPrintable(QString::number(cell.height())));
        QVERIFY(std::abs(cell.center().x() - 4 * dpi) <= 1);
        QVERIFY(std::abs(cell.center().y() - dpi) <= dpi / 16);
        int black = 0, white = 0, outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y) & 0xFFFFFF;
                if (!cell.contains(x, y))
                    outside += p != (bandColour(0) & 0xFFFFFF);
                else if (p == 0)
                    ++black;
                else if (p == 0xFFFFFF)
                    ++white;
            }
        QCOMPARE(outside, 0);
        QCOMPARE(black + white, cell.width() * cell.height()); // no grey: glyphs without antialiasing
        QVERIFY(black > cell.width() * cell.height() / 20);
    }
};

VIEWER_TEST_CLASS(CanvasTest);
#include "CanvasTest.moc"
