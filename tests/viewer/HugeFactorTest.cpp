// A magnification factor may be as large as 1e30: the deformed shape then
// lies far beyond any coordinate a device can hold, and a repaint must still
// be well defined (run this one under -fsanitize=undefined after changing
// the world mapping).

#include "ViewerTestMain.h"

#include "BandColors.h"
#include "ContourPainter.h"
#include "PlotRecorder.h"
#include "Document.h"

#include <QTest>

using viewertest::ImagePlot;

namespace {

const QString kData = QStringLiteral(VIEWER_TEST_DATA);

QImage repaint(Document& doc, double factor)
{
    PlotOptions options;
    options.factorKnown = 1;
    options.factor = factor;
    options.nodeNumbers = 1;
    options.elementNumbers = 1;
    ImagePlot plot(200, 100, WorldPoint{-1, -1}, WorldPoint{5, 2});
    ContourPainter().paint(doc.data(), options, *plot.canvas);
    plot.finish();
    return plot.image;
}

} // namespace

class HugeFactorTest : public QObject {
    Q_OBJECT

private slots:
    void repaintWithFactor1e30()
    {
        Document doc;
        QVERIFY(doc.open(kData + "/mixed.con"));
        const QImage picture = repaint(doc, 1e30);
        QCOMPARE(repaint(doc, 1e30), picture);
        // Node 1 does not move; the outlines from it run off towards the
        // nodes that went far away, so the picture is not blank.
        QImage blank(picture.size(), picture.format());
        blank.fill(Qt::white);
        QVERIFY(picture != blank);
        QVERIFY(repaint(doc, -1e30) != picture);
    }
};

VIEWER_TEST_CLASS(HugeFactorTest);
#include "HugeFactorTest.moc"
