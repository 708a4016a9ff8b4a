#include "DenseMeshTest.h"

#include "ContourData.h"
#include "ContourFileWriter.h"
#include "ContourPainter.h"
#include "ExportRun.h"
#include "LabelRecorder.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>

using namespace exporttest;

namespace {

constexpr int kColumns = 250;
constexpr int kRows = 200;
const QSize kPicture(960, 640);

// A rectangle of kColumns x kRows unit squares (4-node elements), one
// component growing along x + y, nothing displaced.
ContourData denseModel()
{
    ContourData data;
    data.componentNames = {"SIGXX"};
    for (int j = 0; j <= kRows; ++j)
        for (int i = 0; i <= kColumns; ++i)
            data.nodes.push_back(ConNode{double(i), double(j), 0.0, 0.0});
    const int across = kColumns + 1;
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kColumns; ++i) {
            ConElement element;
            element.nNodes = 4;
            element.nodeIndex = {j * across + i, j * across + i + 1, (j + 1) * across + i + 1, (j + 1) * across + i};
            for (int k = 0; k < 4; ++k) {
                const ConNode& node = data.nodes[std::size_t(element.nodeIndex[std::size_t(k)])];
                element.values.push_back(node.x + node.y);
            }
            data.elements.push_back(element);
        }
    return data;
}

// A square of 10 x 10 elements of side 3 beside one of 150 x 150 of side 0.2,
// which meet along x = 30 without sharing nodes: at the whole model's view
// the coarse elements span about 40 pixels and the fine ones under 3.
ContourData gradedModel()
{
    ContourData data;
    data.componentNames = {"SIGXX"};
    auto addBlock = [&data](double left, int count, double side) {
        const int first = data.nNodes();
        for (int j = 0; j <= count; ++j)
            for (int i = 0; i <= count; ++i)
                data.nodes.push_back(ConNode{left + side * i, side * j, 0.0, 0.0});
        const int across = count + 1;
        for (int j = 0; j < count; ++j)
            for (int i = 0; i < count; ++i) {
                ConElement element;
                element.nNodes = 4;
                const int corner = first + j * across + i;
                element.nodeIndex = {corner, corner + 1, corner + across + 1, corner + across};
                element.values.assign(4, 1.0);
                data.elements.push_back(element);
            }
    };
    addBlock(0.0, 10, 3.0);
    addBlock(30.0, 150, 0.2);
    return data;
}

// The contour pane's picture of the data, magnified (1: the whole model, 10:
// ten times closer about its centre), as a window of kPicture's size draws it.
struct Picture {
    QImage image;
    bool meshHidden = false;
    std::vector<QRect> labels;   // the device pixels of every label drawn
};

Picture paintAt(const ContourData& data, double magnification, PlotOptions options)
{
    Picture picture;
    picture.image = QImage(kPicture, QImage::Format_RGB32);
    picture.image.fill(kWhite);
    WorldView view(true);
    setUpContourView(view, data);
    view.setDeviceRect(QRect(QPoint(0, 0), kPicture));
    view.zoomBy(1.0 / magnification);
    options.factorKnown = true;
    QPainter painter(&picture.image);
    LabelRecorder canvas(painter, view, 96);
    ContourPainter contours;
    contours.paint(data, options, canvas);
    picture.meshHidden = contours.meshHidden();
    picture.labels = canvas.drawn;
    return picture;
}

int bandPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += bandOf(image.pixel(x, y)) >= 0;
    return n;
}

} // namespace

void DenseMeshTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    file_ = dir_.filePath("dense.con");
    QFile file(file_);
    QVERIFY(file.open(QIODevice::WriteOnly));
    std::string error;
    QVERIFY2(ContourFileWriter::write(denseModel(), file, error), error.c_str());
}

// Mesh shown (the default): the bands cover most of the model's picture;
// every outline drawn (--mesh always), they are a dark mass.
void DenseMeshTest::exportShowsTheBands()
{
    double cover[2] = {0.0, 0.0};
    for (int always = 0; always < 2; ++always) {
        QStringList arguments{"--export", "dense.png", file_, "--no-caption"};
        if (always)
            arguments << "--mesh" << "always";
        const Run run = runVistram(arguments, dir_.path());
        QVERIFY2(run.finished && run.status == 0, qPrintable(run.err));
        const QImage image(dir_.filePath("dense.png"));
        QCOMPARE(image.size(), kPicture);
        const QRect contour(kLegendWidth, 0, kPicture.width() - kLegendWidth, kPicture.height());
        const QRect model = inkBounds(image, contour.adjusted(2, 2, -2, -2));
        QVERIFY(model.width() > 500 && model.height() > 400);
        cover[always] = double(bandPixels(image, model)) / (model.width() * model.height());
    }
    QVERIFY2(cover[0] > 0.9, qPrintable(QString::number(cover[0])));
    QVERIFY2(cover[1] < 0.5, qPrintable(QString::number(cover[1])));
}

// At the whole model's view outlines are left out (only the boundary is
// drawn); ten times closer they are drawn again, a line every few pixels.
void DenseMeshTest::zoomingInBringsOutlinesBack()
{
    const ContourData data = denseModel();
    PlotOptions options;
    const Picture far = paintAt(data, 1.0, options);
    QVERIFY(far.meshHidden);
    const QRect model = inkBounds(far.image, far.image.rect());
    const QRect inside = model.adjusted(3, 3, -3, -3);
    QVERIFY(countPixels(far.image, inside, kBlack) < inside.width() * inside.height() / 100);
    // The outer boundary is drawn: black along the model's edges.
    QVERIFY(countPixels(far.image, QRect(model.left(), model.top(), model.width(), 1), kBlack) > model.width() / 2);

    const Picture near = paintAt(data, 10.0, options);
    QVERIFY(!near.meshHidden);
    const QRect centre(kPicture.width() / 4, kPicture.height() / 4, kPicture.width() / 2, kPicture.height() / 2);
    const int lines = countPixels(near.image, centre, kBlack);
    QVERIFY2(lines > centre.width() * centre.height() / 40, qPrintable(QString::number(lines)));

    options.meshAlways = true;
    const Picture every = paintAt(data, 1.0, options);
    QVERIFY(!every.meshHidden);
    QVERIFY(countPixels(every.image, inside, kBlack) > inside.width() * inside.height() / 4);
}

void DenseMeshTest::drawnLabelsAreDisjoint_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("nodes");
    QTest::addColumn<bool>("elements");
    QTest::newRow("whole model, both") << 1.0 << true << true;
    QTest::newRow("whole model, nodes") << 1.0 << true << false;
    QTest::newRow("ten times closer, both") << 10.0 << true << true;
    QTest::newRow("forty times closer, elements") << 40.0 << false << true;
}

void DenseMeshTest::drawnLabelsAreDisjoint()
{
    QFETCH(double, zoom);
    QFETCH(bool, nodes);
    QFETCH(bool, elements);
    const ContourData data = denseModel();
    PlotOptions options;
    options.nodeNumbers = nodes;
    options.elementNumbers = elements;
    std::vector<QRect> drawn = paintAt(data, zoom, options).labels;
    QVERIFY2(drawn.size() > 20, qPrintable(QString::number(drawn.size())));
    std::sort(drawn.begin(), drawn.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    for (std::size_t i = 0; i < drawn.size(); ++i)
        // Apart by a few pixels too, so that two numbers never read as one.
        for (std::size_t j = i + 1; j < drawn.size() && drawn[j].left() <= drawn[i].right() + 2; ++j)
            QVERIFY2(!drawn[i].adjusted(-2, 0, 2, 0).intersects(drawn[j]),
                     qPrintable(QStringLiteral("labels at (%1, %2) and (%3, %4) overlap or touch")
                                    .arg(drawn[i].left())
                                    .arg(drawn[i].top())
                                    .arg(drawn[j].left())
                                    .arg(drawn[j].top())));
}

// One rule for the whole view: the fine elements are the typical ones, so at
// the whole model's view no outline is drawn, in the coarse part neither
// (only the boundaries of the two parts); twice as close the fine elements
// can be read and every outline is drawn, in both parts.
void DenseMeshTest::outlinesAllOrNone()
{
    const ContourData data = gradedModel();
    PlotOptions options;
    options.component = -1; // the mesh alone: black lines on white
    struct Counts {
        bool hidden;
        int coarse, fine; // black pixels within each part, away from its edges
        QRect model;
    };
    auto paint = [&](double zoom) {
        const Picture picture = paintAt(data, zoom, options);
        const QRect model = inkBounds(picture.image, picture.image.rect());
        // The parts are equally wide; at zoom 2 only their middles are on view.
        const int middle = model.left() + model.width() / 2;
        const QRect coarse =
            QRect(QPoint(model.left(), model.top()), QPoint(middle, model.bottom())).adjusted(4, 4, -4, -4);
        const QRect fine =
            QRect(QPoint(middle, model.top()), QPoint(model.right(), model.bottom())).adjusted(4, 4, -4, -4);
        return Counts{picture.meshHidden, countPixels(picture.image, coarse, kBlack),
                      countPixels(picture.image, fine, kBlack), model};
    };

    const Counts whole = paint(1.0);
    QVERIFY(whole.hidden);
    QVERIFY2(whole.coarse == 0 && whole.fine == 0,
             qPrintable(QStringLiteral("%1 and %2 black pixels").arg(whole.coarse).arg(whole.fine)));
    QVERIFY(whole.model.width() > 700);

    const Counts closer = paint(2.0);
    QVERIFY(!closer.hidden);
    // Vertical and horizontal lines about 80 pixels apart in the coarse part,
    // every 5 or 6 pixels in the fine one.
    const int area = (closer.model.width() / 2) * closer.model.height();
    QVERIFY2(closer.coarse > area / 100, qPrintable(QString::number(closer.coarse)));
    QVERIFY2(closer.fine > area / 6, qPrintable(QString::number(closer.fine)));
}
