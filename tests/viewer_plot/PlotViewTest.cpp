/*
 * Drives a PlotView through synthesized mouse events on a shown window and checks the world
 * window, zoom, scroll bars, status text, rubber band, cursors, picture and printed page. Every
 * test builds its own view with shownView, which makes the drawing area exactly the requested size
 * so the pixel counts in the checks hold. The press, moveTo and release helpers convert
 * drawing-area points to top-level window coordinates, because the events go to the window handle.
 * ModelView draws a fixed red model under a black grid. It keeps the latest status text and the
 * world window of the last printed page for the tests to read back.
 */
#include "PlotViewTest.h"

#include "MouseModes.h"
#include "PlotCanvas.h"
#include "PlotView.h"

#include <QBitmap>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Opaque red in ARGB. Pictures are compared to it pixel for pixel, so the model must be filled
// with exactly this value.
constexpr QRgb red = 0xFFFF0000;

// A view of a model 10 x 5 world units centred on the origin, drawn as a
// red rectangle under a grid of black lines that reaches far beyond it (so
// every part of the window has something to get wrong); it records the
// status texts and what it drew on paper.
class ModelView : public PlotView {
public:
    ModelView()
    {
        // Each status message replaces the one before, so a test must read status right after the
        // action it checks.
        setStatusSink([this](const QString& text) { status = text; });
    }

    void drawPlot(QPainter& painter, bool onScreen) override
    {
        // The canvas takes the device's vertical logical dpi, so the same drawing code serves both
        // the screen and the printer.
        PlotCanvas canvas(painter, view(), painter.device()->logicalDpiY());
        canvas.setFillColour(red);
        const double xs[] = {-5, 5, 5, -5};
        const double ys[] = {-2.5, -2.5, 2.5, 2.5};
        canvas.fillPolygon(4, xs, ys);
        // k runs from -19.5 to 19.5, giving 40 lines each way. Every line spans -20..20, well past
        // the model and any window the tests reach.
        for (double k = -19.5; k < 20; k += 1.0) {
            canvas.moveTo(WorldPoint{k, -20});
            canvas.lineTo(WorldPoint{k, 20});
            canvas.moveTo(WorldPoint{-20, k});
            canvas.lineTo(WorldPoint{20, k});
        }
        // Only off-screen drawing counts as a printed page. The window recorded here is the one in
        // force while the page was drawn.
        if (!onScreen) {
            ++printedPages;
            pageLowerLeft = view().lowerLeft();
            pageUpperRight = view().upperRight();
        }
    }

    QString status;
    int printedPages = 0;
    WorldPoint pageLowerLeft;
    WorldPoint pageUpperRight;
};

// A world window: (x1, y1) is the lower-left corner and (x2, y2) the upper-right, as windowOf
// fills them.
struct Window {
    double x1, y1, x2, y2;
    double width() const { return x2 - x1; }
    double centreX() const { return (x1 + x2) / 2; }
    double centreY() const { return (y1 + y2) / 2; }
};

Window windowOf(PlotView& view)
{
    const WorldPoint ll = view.view().lowerLeft(), ur = view.view().upperRight();
    return Window{ll.x, ll.y, ur.x, ur.y};
}

double zoomOf(PlotView& view)
{
    return view.view().zoom();
}

// A shown view whose drawing area is exactly width x height pixels.
std::unique_ptr<ModelView> shownView(int width = 384, int height = 288)
{
    auto view = std::make_unique<ModelView>();
    // The centre and model extents are set before initialUpdate and before the widget is shown.
    view->view().setCenter(WorldPoint{0, 0});
    view->view().setModelExtents(0, 0, 10, 5);
    view->initialUpdate();
    // The first size only guesses at the frame. The exact size is set once the window is exposed.
    view->resize(width + 40, height + 40);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    // The frame and scroll bars take the difference between widget and viewport. Adding it back
    // leaves a viewport of exactly width x height.
    const QSize extra = view->size() - view->viewport()->size();
    view->resize(QSize(width, height) + extra);
    // Delivers the resize so the view updates its device rectangle before the test measures
    // anything.
    QCoreApplication::processEvents();
    return view;
}

QPoint inWindow(PlotView& view, QPoint client)
{
    // Client points are relative to the viewport. The events are sent to the top-level window, so
    // points are mapped into its coordinates.
    return view.viewport()->mapTo(view.window(), client);
}

void press(PlotView& view, QPoint client)
{
    QTest::mousePress(view.window()->windowHandle(), Qt::LeftButton, {}, inWindow(view, client));
}

void moveTo(PlotView& view, QPoint client)
{
    QTest::mouseMove(view.window()->windowHandle(), inWindow(view, client));
}

void release(PlotView& view, QPoint client)
{
    QTest::mouseRelease(view.window()->windowHandle(), Qt::LeftButton, {}, inWindow(view, client));
}

WorldPoint worldOfPixel(PlotView& view, QPoint client)
{
    return view.worldAt(client);
}

// Leftmost column of the red model in a picture row, or -1.
int leftEdgeOfModel(const QImage& picture, int row)
{
    // Returns the first pixel that is exactly red. Grid lines drawn over the model are skipped
    // because they are not red.
    for (int x = 0; x < picture.width(); ++x)
        if (picture.pixel(x, row) == red)
            return x;
    return -1;
}

} // namespace

void PlotViewTest::moveWithoutModeShowsPosition()
{
    auto view = shownView();
    QVERIFY(view);
    moveTo(*view, QPoint(10, 0));
    QVERIFY2(view->status.startsWith("Pixel (10,0)  Logical(10,0)  World("), qPrintable(view->status));
    moveTo(*view, QPoint(30, 50));
    // These figures follow from 96 dpi: 30 * 100 / 96 = 31.25 gives 31, and 50 * 100 / 96 = 52.08
    // gives -52 once y is negated.
    QVERIFY2(view->status.startsWith("Pixel (30,50)  Logical(31,-52)  World("), qPrintable(view->status));

    // The middle of the drawing area shows the model's centre.
    moveTo(*view, QPoint(192, 144));
    // Captures the two world coordinates at the end of the status text, allowing signs, decimals
    // and exponents.
    const QRegularExpression world(R"(World\(([-0-9.e+]+),([-0-9.e+]+)\)$)");
    const QRegularExpressionMatch m = world.match(view->status);
    QVERIFY2(m.hasMatch(), qPrintable(view->status));
    // (192, 144) is the middle of the 384 x 288 area, so the world position there must be within
    // one pixel's worth of the origin.
    const double pixelWorld = windowOf(*view).width() / 384;
    QVERIFY(std::fabs(m.captured(1).toDouble()) <= pixelWorld);
    QVERIFY(std::fabs(m.captured(2).toDouble()) <= pixelWorld);
}

void PlotViewTest::magnifyDragZoomsToTwiceTheDragWidth_data()
{
    QTest::addColumn<int>("zoomIns");
    QTest::addColumn<QPoint>("anchor");
    QTest::newRow("zoomed in, pressed at the middle") << 5 << QPoint(192, 144);
    QTest::newRow("full view, pressed off the middle") << 0 << QPoint(96, 60);
}

void PlotViewTest::magnifyDragZoomsToTwiceTheDragWidth()
{
    QFETCH(int, zoomIns);
    QFETCH(QPoint, anchor);
    auto view = shownView();
    QVERIFY(view);
    for (int i = 0; i < zoomIns; ++i)
        view->zoomIn();
    view->toggleMagnify();
    QVERIFY(view->magnifying());
    const Window before = windowOf(*view);
    const double zoomBefore = zoomOf(*view);
    // Read before the drag, because the new window is expected to centre on this world point.
    const WorldPoint pressed = worldOfPixel(*view, anchor);

    // 38 pixels right on the 384-pixel-wide area.
    press(*view, anchor);
    // The status prefix changes at each phase of the drag: button down, tracking, button up.
    QVERIFY(view->status.startsWith("Down at Pixel"));
    moveTo(*view, anchor + QPoint(20, 5));
    QVERIFY(view->status.startsWith("Tracking at Pixel"));
    release(*view, anchor + QPoint(38, 5));
    QVERIFY(view->status.startsWith("Up at Pixel"));
    QVERIFY(!view->rubberBand());

    const Window after = windowOf(*view);
    // The 38-pixel horizontal reach, taken on both sides of the anchor, becomes the new width: 76
    // / 384 = 0.198 of the old width. The 5 pixels of vertical movement do not count here.
    QVERIFY(std::fabs(after.width() / before.width() - 2 * 38 / 384.0) < 1e-9);
    QVERIFY(std::fabs(after.centreX() - pressed.x) < 1e-9);
    QVERIFY(std::fabs(after.centreY() - pressed.y) < 1e-9);
    // The zoom ratio is checked only for the zoomed-in row. The window ratio above is checked for
    // both rows.
    if (zoomIns > 0)
        QVERIFY(std::fabs(zoomOf(*view) / zoomBefore - 2 * 38 / 384.0) < 1e-9);
}

void PlotViewTest::magnifyClickChangesNothing()
{
    auto view = shownView();
    QVERIFY(view);
    view->toggleMagnify();
    const Window before = windowOf(*view);
    press(*view, QPoint(100, 100));
    // A release 4 pixels from the press counts as a click and must leave the window exactly as it
    // was.
    release(*view, QPoint(104, 96));   // 4 pixels each way
    const Window after = windowOf(*view);
    QCOMPARE(after.x1, before.x1);
    QCOMPARE(after.y1, before.y1);
    QCOMPARE(after.x2, before.x2);
    QCOMPARE(after.y2, before.y2);
}

void PlotViewTest::mostlyVerticalMagnifyDragUsesBandWidth()
{
    auto view = shownView();
    QVERIFY(view);
    view->toggleMagnify();
    const Window before = windowOf(*view);
    // Aspect of the world window, width over height. It turns a vertical drag into a band width.
    const double aspect = before.width() / (before.y2 - before.y1);
    // Straight down by 48 pixels: the band is 48 * aspect pixels wide on
    // each side of the anchor, and that width fills the view.
    press(*view, QPoint(192, 100));
    release(*view, QPoint(192, 148));
    // With no horizontal movement the band width comes from the height: 2 * 48 * aspect pixels.
    // For an aspect of 4/3 that is 128 / 384, a third of the old width.
    const double expected = 2 * 48 * aspect / 384;
    const Window after = windowOf(*view);
    QVERIFY2(std::fabs(after.width() / before.width() - expected) < 1e-9,
             qPrintable(QString::number(after.width() / before.width())));
    // The horizontal drag distance is zero here, yet the zoom must come out finite and positive.
    QVERIFY(std::isfinite(zoomOf(*view)) && zoomOf(*view) > 0);
}

// The band is drawn over the picture, never into it: the picture stays as
// it is during the drag, the window shows the band's outline, and nothing
// of it is left once the button is up.
void PlotViewTest::rubberBandIsAnOverlay()
{
    auto view = shownView();
    QVERIFY(view);
    view->toggleMagnify();
    // A deep copy, so this reference picture cannot change while the drag goes on.
    const QImage before = view->picture().copy();
    press(*view, QPoint(150, 120));
    moveTo(*view, QPoint(200, 150));
    QCOMPARE(view->picture(), before);
    QVERIFY(view->rubberBand());
    const QRect band = view->rubberBand()->normalized();
    // The band grows symmetrically around the press point, so its centre stays at (150, 120).
    QCOMPARE(band.center(), QPoint(150, 120));
    // grab shows what is on screen, including the overlay. Only the band's top row is compared,
    // and more than a third of its pixels must differ, since some band pixels may match what lies
    // under them.
    const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int changed = 0;
    for (int x = band.left(); x <= band.right(); ++x)
        changed += shown.pixel(x, band.top()) != before.pixel(x, band.top());
    QVERIFY2(changed > band.width() / 3, qPrintable(QString::number(changed)));
    // A 1-pixel move counts as a click, so the window stays as it was.
    release(*view, QPoint(150, 121));   // a click: the view stays
    QVERIFY(!view->rubberBand());
    // Once the band is gone, the screen matches the picture from before the drag pixel for pixel.
    QCOMPARE(view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32), before);
}

void PlotViewTest::buttonUpWithoutDownIsIgnored()
{
    auto view = shownView();
    QVERIFY(view);
    view->toggleMagnify();
    const Window before = windowOf(*view);
    view->status.clear();
    // A release with no press before it must not produce the button-up status.
    release(*view, QPoint(200, 200));
    QVERIFY2(!view->status.startsWith("Up at"), qPrintable(view->status));

    // A drag whose capture is lost (the view is hidden) does not finish.
    press(*view, QPoint(100, 100));
    QVERIFY(view->rubberBand());
    // Hiding the view ends the capture and removes the band straight away.
    view->hide();
    QVERIFY(!view->rubberBand());
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // A release after the view reappears belongs to no drag, so the window width stays the same.
    release(*view, QPoint(200, 200));
    QCOMPARE(windowOf(*view).width(), before.width());
}

void PlotViewTest::choosingModeTwiceLeavesNoMode()
{
    auto view = shownView();
    QVERIFY(view);
    // Counts mode changes. The total is checked at the end.
    QSignalSpy changes(view.get(), &PlotView::modeChanged);
    QWidget& area = *view->viewport();

    view->togglePan();
    QVERIFY(view->panning());
    // While a mode is active the viewport has its own cursor set. With no mode the attribute is
    // cleared and the arrow shows.
    QVERIFY(area.testAttribute(Qt::WA_SetCursor));
    QCOMPARE(area.cursor().shape(), Qt::BitmapCursor);
    view->togglePan();
    QVERIFY(!view->panning());
    QCOMPARE(view->mode(), static_cast<MouseMode*>(nullptr));
    QVERIFY(!area.testAttribute(Qt::WA_SetCursor));
    QCOMPARE(area.cursor().shape(), Qt::ArrowCursor);

    // Pan, then magnify: magnify takes over and the arrow returns after it.
    view->togglePan();
    view->toggleMagnify();
    QVERIFY(!view->panning());
    QVERIFY(view->magnifying());
    QCOMPARE(area.cursor().shape(), Qt::CrossCursor);
    view->toggleMagnify();
    QVERIFY(!view->magnifying());
    QVERIFY(!area.testAttribute(Qt::WA_SetCursor));
    // Five changes: pan on, pan off, pan on, magnify replacing pan in a single change, then
    // magnify off.
    QCOMPARE(changes.count(), 5);
}

void PlotViewTest::panCursorIsFourHeadedArrowOfOwnMaking()
{
    ModelView view;
    // The cursor is read from a PanMode built on a view that is never shown.
    const QCursor cursor = PanMode(view).cursor();
    QCOMPARE(cursor.hotSpot(), QPoint(16, 15));
    const QImage arrow = cursor.bitmap().toImage().convertToFormat(QImage::Format_Mono);
    QCOMPARE(arrow.size(), QSize(32, 32));
    // Black at the hot spot and along all four arms, clear in the corners.
    const QImage mask = cursor.mask().toImage().convertToFormat(QImage::Format_Mono);
    // The hot spot and points 11 pixels out along each arm must differ from pixel (0, 0), which
    // serves as the background. This avoids assuming which bit value means black.
    for (const QPoint p : {QPoint(16, 15), QPoint(16, 4), QPoint(16, 26), QPoint(5, 15), QPoint(27, 15)}) {
        QVERIFY2(arrow.pixelIndex(p) != arrow.pixelIndex(0, 0), qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
        QVERIFY(mask.pixelIndex(p) != mask.pixelIndex(0, 0));
    }
    // Near the corner the mask matches the background, so that area of the cursor is transparent.
    QCOMPARE(mask.pixelIndex(2, 2), mask.pixelIndex(0, 0));
}

void PlotViewTest::panDragMovesPictureWithMouse()
{
    auto view = shownView();
    QVERIFY(view);
    view->togglePan();
    const int row = 144;
    // Row 144 is the middle of the area, where the model is expected. A positive edge means some
    // of the area lies to its left.
    const int edgeBefore = leftEdgeOfModel(view->picture(), row);
    QVERIFY(edgeBefore > 0);

    // 45 and 17 pixels: no multiple of the grid's 32-pixel spacing, so an
    // uncovered strip left undrawn would show lines in the wrong places.
    press(*view, QPoint(150, 100));
    moveTo(*view, QPoint(170, 104));
    moveTo(*view, QPoint(195, 117));
    QVERIFY(view->status.startsWith("Tracking at Pixel (195,117)"));
    const QImage duringDrag = view->picture().copy();
    const int edgeDuring = leftEdgeOfModel(duringDrag, row);
    // The press at (150, 100) and the last move at (195, 117) are 45 pixels apart horizontally, so
    // the model's edge must move about 45 pixels.
    QVERIFY2(std::abs(edgeDuring - (edgeBefore + 45)) <= 1, qPrintable(QString::number(edgeDuring)));

    release(*view, QPoint(195, 117));
    const QImage redrawn = view->picture();
    // During the drag the picture moves by whole pixels and the model with
    // the mouse, so they may disagree by one pixel of rounding until the
    // full redraw at button-up; by no more than that.
    int misplaced = 0;
    // Each interior pixel of the picture during the drag must appear within one pixel of the same
    // place after the redraw. The border rows and columns are skipped so the 3 x 3 neighbourhood
    // always exists.
    for (int y = 1; y + 1 < redrawn.height(); ++y)
        for (int x = 1; x + 1 < redrawn.width(); ++x) {
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = redrawn.pixel(x + dx, y + dy) == duringDrag.pixel(x, y);
            misplaced += found ? 0 : 1;
        }
    QCOMPARE(misplaced, 0);
}

void PlotViewTest::scrollBarsFollowZoomAndReset()
{
    auto view = shownView();
    QVERIFY(view);
    QScrollBar* h = view->horizontalScrollBar();
    QScrollBar* v = view->verticalScrollBar();
    auto checkFullView = [&] {
        // At full view both scroll bars sit at 0, and each page step equals the area's size in
        // pixels.
        QCOMPARE(h->value(), 0);
        QCOMPARE(v->value(), 0);
        QCOMPARE(h->pageStep(), 384);
        QCOMPARE(v->pageStep(), 288);
    };
    checkFullView();

    for (int i = 0; i < 10; ++i)
        view->zoomIn();
    // Each zoomIn scales the zoom by 1 / 1.1. Ten of them give 0.3855, so the page steps are
    // int(148.04) = 148 and int(111.03) = 111.
    const double fraction = std::pow(1.1, -10);
    QCOMPARE(zoomOf(*view), fraction);
    QCOMPARE(h->pageStep(), static_cast<int>(fraction * 384));
    QCOMPARE(v->pageStep(), static_cast<int>(fraction * 288));
    // The zoomed window stays centred: (384 - 148) / 2 = 118, give or take a pixel of rounding.
    QVERIFY(std::abs(h->value() - (384 - h->pageStep()) / 2) <= 1);
    QVERIFY(std::abs(v->value() - (288 - v->pageStep()) / 2) <= 1);
    // The full window is 12 world units wide, the 10-unit model plus a margin of one unit on each
    // side.
    QVERIFY(std::fabs(windowOf(*view).width() / 12.0 - fraction) < 1e-9);

    view->togglePan();
    press(*view, QPoint(100, 100));
    moveTo(*view, QPoint(300, 250));
    release(*view, QPoint(300, 250));
    // resetZoom after a pan must restore both the full extent and the centre.
    view->resetZoom();
    checkFullView();
    const Window reset = windowOf(*view);
    // The 10-unit model plus a tenth on each side gives -6..6.
    QVERIFY(std::fabs(reset.x1 + 6) < 1e-9 && std::fabs(reset.x2 - 6) < 1e-9);   // margin of a tenth
    QVERIFY(std::fabs(reset.centreY()) < 1e-9);
}

void PlotViewTest::scrollingToEndShowsEdgeOfExtent()
{
    auto view = shownView();
    QVERIFY(view);
    for (int i = 0; i < 10; ++i)
        view->zoomIn();
    double fullWidth = 0;
    double fullHeight = 0;
    // fullExtent writes the width and height of the full view into its two out-parameters.
    view->view().fullExtent(fullWidth, fullHeight);
    // World units per scroll-bar unit, since the scroll range spans the full view's 384 pixels.
    const double pixelWorld = fullWidth / 384;

    const double centreBefore = windowOf(*view).centreX();
    view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // One single step is expected to be a tenth of a page step. The tolerance of two pixels covers
    // integer rounding.
    const int step = view->horizontalScrollBar()->pageStep() / 10;
    QVERIFY(std::fabs(windowOf(*view).centreX() - centreBefore - step * pixelWorld) <= 2 * pixelWorld);

    view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(view->horizontalScrollBar()->value(), view->horizontalScrollBar()->maximum());
    // At the maximum, the window's right edge meets the right edge of the full extent, which is
    // centred on the origin.
    QVERIFY(std::fabs(windowOf(*view).x2 - fullWidth / 2) <= 2 * pixelWorld);

    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    // Scrolling the vertical bar to its maximum moves the world window down, so its bottom meets
    // -fullHeight / 2.
    QVERIFY(std::fabs(windowOf(*view).y1 + fullHeight / 2) <= 2 * pixelWorld);
    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(view->verticalScrollBar()->value(), 0);
    QVERIFY(std::fabs(windowOf(*view).y2 - fullHeight / 2) <= 2 * pixelWorld);
}

void PlotViewTest::resizeShowsSizeAndUpdatesScrollBars()
{
    auto view = shownView();
    QVERIFY(view);
    view->zoomIn();
    const QSize extra = view->size() - view->viewport()->size();
    view->resize(QSize(300, 200) + extra);
    QCoreApplication::processEvents();
    // The status reports the new drawing-area size.
    QCOMPARE(view->status, QStringLiteral("Size 300x200"));
    // The zoom of 1 / 1.1 from the single zoomIn carries over: int(300 / 1.1) = 272 and int(200 /
    // 1.1) = 181.
    QCOMPARE(view->horizontalScrollBar()->pageStep(), static_cast<int>(300 / 1.1));
    QCOMPARE(view->verticalScrollBar()->pageStep(), static_cast<int>(200 / 1.1));
    QCOMPARE(view->view().deviceRect(), QRectF(0, 0, 300, 200));
}

void PlotViewTest::zeroSizedViewStaysUsable()
{
    auto view = shownView();
    QVERIFY(view);
    const QSize extra = view->size() - view->viewport()->size();
    view->resize(extra);
    QCoreApplication::processEvents();
    // Up to one pixel is allowed to remain on either axis.
    QVERIFY(view->viewport()->width() <= 1 || view->viewport()->height() <= 1);
    // None of these calls may leave the window non-finite or empty while the area has no size.
    view->zoomIn();
    view->zoomOut();
    view->resetZoom();
    view->picture();
    const Window w = windowOf(*view);
    QVERIFY(std::isfinite(w.x1) && std::isfinite(w.x2) && std::isfinite(w.y1) && std::isfinite(w.y2));
    QVERIFY(w.x2 > w.x1 && w.y2 > w.y1);

    view->resize(QSize(200, 100) + extra);
    QCoreApplication::processEvents();
    // After growing back, the middle of the 200 x 100 area must show the red model again.
    QCOMPARE(view->picture().pixel(100, 50), red);
}

void PlotViewTest::printsOnePageToPdf()
{
    auto view = shownView();
    QVERIFY(view);
    // Recorded so the test can confirm that printing does not leave the window using the page's
    // rectangle.
    const int pageBefore = view->horizontalScrollBar()->pageStep();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("view.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    view->printPage(printer);

    // Printing must draw exactly one page off-screen.
    QCOMPARE(view->printedPages, 1);
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.size() > 0);
    // The file must begin with the PDF header.
    QVERIFY(pdf.read(4) == "%PDF");
    // The page is the drawing area: the visible region has the page's shape.
    const double pageAspect = static_cast<double>(printer.width()) / printer.height();
    const double printedAspect = (view->pageUpperRight.x - view->pageLowerLeft.x) /
                                 (view->pageUpperRight.y - view->pageLowerLeft.y);
    // The printed world window must match the page's shape within one percent.
    QVERIFY2(std::fabs(printedAspect / pageAspect - 1) < 0.01, qPrintable(QString::number(printedAspect)));
    // The window gets its own rectangle back.
    view->updateScrollBars();
    QCOMPARE(view->horizontalScrollBar()->pageStep(), pageBefore);
    QCOMPARE(view->view().deviceRect(), QRectF(0, 0, 384, 288));
}
