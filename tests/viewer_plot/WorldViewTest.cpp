/*
 * Checks WorldView, which maps a world window onto a device rectangle of real-valued pixels, with
 * world y up and device y down. Views built with false get a window directly; views built with
 * true get model extents, then zoom and pan. The window is read back through lowerLeft and
 * upperRight and compared with a relative tolerance. The cases mirror the plotter transform tests
 * with a QRectF in place of a logical viewport, and add a point-wise inverse and the holding of
 * huge device coordinates.
 */
#include "WorldViewTest.h"

#include "WorldView.h"

#include <QtTest>

#include <cmath>

namespace {

// Window corners: (x1, y1) from lowerLeft, (x2, y2) from upperRight.
struct Window {
    double x1, y1, x2, y2;
};

Window windowOf(const WorldView& v)
{
    return Window{v.lowerLeft().x, v.lowerLeft().y, v.upperRight().x, v.upperRight().y};
}

// The tolerance is scaled by 1 plus both magnitudes: for values near 100 it allows about 2e-7.
bool near(double a, double b, double tolerance = 1e-9)
{
    return std::fabs(a - b) <= tolerance * (1.0 + std::fabs(a) + std::fabs(b));
}

// A failing QVERIFY2 returns from this helper only, so the calling test goes on.
void compareWindows(const Window& actual, const Window& expected)
{
    QVERIFY2(near(actual.x1, expected.x1) && near(actual.y1, expected.y1) && near(actual.x2, expected.x2) &&
                 near(actual.y2, expected.y2),
             qPrintable(QString("window (%1,%2)-(%3,%4), expected (%5,%6)-(%7,%8)")
                            .arg(actual.x1).arg(actual.y1).arg(actual.x2).arg(actual.y2)
                            .arg(expected.x1).arg(expected.y1).arg(expected.x2).arg(expected.y2)));
}

} // namespace

// World y up, device y down: the window's lower-left corner on the
// rectangle's bottom-left, its upper-right on the top-right; the transform
// and the point-wise map agree.
void WorldViewTest::fixedViewMapsWindowOntoDeviceRect()
{
    WorldView v(false);
    // A window 6 by 2 on a 300 by 100 rectangle gives 50 pixels per world unit on each axis.
    // Lower-left (-2, 1) goes to the bottom-left, (10, 20 + 100).
    v.setDeviceRect(QRectF(10, 20, 300, 100));
    v.setWindow(WorldPoint{-2, 1}, WorldPoint{4, 3});
    QCOMPARE(v.deviceAt(WorldPoint{-2, 1}), QPointF(10, 120));
    QCOMPARE(v.deviceAt(WorldPoint{4, 3}), QPointF(310, 20));
    // (1, 2) mapped through the QTransform must equal deviceAt's result.
    QCOMPARE(v.transform().map(QPointF(1, 2)), v.deviceAt(WorldPoint{1, 2}));
    QCOMPARE(v.pixelsPerUnitX(), 50.0);
    QCOMPARE(v.pixelsPerUnitY(), 50.0);
}

void WorldViewTest::deviceAndWorldInvertEachOther()
{
    WorldView v(true);
    v.setDeviceRect(QRectF(0, 0, 384, 288));
    v.setModelExtents(3, -1, 10, 5);
    v.zoomBy(0.37);
    v.panBy(1.25, -0.5);
    // Device points need not be whole pixels: (383.5, 0.5) must come back within the tolerance.
    for (const QPointF& d : {QPointF(0, 0), QPointF(383.5, 0.5), QPointF(17, 250)}) {
        const QPointF back = v.deviceAt(v.worldAt(d));
        QVERIFY(near(back.x(), d.x()) && near(back.y(), d.y()));
    }
}

void WorldViewTest::resetViewShowsModelWithMargin()
{
    WorldView v(true);
    v.setDeviceRect(QRectF(0, 0, 200, 200));
    v.setModelExtents(5, 5, 10, 4);
    // Right after setModelExtents, zoom() is 1 and the base size is 1.2 times the 10 by 4 model.
    QCOMPARE(v.zoom(), 1.0);
    QVERIFY(near(v.baseSize().x, 12) && near(v.baseSize().y, 4.8));
    // The narrower side is widened to the square rectangle's aspect: equal
    // scales on both axes.
    compareWindows(windowOf(v), Window{-1, -1, 11, 11});
    QVERIFY(near(v.pixelsPerUnitX(), v.pixelsPerUnitY()));

    // After zooming and panning, reset gives the same picture back.
    v.zoomBy(0.3);
    v.panBy(40, -7);
    v.resetView();
    compareWindows(windowOf(v), Window{-1, -1, 11, 11});
}

void WorldViewTest::zoomThereAndBackRestoresWindow_data()
{
    QTest::addColumn<double>("factor");
    QTest::newRow("in by half") << 0.5;
    QTest::newRow("out by 1.1") << 1.1;
    QTest::newRow("zoom-in command") << 1.0 / 1.1;
}

void WorldViewTest::zoomThereAndBackRestoresWindow()
{
    QFETCH(double, factor);
    WorldView v(true);
    // A 2 : 1 rectangle, 300 by 150.
    v.setDeviceRect(QRectF(0, 0, 300, 150));
    v.setModelExtents(5, 5, 10, 4);
    const Window before = windowOf(v);
    v.zoomBy(factor);
    const Window zoomed = windowOf(v);
    // zoomBy scales the window width by the factor.
    QVERIFY(near(zoomed.x2 - zoomed.x1, factor * (before.x2 - before.x1)));
    v.zoomBy(1.0 / factor);
    compareWindows(windowOf(v), before);
}

void WorldViewTest::panFarAwayGrowsExtentNotWindow()
{
    WorldView v(true);
    v.setDeviceRect(QRectF(0, 0, 200, 200));
    v.setModelExtents(5, 5, 10, 4);
    // panBy(-100, 0) moves the centre 100 units right, from 5 to 105. The window keeps its width
    // of 12 while the base size grows by k and the zoom falls to 1 / k.
    v.panBy(-100, 0);
    // Overshoot to the right 100 beyond a full extent of 12: k = 112 / 12.
    const double k = 112.0 / 12.0;
    compareWindows(windowOf(v), Window{99, -1, 111, 11});
    QVERIFY(near(v.baseSize().x, 12 * k) && near(v.baseSize().y, 4.8 * k));
    QVERIFY(near(v.zoom(), 1 / k));
}

// A window's view taken over by another view of the model (a page, a
// picture): same centre and zoom, fitted to the other rectangle; a panned
// view (whose base size grew) comes over whole. A state no view gives is
// refused.
void WorldViewTest::stateCarriesOverToAnotherRect()
{
    WorldView window(true);
    window.setDeviceRect(QRectF(0, 0, 200, 200));
    window.setModelExtents(5, 5, 10, 4);
    // After a quarter zoom and panBy(-100, 2), the centre lies at (105, 3).
    window.zoomBy(0.25);
    window.panBy(-100, 2);

    WorldView page(true);
    page.setDeviceRect(QRectF(0, 0, 300, 100)); // 3 : 1
    page.setModelExtents(5, 5, 10, 4);
    page.setState(window.state());
    // Visible 12 x 4.8 at a quarter, 3 x 1.2, widened to 3 : 1.
    compareWindows(windowOf(page), Window{105 - 1.8, 3 - 0.6, 105 + 1.8, 3 + 0.6});
    WorldView square(true);
    // The rectangle's offset of (50, 50) does not change the result, only its 200 by 200 size: the
    // window must match the source's exactly.
    square.setDeviceRect(QRectF(50, 50, 200, 200));
    square.setModelExtents(5, 5, 10, 4);
    square.setState(window.state());
    compareWindows(windowOf(square), windowOf(window));

    // Zero zoom, a negative component, a NaN and an infinity: setState must refuse each, leaving
    // the window equal to the source's.
    for (const WorldView::State& refused :
         {WorldView::State{WorldPoint{0, 0}, WorldPoint{1, 1}, 0.0},
          WorldView::State{WorldPoint{0, 0}, WorldPoint{-1, 1}, 1.0},
          WorldView::State{WorldPoint{NAN, 0}, WorldPoint{1, 1}, 1.0},
          WorldView::State{WorldPoint{0, 0}, WorldPoint{1, INFINITY}, 1.0}}) {
        square.setState(refused);
        compareWindows(windowOf(square), windowOf(window));
    }
}

void WorldViewTest::fullExtentAndScrollFraction()
{
    WorldView v(true);
    v.setDeviceRect(QRectF(0, 0, 300, 100)); // 3 : 1
    v.setModelExtents(0, 0, 10, 10);
    double w = 0, h = 0;
    v.fullExtent(w, h);
    // A 10 by 10 model gives a base of 12 by 12, widened to 3 : 1 as 36 by 12.
    QVERIFY(near(w, 36) && near(h, 12));
    double fx = -1, fy = -1;
    v.scrollFraction(fx, fy);
    QVERIFY(near(fx, 0) && near(fy, 0));

    v.zoomBy(0.5);
    v.scrollFraction(fx, fy);
    QVERIFY(near(fx, 0.25) && near(fy, 0.25)); // half the extent, centred
    v.panBy(-4.5, 0);                          // centre 4.5 to the right
    v.scrollFraction(fx, fy);
    // The left edge moves from 9 to 13.5 within 36: 13.5 / 36 = 0.375.
    QVERIFY(near(fx, 0.375) && near(fy, 0.25));
}

void WorldViewTest::degenerateInputsKeepWindowUsable_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("modelWidth");
    QTest::addColumn<double>("modelHeight");
    QTest::addColumn<double>("zoomFactor");
    QTest::newRow("empty model") << 300 << 200 << 0.0 << 0.0 << 1.0;
    QTest::newRow("model is a line") << 300 << 200 << 10.0 << 0.0 << 1.0;
    QTest::newRow("zero-width rectangle") << 0 << 200 << 10.0 << 4.0 << 1.0;
    QTest::newRow("zero-height rectangle") << 300 << 0 << 10.0 << 4.0 << 1.0;
    QTest::newRow("zero zoom factor") << 300 << 200 << 10.0 << 4.0 << 0.0;
    QTest::newRow("negative zoom factor") << 300 << 200 << 10.0 << 4.0 << -2.0;
    QTest::newRow("infinite zoom factor") << 300 << 200 << 10.0 << 4.0 << HUGE_VAL;
}

void WorldViewTest::degenerateInputsKeepWindowUsable()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(double, modelWidth);
    QFETCH(double, modelHeight);
    QFETCH(double, zoomFactor);
    WorldView v(true);
    // Width or height may be 0 here, giving a rectangle with no area.
    v.setDeviceRect(QRectF(0, 0, width, height));
    v.setModelExtents(1, 2, modelWidth, modelHeight);
    v.zoomBy(zoomFactor);
    v.panBy(3, 3);

    const Window w = windowOf(v);
    QVERIFY(std::isfinite(w.x1) && std::isfinite(w.x2) && std::isfinite(w.y1) && std::isfinite(w.y2));
    QVERIFY(w.x2 > w.x1);
    QVERIFY(w.y2 > w.y1);
    // zoom() must stay finite and positive even after a zoom factor that is 0, negative or
    // infinite.
    QVERIFY(std::isfinite(v.zoom()) && v.zoom() > 0);
    double fx = 0, fy = 0;
    v.scrollFraction(fx, fy);
    QVERIFY(std::isfinite(fx) && std::isfinite(fy));
    // (10, 10) must map to a finite world point even on a rectangle of zero width or height.
    const WorldPoint world = v.worldAt(QPointF(10, 10));
    QVERIFY(std::isfinite(world.x) && std::isfinite(world.y));
}

// A huge magnification puts points far off the device: they are held at the
// limit (NaN at 0), where the rasterizer still works.
void WorldViewTest::hugeCoordinatesAreHeld()
{
    WorldView v(false);
    v.setDeviceRect(QRectF(0, 0, 100, 100));
    v.setWindow(WorldPoint{0, 0}, WorldPoint{1, 1});
    // Window 0 ... 1 on 100 pixels. World y -1e30 lies far below, so device y, growing downward,
    // is held at +kDeviceLimit; x 1e30 is held there too.
    QCOMPARE(v.deviceAt(WorldPoint{1e30, -1e30}), QPointF(WorldView::kDeviceLimit, WorldView::kDeviceLimit));
    QCOMPARE(v.deviceAt(WorldPoint{-1e300, 1e300}), QPointF(-WorldView::kDeviceLimit, -WorldView::kDeviceLimit));
    // A NaN x goes to 0, while y 0.5 still maps to 50, halfway down.
    QCOMPARE(v.deviceAt(WorldPoint{NAN, 0.5}), QPointF(0, 50));
}
