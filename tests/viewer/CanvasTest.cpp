// The pictures the canvas makes, by what they must show: bands that tile a
// mesh without seams at any zoom, and labels an eighth of an inch high on
// their white cells.

#include "ViewerTestMain.h"

#include "BandColors.h"
#include "ContourPainter.h"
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

} // namespace

class CanvasTest : public QObject {
    Q_OBJECT

private slots:
    void bandsShowNoSeams_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("panX");
        QTest::addColumn<bool>("flat");
        for (const bool flat : {false, true}) {
            const char* field = flat ? ", one band" : ", ten bands";
            QTest::addRow("whole model%s", field) << 1.0 << 0.0 << flat;
            QTest::addRow("2.7 times closer%s", field) << 1.0 / 2.7 << 0.31 << flat;
            QTest::addRow("10 times closer%s", field) << 0.1 << -1.13 << flat;
            QTest::addRow("37 times closer%s", field) << 1.0 / 37.3 << 2.071 << flat;
            QTest::addRow("300 times closer%s", field) << 1.0 / 300 << 0.0123 << flat;
        }
    }

    // Every pixel whose centre lies inside the model shows a band colour:
    // none is left white between two band polygons.
    void bandsShowNoSeams()
    {
        QFETCH(double, zoom);
        QFETCH(double, panX);
        QFETCH(bool, flat);
        const ContourData data = skewedMesh(flat);
        QImage image(640, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        WorldView view(true);
        setUpContourView(view, data);
        view.setDeviceRect(QRectF(image.rect()));
        view.zoomBy(zoom);
        view.panBy(panX, 0.17 * panX);
        PlotOptions options;
        options.showMesh = false;
        options.deformed = false;
        options.factorKnown = true;
        {
            QPainter painter(&image);
            PlotCanvas canvas(painter, view, 96);
            ContourPainter().paint(data, options, canvas);
        }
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
