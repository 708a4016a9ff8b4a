// What the contour pane shows, checked on its pixels: the bands of the
// chosen component in their places, black element outlines over them, the
// deformed shape, nothing for an empty document; the window's page (plot
// in the window's view, legend at its right, caption under them), printed
// to a PDF file and previewed; and its picture copied and exported.

#include "AppFixture.h"
#include "AppTestMain.h"

#include "BandColors.h"
#include "Command.h"
#include "ContourFileWriter.h"
#include "Document.h"
#include "MagnifyDialog.h"
#include "PlotPage.h"

#include <QClipboard>
#include <QFile>
#include <QSplitter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <cstdlib>

using apptest::dataFile;
using apptest::TestApp;
using apptest::whenShown;

namespace {

// Pixel of a world point in the view's last picture.
QPoint pixelOf(ContourPane* view, double x, double y)
{
    return view->view().deviceAt(WorldPoint{x, y}).toPoint();
}

bool sameColour(QRgb pixel, QRgb colour)
{
    return std::abs(qRed(pixel) - qRed(colour)) <= 1 && std::abs(qGreen(pixel) - qGreen(colour)) <= 1 &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= 1;
}

QRgb band(int k)
{
    return qRgb(kBandColors[k].red, kBandColors[k].green, kBandColors[k].blue);
}

// True when a pixel of the colour lies within `reach` pixels of p.
bool colourNear(const QImage& image, QPoint p, QRgb colour, int reach = 1)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (image.valid(p + QPoint(dx, dy)) && sameColour(image.pixel(p + QPoint(dx, dy)), colour))
                return true;
    return false;
}

int countColour(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += sameColour(image.pixel(x, y), colour);
    return n;
}

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

bool isBand(QRgb pixel)
{
    for (int k = 0; k < 10; ++k)
        if (sameColour(pixel, band(k)))
            return true;
    return false;
}

// The blocks of band colour of a picture, left to right: each the bounds
// of the band pixels in a run of columns that hold some (a plot's bands,
// a legend's boxes). Runs parted by a few columns without any (an
// element's outline) are one block.
QList<QRect> bandBlocks(const QImage& image)
{
    const int outline = 3;
    QList<QRect> blocks;
    int sinceBand = outline + 1;
    for (int x = 0; x < image.width(); ++x) {
        int top = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            if (isBand(image.pixel(x, y))) {
                bottom = y;
                if (top < 0)
                    top = y;
            }
        if (top < 0) {
            ++sinceBand;
            continue;
        }
        const QRect column(x, top, 1, bottom - top + 1);
        if (sinceBand <= outline)
            blocks.last() = blocks.last().united(column);
        else
            blocks << column;
        sinceBand = 0;
    }
    return blocks;
}

// A page of the size in inches at the resolution, white.
QImage blankPage(QSizeF inches, int dotsPerInch)
{
    QImage page((inches * dotsPerInch).toSize(), QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    page.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    page.fill(kWhite);
    return page;
}

// The window, zoomed in seven times about x = 0.2 of the strip, shows the
// low bands at its left end only.
void zoomToTheLeftEnd(ContourPane* view)
{
    view->zoomAbout(pixelOf(view, 0.2, 0.5), std::pow(1.1, -20));
    view->picture();
}

} // namespace

class ContourPaneTest : public QObject {
    Q_OBJECT

private slots:
    // The file's component 0 is x itself (0 ... 4), so the bands run from
    // the lowest at the left end to the highest at the right.
    void bandsAndOutlinesOnTheUndeformedShape()
    {
        TestApp t({dataFile("bent.con")});
        ContourPane* view = t.view();
        t.frame()->runCommand(Command::Deformed);
        const QImage image = t.picture();
        QVERIFY(image.width() > 400);

        const struct {
            double x;
            int band;
        } samples[] = {{0.2, 0}, {1.0, 2}, {1.8, 4}, {2.2, 5}, {3.0, 7}, {3.8, 9}};
        for (const auto& sample : samples)
            QVERIFY2(sameColour(image.pixel(pixelOf(view, sample.x, 0.5)), band(sample.band)),
                     qPrintable(QString("x = %1").arg(sample.x)));
        for (const WorldPoint& onOutline : {WorldPoint{2.0, 0.5}, WorldPoint{0.0, 0.5}, WorldPoint{4.0, 0.5},
                                            WorldPoint{1.0, 0.0}, WorldPoint{3.0, 1.0}})
            QVERIFY(colourNear(image, pixelOf(view, onOutline.x, onOutline.y), kBlack));
        QCOMPARE(image.pixel(pixelOf(view, 2.0, 1.3)) & 0xFFFFFF, kWhite & 0xFFFFFF);
    }

    // A new window draws component 0 on the deformed shape with the mesh;
    // the tip moves down by factor x 0.01.
    void newWindowDrawsTheDeformedShape()
    {
        TestApp t({dataFile("bent.con")});
        ContourPane* view = t.view();
        const QImage image = t.picture();
        const PlotOptions& options = view->options();
        QCOMPARE(options.component, 0);
        QCOMPARE(options.deformed, true);
        QCOMPARE(options.showMesh, true);
        QCOMPARE(options.factorKnown, true);
        const double drop = options.factor * 0.01;
        QVERIFY(pixelOf(view, 4.0, 1.0 - drop).y() - pixelOf(view, 4.0, 1.0).y() > 10);

        // Outline through the deformed tip; the undeformed tip corner is bare.
        QVERIFY(colourNear(image, pixelOf(view, 4.0, 0.5 - drop), kBlack));
        QVERIFY(sameColour(image.pixel(pixelOf(view, 3.95, 0.98)), kWhite));
        QVERIFY(sameColour(image.pixel(pixelOf(view, 3.9, 0.5 - drop)), band(9)));
    }

    void noComponentDrawsOnlyTheMesh()
    {
        TestApp t({dataFile("bent.con")});
        ContourPane* view = t.view();
        view->options().component = -1;
        view->options().showMesh = 0;
        view->invalidate();
        const QImage image = t.picture();
        for (int k = 0; k < kBandColorCount; ++k)
            if (band(k) != kWhite && k != 5)
                QCOMPARE(countColour(image, band(k)), 0);
        QVERIFY(countColour(image, kBlack) > 100);
    }

    void numbersOverTheMesh()
    {
        TestApp t({dataFile("bent.con")});
        ContourPane* view = t.view();
        t.frame()->runCommand(Command::Deformed);
        const int withoutNumbers = countColour(t.picture(), kBlack);
        t.frame()->runCommand(Command::NodeNumbers);
        t.frame()->runCommand(Command::ElementNumbers);
        const QImage image = t.picture();
        QVERIFY(countColour(image, kBlack) > withoutNumbers + 50);
        // Labels sit on white boxes (baseline a little below the point).
        QVERIFY(colourNear(image, pixelOf(view, 1.0, 0.5), kWhite, 12));
        // Mesh off: no outlines and no numbers at all.
        t.frame()->runCommand(Command::ShowMesh);
        QCOMPARE(countColour(t.picture(), kBlack), 0);
    }

    void emptyDocumentDrawsNothing()
    {
        TestApp t;
        t.frame()->runCommand(Command::New);
        const QImage image = t.picture();
        QCOMPARE(countColour(image, kWhite), image.width() * image.height());
    }

    // Printing goes through the same drawing; a PDF printer needs no dialog.
    void printsToPdf()
    {
        TestApp t({dataFile("bent.con")});
        t.picture();
        auto printedSize = [&t](const QString& name) -> qint64 {
            const QString pdf = t.tempPath(name);
            QPrinter& printer = t.app().printer();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            t.view()->printDirect();
            QFile file(pdf);
            return file.open(QIODevice::ReadOnly) && file.read(4) == "%PDF" ? file.size() : -1;
        };
        const qint64 model = printedSize("model.pdf");
        t.frame()->runCommand(Command::New);
        const qint64 empty = printedSize("empty.pdf");
        QVERIFY(empty > 0);
        QVERIFY2(model > empty + 150, qPrintable(QString("%1 against %2").arg(model).arg(empty)));
    }

    // The window's page: the plot, the legend's boxes (all bands, the
    // highest on top) at its right, and the caption's text below the plot,
    // at the foot of the page; at a printer's resolution too. A probe of
    // the window is on its page.
    void pageShowsPlotLegendAndCaption()
    {
        TestApp t({dataFile("bent.con")});
        ContourPane* view = t.view();
        t.frame()->runCommand(Command::Deformed);
        t.picture();
        for (const int dpi : {96, 300}) {
            QImage page = blankPage(QSizeF(8.0, 6.0), dpi);
            QVERIFY(view->paintPage(page));
            const QList<QRect> blocks = bandBlocks(page);
            QCOMPARE(blocks.size(), 2);
            const QRect plot = blocks[0];
            const QRect legend = blocks[1];
            QVERIFY(plot.width() > page.width() / 2);
            QVERIFY(legend.left() > plot.right() + dpi / 10);
            for (int k = 0; k < 10; ++k)
                QVERIFY2(countColour(page.copy(legend), band(k)) > 0, qPrintable(QString("band %1").arg(k)));
            QVERIFY(countColour(page.copy(legend.left(), legend.top(), legend.width(), legend.height() / 5), band(9))
                    > 0);

            int captionTop = page.height();
            int captionInk = 0;
            for (int y = plot.bottom() + 3; y < page.height(); ++y)
                for (int x = 0; x < legend.left() - dpi / 10; ++x)
                    if (sameColour(page.pixel(x, y), kBlack)) {
                        captionTop = std::min(captionTop, y);
                        ++captionInk;
                    }
            QVERIFY2(captionInk > dpi, qPrintable(QString("%1 dpi: %2").arg(dpi).arg(captionInk)));
            QVERIFY(captionTop > page.height() * 9 / 10);

            const int inkWithoutProbe = countColour(page, kBlack);
            view->options().probes.push_back(ProbePin{1.0, 0.5});
            page.fill(kWhite);
            QVERIFY(view->paintPage(page));
            QVERIFY(countColour(page, kBlack) > inkWithoutProbe + dpi);
            view->options().probes.clear();
        }
    }

    // The page shows what the window shows: zoomed in about the strip's
    // left end, only the low bands are on the page's plot (the legend
    // still has them all).
    void pageFollowsTheWindowsView()
    {
        TestApp t({dataFile("bent.con")});
        ContourPane* view = t.view();
        t.frame()->runCommand(Command::Deformed);
        t.picture();
        QImage page = blankPage(QSizeF(8.0, 6.0), 96);
        QVERIFY(view->paintPage(page));
        const QImage whole = page.copy(bandBlocks(page)[0]);
        QVERIFY(countColour(whole, band(5)) > 100 && countColour(whole, band(9)) > 100);

        zoomToTheLeftEnd(view);
        QVERIFY(countColour(t.picture(), band(5)) == 0);
        page.fill(kWhite);
        QVERIFY(view->paintPage(page));
        const QList<QRect> blocks = bandBlocks(page);
        QCOMPARE(blocks.size(), 2);
        const QImage zoomed = page.copy(blocks[0]);
        QVERIFY(countColour(zoomed, band(0)) > countColour(whole, band(0)) * 3);
        QCOMPARE(countColour(zoomed, band(5)), 0);
        QCOMPARE(countColour(zoomed, band(9)), 0);
        QVERIFY(countColour(page.copy(blocks[1]), band(9)) > 0);
    }

    // The caption names the file, the component and the magnification of
    // the shape drawn.
    void pageCaptionNamesFileComponentAndMagnification()
    {
        ContourData data;
        data.componentNames = {"SIGXX"};
        data.nodes = {ConNode{0, 0, 0, 0}, ConNode{1, 0, 0, 0}, ConNode{0, 1, 0, 0}};
        ConElement element;
        element.nNodes = 3;
        element.nodeIndex = {0, 1, 2};
        element.values = {1, 2, 3};
        data.elements = {element};
        PlotOptions deformed;
        deformed.factorKnown = true;
        deformed.factor = 123.4;
        PlotOptions undeformed = deformed;
        undeformed.deformed = false;
        PlotOptions mesh = deformed;
        mesh.component = -1;
        PlotOptions slight = deformed;
        slight.factor = 0.3;
        PlotOptions huge = deformed;
        huge.factor = 2e7;
        const struct {
            const ContourData& data;
            PlotOptions options;
            const char* caption;
        } cases[] = {
            {data, deformed, "finite.con   SIGXX   deformed \u00d7 123.4"},
            {data, undeformed, "finite.con   SIGXX   undeformed"},
            {data, mesh, "finite.con   no component   deformed \u00d7 123.4"},
            {data, slight, "finite.con   SIGXX   deformed \u00d7 0.3"},
            {data, huge, "finite.con   SIGXX   deformed \u00d7 2.000E+07"},
            {ContourData(), deformed, "finite.con"},
        };
        for (const auto& c : cases)
            QCOMPARE(pageCaption(QStringLiteral("finite.con"), c.data, c.options), QString::fromUtf8(c.caption));
    }

    // Print Preview shows the window's one page, landscape for the strip
    // (4 wide, 1 high), portrait for the same strip stood on its end.
    void printPreviewShowsOnePageShapedAsTheModel()
    {
        TestApp t({dataFile("bent.con")});
        const QString upright = t.tempPath("upright.con");
        {
            ContourData data = t.view()->document()->data();
            for (ConNode& node : data.nodes) {
                std::swap(node.x, node.y);
                std::swap(node.ux, node.uy);
            }
            const std::size_t all = std::size_t(data.nComponents());   // with the derived ones
            data.componentNames.resize(std::size_t(t.view()->document()->fileComponentCount()));
            for (ConElement& element : data.elements) {
                std::vector<double> values;
                for (int j = 0; j < element.nNodes; ++j)
                    for (std::size_t c = 0; c < data.componentNames.size(); ++c)
                        values.push_back(element.values[std::size_t(j) * all + c]);
                element.values = values;
            }
            QFile file(upright);
            QVERIFY(file.open(QIODevice::WriteOnly));
            std::string error;
            QVERIFY(ContourFileWriter::write(data, file, error));
        }
        for (const auto& [path, orientation] : {std::pair{dataFile("bent.con"), QPageLayout::Landscape},
                                                std::pair{upright, QPageLayout::Portrait}}) {
            QVERIFY(t.app().openFile(path));
            t.picture();
            int pages = -1;
            QPageLayout::Orientation shown = QPageLayout::Orientation(-1);
            apptest::whenShown<QPrintPreviewDialog>([&pages, &shown](QPrintPreviewDialog* dialog) {
                shown = dialog->printer()->pageLayout().orientation();
                if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) {
                    preview->updatePreview();
                    pages = preview->pageCount();
                }
                dialog->reject();
            });
            QVERIFY(t.frame()->runCommand(Command::PrintPreview));
            QCOMPARE(pages, 1);
            QCOMPARE(shown, orientation);
        }
    }

    // A mesh too dense to read is drawn as its outer boundary, and the
    // status bar says so until zooming in makes the outlines readable.
    void denseMeshIsHiddenUntilZoomedIn()
    {
        TestApp t;
        const QString path = t.tempPath("dense.con");
        {
            ContourData data;
            data.componentNames = {"X"};
            const int columns = 250, rows = 200;
            for (int j = 0; j <= rows; ++j)
                for (int i = 0; i <= columns; ++i)
                    data.nodes.push_back(ConNode{double(i), double(j), 0.0, 0.0});
            for (int j = 0; j < rows; ++j)
                for (int i = 0; i < columns; ++i) {
                    ConElement element;
                    element.nNodes = 4;
                    const int a = j * (columns + 1) + i;
                    element.nodeIndex = {a, a + 1, a + columns + 2, a + columns + 1};
                    element.values = {double(i), double(i + 1), double(i + 1), double(i)};
                    data.elements.push_back(element);
                }
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            std::string error;
            QVERIFY(ContourFileWriter::write(data, file, error));
        }
        const QString note = QString::fromLatin1(MainWindow::kMeshHiddenNote);
        QVERIFY(t.app().openFile(path));
        t.picture();
        QTRY_COMPARE(t.frame()->messageText(), note);
        QVERIFY(t.view()->meshHidden());
        QVERIFY(t.state(Command::ShowMesh).checked);

        for (int i = 0; i < 30; ++i)   // 1.1^30: about 17 times closer
            QVERIFY(t.frame()->runCommand(Command::ZoomIn));
        t.picture();
        QTRY_COMPARE(t.frame()->messageText(), QStringLiteral("Ready"));
        QVERIFY(!t.view()->meshHidden());
        QVERIFY(t.state(Command::ShowMesh).checked);

        // Mesh off: nothing is hidden, so nothing to say.
        QVERIFY(t.frame()->runCommand(Command::ResetZoom));
        t.picture();
        QTRY_COMPARE(t.frame()->messageText(), note);
        QVERIFY(t.frame()->runCommand(Command::ShowMesh));
        t.picture();
        QTRY_COMPARE(t.frame()->messageText(), QStringLiteral("Ready"));
    }

    // The value under the cursor: component X is x itself, so the value
    // shown is the point's own x; empty outside the model; the shape as
    // drawn decides what is inside.
    void valueUnderTheCursor()
    {
        TestApp t({dataFile("bent.con")});
        ContourPane* view = t.view();
        t.frame()->runCommand(Command::Deformed);
        t.picture();
        const QString text = view->cursorText(pixelOf(view, 1.0, 0.5));
        static const QRegularExpression form(
            QStringLiteral("^X = (\\S+)  at \\((\\S+), (\\S+)\\)  element (\\d+)$"));
        const QRegularExpressionMatch match = form.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        QVERIFY(std::abs(match.captured(1).toDouble() - match.captured(2).toDouble()) < 0.006);
        QVERIFY(std::abs(match.captured(2).toDouble() - 1.0) < 0.05);
        QVERIFY(std::abs(match.captured(3).toDouble() - 0.5) < 0.05);
        QVERIFY(match.captured(4).toInt() >= 1);
        QCOMPARE(view->cursorText(pixelOf(view, 2.0, 1.3)), QString());

        // The permanent field follows the mouse, and empties when it leaves.
        auto moveTo = [view](QPoint pixel) {
            QMouseEvent move(QEvent::MouseMove, pixel, view->viewport()->mapToGlobal(pixel), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &move);
        };
        moveTo(pixelOf(view, 1.0, 0.5));
        QCOMPARE(t.frame()->valueField()->text(), text);
        moveTo(pixelOf(view, 2.0, 1.3));
        QCOMPARE(t.frame()->valueField()->text(), QString());
        moveTo(pixelOf(view, 1.0, 0.5));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(view->viewport(), &leave);
        QCOMPARE(t.frame()->valueField()->text(), QString());

        // A derived component by its name.
        view->options().component = view->document()->componentNames().indexOf("UMAG");
        QVERIFY(view->cursorText(pixelOf(view, 1.0, 0.5)).startsWith("UMAG = "));

        // Deformed: the sagging tip is inside, the corner it left is not.
        t.frame()->runCommand(Command::Deformed);
        t.picture();
        const double drop = view->options().factor * 0.01;
        QVERIFY(!view->cursorText(pixelOf(view, 3.9, 0.5 - drop)).isEmpty());
        QCOMPARE(view->cursorText(pixelOf(view, 3.95, 0.98)), QString());
    }

    // Probe mode: a click pins a probe (drawn with its label), Clear Probes
    // (Del) removes them; the pins belong to the window's options.
    void probesArePinnedAndCleared()
    {
        TestApp t({dataFile("bent.con")});
        ContourPane* view = t.view();
        t.frame()->runCommand(Command::Deformed);
        const int before = countColour(t.picture(), kBlack);
        QVERIFY(!t.state(Command::ClearProbes).enabled);
        QVERIFY(t.frame()->runCommand(Command::Probe));
        QVERIFY(t.state(Command::Probe).checked);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pixelOf(view, 1.0, 0.5));
        QCOMPARE(view->options().probes.size(), std::size_t(1));
        QVERIFY(std::abs(view->options().probes[0].x - 1.0) < 0.05);
        QVERIFY(std::abs(view->options().probes[0].y - 0.5) < 0.05);
        QVERIFY(countColour(t.picture(), kBlack) > before + 100);
        QVERIFY(t.state(Command::ClearProbes).enabled);
        QCOMPARE(t.frame()->action(Command::ClearProbes)->shortcut(), QKeySequence(Qt::Key_Delete));

        // Pan ends the probe mode, as one mouse mode replaces another.
        QVERIFY(t.frame()->runCommand(Command::Pan));
        QVERIFY(!t.state(Command::Probe).checked);

        QVERIFY(t.frame()->runCommand(Command::ClearProbes));
        QVERIFY(view->options().probes.empty());
        QCOMPARE(countColour(t.picture(), kBlack), before);
    }

    // A probe is a material point: a click on the deformed shape pins the
    // point of the model under the cursor, which the status bar names in
    // undeformed coordinates; the pin stays with it when the factor
    // changes; a click off the model pins nothing; Escape ends the mode.
    void probesPinMaterialPoints()
    {
        TestApp t({dataFile("bent.con")});
        ContourPane* view = t.view();
        t.picture();
        const double factor = view->options().factor;
        // Under (3, 0.5) the strip sags by the mean of its nodes' -0.003 and -0.01.
        const QPoint drawn = pixelOf(view, 3.0, 0.5 - 0.0065 * factor);
        QVERIFY(pixelOf(view, 3.0, 0.5).y() - drawn.y() < -10);
        QVERIFY2(view->cursorText(drawn).contains("at (3.0"), qPrintable(view->cursorText(drawn)));
        QVERIFY(view->cursorText(drawn).contains(", 0.5"));

        QVERIFY(t.frame()->runCommand(Command::Probe));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, drawn);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pixelOf(view, 2.0, 1.3));
        QCOMPARE(view->options().probes.size(), std::size_t(1));
        const double pixel = 1.0 / (pixelOf(view, 1.0, 0.0).x() - pixelOf(view, 0.0, 0.0).x());
        QVERIFY(std::abs(view->options().probes[0].x - 3.0) < 2 * pixel);
        QVERIFY(std::abs(view->options().probes[0].y - 0.5) < 2 * pixel);

        whenShown<MagnifyDialog>([](MagnifyDialog* dialog) {
            dialog->edit()->setText(QStringLiteral("5"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        });
        const ProbePin pinned = view->options().probes[0];
        QVERIFY(t.frame()->runCommand(Command::Deformation));
        QCOMPARE(view->options().factor, 5.0);
        QCOMPARE(view->options().probes.size(), std::size_t(1));
        QCOMPARE(view->options().probes[0].x, pinned.x);
        QCOMPARE(view->options().probes[0].y, pinned.y);

        QVERIFY(t.state(Command::Probe).checked);
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(!t.state(Command::Probe).checked);
    }

    // Reset Zoom fits the shape as drawn, and the scroll bars reach all of
    // it: with a factor that sags the strip's tip three heights below its
    // place, the tip is in the view after Reset Zoom, and zoomed in, the
    // scroll bar's end brings it into the view.
    void resetZoomAndScrollBarsHoldTheDeformedShape()
    {
        TestApp t({dataFile("bent.con")});
        ContourPane* view = t.view();
        t.picture();
        whenShown<MagnifyDialog>([](MagnifyDialog* dialog) {
            dialog->edit()->setText(QStringLiteral("300"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        });
        QVERIFY(t.frame()->runCommand(Command::Deformation));
        t.picture();
        const QRect client = view->clientRect();
        auto tip = [view] { return pixelOf(view, 4.0, 1.0 - 300 * 0.01); };
        QVERIFY(!client.contains(tip()));

        QVERIFY(t.frame()->runCommand(Command::ResetZoom));
        t.picture();
        QVERIFY(client.contains(tip()));
        QVERIFY(client.contains(pixelOf(view, 0.0, 1.0)));
        QVERIFY(colourNear(t.picture(), tip(), kBlack));

        for (int i = 0; i < 10; ++i)
            QVERIFY(t.frame()->runCommand(Command::ZoomIn));
        t.picture();
        QVERIFY(!client.contains(tip()));
        view->scroll(PlotView::ScrollCode::ToEnd, PlotView::ScrollCode::ToEnd, 0);
        t.picture();
        QVERIFY2(client.contains(tip()), qPrintable(QString("%1,%2").arg(tip().x()).arg(tip().y())));
    }

    // Ctrl + wheel zooms about the point under the cursor: that point stays
    // at its pixel while the model grows; the wheel alone does not zoom.
    void ctrlWheelZoomsAboutTheCursor()
    {
        TestApp t({dataFile("bent.con")});
        ContourPane* view = t.view();
        t.frame()->runCommand(Command::Deformed);
        t.picture();
        const QPoint at = pixelOf(view, 1.0, 0.5);
        const int span = pixelOf(view, 2.0, 0.5).x() - at.x();
        auto turn = [view, at](Qt::KeyboardModifiers modifiers) {
            QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
                              modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->viewport(), &wheel);
            return view;
        };
        turn(Qt::NoModifier);
        t.picture();
        QCOMPARE(pixelOf(view, 2.0, 0.5).x() - pixelOf(view, 1.0, 0.5).x(), span);
        turn(Qt::ControlModifier);
        t.picture();
        const QPoint still = pixelOf(view, 1.0, 0.5);
        QVERIFY2((still - at).manhattanLength() <= 2, qPrintable(QString("%1,%2").arg(still.x()).arg(still.y())));
        QVERIFY(pixelOf(view, 2.0, 0.5).x() - still.x() > span * 1.15);
        QVERIFY(t.frame()->runCommand(Command::ResetZoom));
        t.picture();
        QCOMPARE(pixelOf(view, 2.0, 0.5).x() - pixelOf(view, 1.0, 0.5).x(), span);
    }

    // Edit > Copy puts the plot with its legend on the clipboard, and under
    // them the caption line of the printed page; File > Export Picture writes
    // the same picture; neither without a plot.
    void copyAndExportThePicture()
    {
        TestApp t({dataFile("bent.con")});
        t.picture();
        QVERIFY(t.state(Command::Copy).enabled);
        QVERIFY(t.state(Command::ExportPicture).enabled);
        QApplication::clipboard()->clear();
        QVERIFY(t.frame()->runCommand(Command::Copy));
        const QImage copied = QApplication::clipboard()->image();
        QVERIFY(!copied.isNull());
        QCOMPARE(copied.size(), t.child()->splitter()->size());
        // Bands in the plot and the legend's boxes at its left.
        QVERIFY(countColour(copied, band(0)) > 100 && countColour(copied, band(9)) > 100);
        QVERIFY(countColour(copied.copy(0, 0, 60, copied.height()), band(9)) > 50);
        // The caption strip, pixel for pixel that of a page of the same size.
        QImage page(copied.size(), QImage::Format_RGB32);
        page.setDotsPerMeterX(3780); // 96 pixels per inch, as pictures are drawn
        page.setDotsPerMeterY(3780);
        QVERIFY(t.view()->paintPage(page));
        const QRect strip(0, copied.height() - 28, copied.width(), 28);
        const QImage caption = copied.copy(strip).convertToFormat(QImage::Format_RGB32);
        QVERIFY(countColour(caption, kBlack) > 100);
        QCOMPARE(countColour(caption, band(0)) + countColour(caption, band(9)), 0);
        QCOMPARE(caption, page.copy(strip));

        const QString png = t.tempPath("plot.png");
        QString error;
        QVERIFY2(t.frame()->exportPicture(png, &error), qPrintable(error));
        QCOMPARE(QImage(png).convertToFormat(QImage::Format_RGB32), copied.convertToFormat(QImage::Format_RGB32));
        QVERIFY(!t.frame()->exportPicture(t.tempPath("plot.jpg"), &error));
        QVERIFY(error.contains(".png, .svg or .pdf"));
        QVERIFY(!QFile::exists(t.tempPath("plot.jpg")));

        t.frame()->runCommand(Command::New);
        QVERIFY(!t.state(Command::Copy).enabled);
        QVERIFY(!t.state(Command::ExportPicture).enabled);
    }

    // Copy and Export Picture show the window's view: zoomed in about the
    // strip's left end, the plot at the right of the legend has only the
    // low bands.
    void copyAndExportShowTheWindowsView()
    {
        TestApp t({dataFile("bent.con")});
        t.frame()->runCommand(Command::Deformed);
        t.picture();
        zoomToTheLeftEnd(t.view());
        QApplication::clipboard()->clear();
        QVERIFY(t.frame()->runCommand(Command::Copy));
        const QImage copied = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        const QList<QRect> blocks = bandBlocks(copied);
        QCOMPARE(blocks.size(), 2);
        QVERIFY(countColour(copied.copy(blocks[0]), band(9)) > 0);
        const QImage plot = copied.copy(blocks[1]);
        QVERIFY(countColour(plot, band(0)) > 1000);
        QCOMPARE(countColour(plot, band(5)), 0);
        QCOMPARE(countColour(plot, band(9)), 0);

        const QString png = t.tempPath("zoomed.png");
        QString error;
        QVERIFY2(t.frame()->exportPicture(png, &error), qPrintable(error));
        QCOMPARE(QImage(png).convertToFormat(QImage::Format_RGB32), copied);
    }

    // The page is the view's rectangle only while it prints.
    void windowPictureSurvivesPrinting()
    {
        TestApp t({dataFile("bent.con")});
        const QImage before = t.picture();
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(t.tempPath("page.pdf"));
        t.view()->printPage(printer);
        t.view()->invalidate();
        QCOMPARE(t.picture(), before);
    }
};

APP_TEST_CLASS(ContourPaneTest);
#include "ContourPaneTest.moc"
