#include "LabelPlacementTest.h"

#include "ContourData.h"
#include "ContourPainter.h"
#include "ExportRun.h"
#include "LabelRecorder.h"
#include "PlotExport.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace exporttest;

namespace {

constexpr int kRings = 12;
constexpr int kSectors = 48;
constexpr double kPi = 3.14159265358979323846;

// Nine components, so that a probe has nine lines: the first has its least
// and largest values at neighbouring nodes on the disk's top, the others
// vary smoothly.
std::vector<double> diskValues(double x, double y)
{
    const double bump = std::exp(-(x * x + (y - 1.0) * (y - 1.0)) / 0.02);
    return {1e7 * x * bump - 2e5 * y * y, -3e5 * (1 - x * x), 0.0, 1e5 * x * y, 2e5 * x,
            3e5 * y, 1e-4 * x, -1e-4 * y, 1e-4 * std::hypot(x, y)};
}

// A disk of radius 1 about the origin: rings of 4-node elements around a
// centre of 3-node ones.
ContourData diskModel()
{
    ContourData data;
    data.componentNames = {"SIGXX", "SIGYY", "SIGZZ", "SIGXY", "SIG1", "SIGVM", "UX", "UY", "UMAG"};
    data.nodes.push_back(ConNode{0.0, 0.0, 0.0, 0.0});
    for (int r = 1; r <= kRings; ++r)
        for (int s = 0; s < kSectors; ++s) {
            const double angle = 2.0 * kPi * s / kSectors, radius = double(r) / kRings;
            data.nodes.push_back(ConNode{radius * std::cos(angle), radius * std::sin(angle), 0.0, 0.0});
        }
    auto node = [](int r, int s) { return r == 0 ? 0 : 1 + (r - 1) * kSectors + s % kSectors; };
    auto add = [&data](std::vector<int> nodes) {
        ConElement element;
        element.nNodes = int(nodes.size());
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            element.nodeIndex[k] = nodes[k];
            const ConNode& n = data.nodes[std::size_t(nodes[k])];
            const std::vector<double> values = diskValues(n.x, n.y);
            element.values.insert(element.values.end(), values.begin(), values.end());
        }
        data.elements.push_back(element);
    };
    for (int s = 0; s < kSectors; ++s)
        add({node(0, 0), node(1, s), node(1, s + 1)});
    for (int r = 1; r < kRings; ++r)
        for (int s = 0; s < kSectors; ++s)
            add({node(r, s), node(r + 1, s), node(r + 1, s + 1), node(r, s + 1)});
    return data;
}

struct Drawn {
    QImage image;
    std::vector<QRect> rects;
    std::vector<QString> texts;
};

// The contour pane of an export of the size, drawn by the export's own code.
Drawn drawPane(const ContourData& data, PlotOptions options, QSize pane)
{
    Drawn drawn;
    drawn.image = QImage(pane, QImage::Format_RGB32);
    drawn.image.setDotsPerMeterX(3780); // 96 pixels per inch
    drawn.image.setDotsPerMeterY(3780);
    drawn.image.fill(kWhite);
    // As drawContourPane draws it, through a canvas that keeps the labels.
    WorldView view(true);
    setUpContourView(view, data);
    view.setDeviceRect(QRect(QPoint(0, 0), pane));
    settleOptions(options, view, [&data](double aspect) { return autoFactorForView(data, aspect); });
    QPainter painter(&drawn.image);
    LabelRecorder canvas(painter, view, 96);
    ContourPainter().paint(data, options, canvas);
    drawn.rects = canvas.drawn;
    drawn.texts = canvas.texts;
    return drawn;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<ProbePin>)

void LabelPlacementTest::labelsInsideAndApart_data()
{
    QTest::addColumn<QSize>("pane");
    QTest::addColumn<std::vector<ProbePin>>("probes");
    QTest::addColumn<bool>("numbers");
    // The contour pane of a 960 x 640 export: 150 for the legend, 28 for the caption.
    QTest::newRow("probe at the centre") << QSize(810, 612) << std::vector<ProbePin>{{0.0, 0.0}} << false;
    QTest::newRow("a low picture") << QSize(810, 160) << std::vector<ProbePin>{{0.0, 0.0}} << false;
    QTest::newRow("a narrow picture") << QSize(300, 612) << std::vector<ProbePin>{{0.0, 0.0}} << false;
    QTest::newRow("probes at the edges")
        << QSize(810, 300) << std::vector<ProbePin>{{0.0, -0.95}, {0.95, 0.0}, {-0.95, 0.0}, {0.0, 0.95}} << false;
    QTest::newRow("with node and element numbers")
        << QSize(810, 612) << std::vector<ProbePin>{{0.0, 0.0}, {0.3, 0.9}} << true;
}

void LabelPlacementTest::labelsInsideAndApart()
{
    QFETCH(QSize, pane);
    QFETCH(std::vector<ProbePin>, probes);
    QFETCH(bool, numbers);
    const ContourData data = diskModel();
    PlotOptions options;
    options.deformed = false;
    options.showExtremes = true;
    options.probes = probes;
    options.nodeNumbers = numbers;
    options.elementNumbers = numbers;
    const Drawn drawn = drawPane(data, options, pane);

    const QRect picture(QPoint(0, 0), pane);
    for (std::size_t i = 0; i < drawn.rects.size(); ++i) {
        const QRect& r = drawn.rects[i];
        QVERIFY2(picture.contains(r), qPrintable(QStringLiteral("\"%1\" at %2,%3 %4x%5 leaves the picture")
                                                      .arg(drawn.texts[i])
                                                      .arg(r.left())
                                                      .arg(r.top())
                                                      .arg(r.width())
                                                      .arg(r.height())));
        for (std::size_t j = 0; j < i; ++j)
            QVERIFY2(!r.intersects(drawn.rects[j]),
                     qPrintable(QStringLiteral("\"%1\" overlaps \"%2\"").arg(drawn.texts[i], drawn.texts[j])));
    }

    // Every probe shows all its lines, one under the other; both extremes are
    // labelled.
    for (const std::string& name : data.componentNames) {
        const QString start = QString::fromStdString(name) + QLatin1Char(' ');
        const auto lines = std::count_if(drawn.texts.begin(), drawn.texts.end(),
                                         [&start](const QString& text) { return text.startsWith(start); });
        QCOMPARE(int(lines), int(probes.size()));
    }
    for (const char* extreme : {"MIN = ", "MAX = "})
        QCOMPARE(std::count_if(drawn.texts.begin(), drawn.texts.end(),
                               [extreme](const QString& text) { return text.startsWith(QLatin1String(extreme)); }),
                 1L);
}

// Three probes at the centre of a low picture: the first two lines go
// beside the point, on its right and on its left; the third's are moved away
// and joined to the point by a black line over the bands.
void LabelPlacementTest::movedLabelHasALeaderLine()
{
    const ContourData data = diskModel();
    PlotOptions options;
    options.deformed = false;
    options.showMesh = false;
    options.probes = {ProbePin{0.0, 0.0}, ProbePin{0.0, 0.0}, ProbePin{0.0, 0.0}};
    const QSize pane(810, 140);
    const Drawn drawn = drawPane(data, options, pane);
    QCOMPARE(int(drawn.rects.size()), 27);
    QRect boxes[3];
    for (std::size_t i = 0; i < drawn.rects.size(); ++i)
        boxes[i / 9] |= drawn.rects[i];
    const QPoint centre(pane.width() / 2, pane.height() / 2);
    QVERIFY(boxes[0].left() > centre.x() && boxes[1].right() < centre.x());
    // The point of the third box nearest to the probe, well away from it.
    const QRect& moved = boxes[2];
    const QPoint end(std::clamp(centre.x(), moved.left(), moved.right()),
                     std::clamp(centre.y(), moved.top(), moved.bottom()));
    const double length = std::hypot(end.x() - centre.x(), end.y() - centre.y());
    QVERIFY2(length > 30.0, qPrintable(QString::number(length)));
    // Black along the line from beyond the marker to the box.
    int black = 0, samples = 0;
    for (double t = 12.0 / length; t < 1.0 - 2.0 / length; t += 1.0 / length, ++samples) {
        const QPoint p(qRound(centre.x() + t * (end.x() - centre.x())),
                       qRound(centre.y() + t * (end.y() - centre.y())));
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx)
                found = sameColour(drawn.image.pixel(p + QPoint(dx, dy)), kBlack);
        black += found;
    }
    QVERIFY2(black >= samples * 9 / 10, qPrintable(QStringLiteral("%1 of %2").arg(black).arg(samples)));
}
