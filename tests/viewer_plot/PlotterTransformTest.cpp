/*
 * Checks the world-to-logical transform of a CGraDCPlotter through its CGraWorldPlotter interface:
 * rounding and clamping of logical coordinates, the trip back to world coordinates, and how model
 * extents, zoom, pan and a carried-over view set the window. Each test builds a fresh plotter,
 * sets a viewport (lower-left corner first, y negative upward), then model extents or a window,
 * and reads the window back through GetWindow. The helpers compare corners with a relative
 * tolerance.
 */
#include "PlotterTransformTest.h"

#include "CGraDCPlotter.h"

#include <QtTest>

#include <cmath>

namespace {

// Window corners as GetWindow reports them: (x1, y1) lower-left, (x2, y2) upper-right.
struct Window {
    double x1, y1, x2, y2;
};

Window windowOf(const CGraWorldPlotter& p)
{
    WorldPoint ll;
    WorldPoint ur;
    p.GetWindow(ll, ur);
    return Window{ll.x, ll.y, ur.x, ur.y};
}

// The allowance grows with the magnitudes: near(1e6, 1e6 + 1e-4) holds (allowance about 2e-3),
// while near(0, 1e-8) fails (allowance about 1e-9).
bool near(double a, double b, double tolerance = 1e-9)
{
    return std::fabs(a - b) <= tolerance * (1.0 + std::fabs(a) + std::fabs(b));
}

// All four corners are checked and all eight values go into the message. A failing QVERIFY2
// returns from this helper only, so the calling test goes on to its next step.
void compareWindows(const Window& actual, const Window& expected)
{
    QVERIFY2(near(actual.x1, expected.x1) && near(actual.y1, expected.y1) && near(actual.x2, expected.x2) &&
                 near(actual.y2, expected.y2),
             qPrintable(QString("window (%1,%2)-(%3,%4), expected (%5,%6)-(%7,%8)")
                            .arg(actual.x1).arg(actual.y1).arg(actual.x2).arg(actual.y2)
                            .arg(expected.x1).arg(expected.y1).arg(expected.x2).arg(expected.y2)));
}

// A square logical viewport 200 units wide, y up as the views set it.
void squareViewport(CGraWorldPlotter& p)
{
    // Lower-left (0, -200), upper-right (200, 0): 200 by 200 logical units, so any window is
    // widened to a square.
    p.SetViewport(LogicalPoint{0, -200}, LogicalPoint{200, 0});
}

} // namespace

void PlotterTransformTest::freshPlotterMapsUnitSquareOntoViewport()
{
    // On a fresh plotter world (0, 0) lands on logical (0, 100) and (1, 1) on (100, 0), so world y
    // grows as logical y falls.
    const CGraDCPlotter p(0);
    LogicalPoint l;
    p.WorldToLogical(WorldPoint{0, 0}, l);
    QCOMPARE(l, (LogicalPoint{0, 100}));
    p.WorldToLogical(WorldPoint{1, 1}, l);
    QCOMPARE(l, (LogicalPoint{100, 0}));
}

void PlotterTransformTest::worldToLogicalRounding_data()
{
    QTest::addColumn<double>("scaled");
    QTest::addColumn<int>("logical");
    // s * w + o + 0.5, truncated toward zero.
    QTest::newRow("2.7") << 2.7 << 3;
    QTest::newRow("2.5") << 2.5 << 3;
    QTest::newRow("2.3") << 2.3 << 2;
    // -2.3 + 0.5 = -1.8 truncates to -1, while -2.5 + 0.5 = -2 stays -2, so for negative values
    // halves do not round away from zero.
    QTest::newRow("-2.3") << -2.3 << -1;
    QTest::newRow("-2.5") << -2.5 << -2;
    QTest::newRow("-2.7") << -2.7 << -2;
    // -0.7 + 0.5 = -0.2 truncates to 0, not -1.
    QTest::newRow("-0.7") << -0.7 << 0;
    // Beyond the limit a point is held at it; NaN has no place, so 0.
    const int limit = CGraWorldPlotter::kLogicalLimit;
    // (limit - 1.5) + 0.5 = limit - 1, one short of being held at the limit.
    QTest::newRow("just inside the limit") << limit - 1.5 << limit - 1;
    QTest::newRow("1e30") << 1e30 << limit;
    QTest::newRow("-1e30") << -1e30 << -limit;
    QTest::newRow("infinity") << HUGE_VAL << limit;
    QTest::newRow("-infinity") << -HUGE_VAL << -limit;
    QTest::newRow("NaN") << std::nan("") << 0;
}

void PlotterTransformTest::worldToLogicalRounding()
{
    QFETCH(double, scaled);
    QFETCH(int, logical);
    // Window 0 ... 100 on the default viewport: one world unit per logical
    // unit in x, so the scaled coordinate is the world coordinate.
    CGraDCPlotter p(0);
    p.SetWindow(WorldPoint{0, 0}, WorldPoint{100, 100});
    LogicalPoint l;
    p.WorldToLogical(WorldPoint{scaled, 0}, l);
    QCOMPARE(l.x, logical);
}

void PlotterTransformTest::logicalToWorldInvertsTheTransform()
{
    // Positive logical coordinates: there "+ 0.5, truncated" is a rounding,
    // so a logical point survives the trip through world coordinates.
    CGraDCPlotter p(0);
    // The viewport is 400 by 300 logical units and the window 8 by 6 world units: 50 logical units
    // per world unit on both axes. For example (123, 77) maps to world x = -2 + 113 / 50 = 0.26
    // and comes back to 123.
    p.SetViewport(LogicalPoint{10, 310}, LogicalPoint{410, 10});
    p.SetWindow(WorldPoint{-2, 3}, WorldPoint{6, 9});
    for (const LogicalPoint l : {LogicalPoint{10, 310}, LogicalPoint{410, 10}, LogicalPoint{123, 77}}) {
        WorldPoint w;
        p.LogicalToWorld(l, w);
        LogicalPoint back;
        p.WorldToLogical(w, back);
        QCOMPARE(back, l);
    }
    WorldPoint corner;
    p.LogicalToWorld(LogicalPoint{10, 310}, corner);
    QVERIFY(near(corner.x, -2) && near(corner.y, 3));   // lower-left on lower-left
}

void PlotterTransformTest::resetViewShowsModelWithMargin()
{
    CGraDCPlotter p(1);
    // The model is centred on (5, 5) and is 10 by 4. The base size is 1.2 times that, 12 by 4.8,
    // and the square viewport widens y to 12, giving -1 ... 11 on both axes.
    p.SetModelExtents(5, 5, 10, 4);
    double zx = 0;
    double zy = 0;
    p.GetZoom(zx, zy);
    QCOMPARE(zx, 1.0);
    QCOMPARE(zy, 1.0);
    QVERIFY(near(p.BaseSize().x, 12) && near(p.BaseSize().y, 4.8));
    // The narrower side is widened to the square viewport's aspect.
    compareWindows(windowOf(p), Window{-1, -1, 11, 11});

    // After zooming and panning, reset gives the same picture back.
    p.ZoomBy(0.3);
    p.PanBy(40, -7);
    p.ResetView();
    compareWindows(windowOf(p), Window{-1, -1, 11, 11});
}

void PlotterTransformTest::zoomThereAndBackRestoresWindow_data()
{
    QTest::addColumn<double>("factor");
    QTest::newRow("in by half") << 0.5;
    QTest::newRow("out by 1.1") << 1.1;
    QTest::newRow("zoom-in command") << 1.0 / 1.1;
}

void PlotterTransformTest::zoomThereAndBackRestoresWindow()
{
    QFETCH(double, factor);
    CGraDCPlotter p(1);
    // A 2 : 1 viewport, 300 by 150 logical units.
    p.SetViewport(LogicalPoint{0, -150}, LogicalPoint{300, 0});
    p.SetModelExtents(5, 5, 10, 4);
    const Window before = windowOf(p);
    p.ZoomBy(factor);
    const Window zoomed = windowOf(p);
    // ZoomBy scales the window width by the factor: 0.5 halves it and 1.1 widens it by a tenth.
    QVERIFY(near(zoomed.x2 - zoomed.x1, factor * (before.x2 - before.x1)));
    p.ZoomBy(1.0 / factor);
    // Zooming by 1 / factor must restore every corner within the tolerance, for factors below and
    // above 1 alike.
    compareWindows(windowOf(p), before);
}

void PlotterTransformTest::panFarAwayGrowsExtentNotWindow()
{
    CGraDCPlotter p(1);
    squareViewport(p);
    p.SetModelExtents(5, 5, 10, 4);
    // PanBy(-100, 0) moves the centre 100 world units to the right, from 5 to 105, so the window
    // becomes 99 ... 111 and keeps its width of 12.
    p.PanBy(-100, 0);
    // Overshoot to the right 100 beyond a full extent of 12: k = 112 / 12.
    const double k = 112.0 / 12.0;
    compareWindows(windowOf(p), Window{99, -1, 111, 11});
    // The base size grows by k on both axes and the zoom falls to 1 / k, so base times zoom still
    // gives the 12-unit window.
    QVERIFY(near(p.BaseSize().x, 12 * k) && near(p.BaseSize().y, 4.8 * k));
    double zx = 0;
    double zy = 0;
    p.GetZoom(zx, zy);
    QVERIFY(near(zx, 1 / k));
}

// A window's view taken over by another plotter of the model (a page, a
// picture): same centre and zoom, fitted to the other viewport; a panned
// view (whose base size grew) comes over whole. A view no plotter gives is
// refused.
void PlotterTransformTest::viewCarriesOverToAnotherViewport()
{
    CGraDCPlotter window(1);
    squareViewport(window);
    window.SetModelExtents(5, 5, 10, 4);
    // A quarter zoom, then PanBy(-100, 2): the centre goes from (5, 5) to (105, 3), as the page
    // window's centre below shows.
    window.ZoomBy(0.25);
    window.PanBy(-100, 2);

    CGraDCPlotter page(1);
    page.SetViewport(LogicalPoint{0, -100}, LogicalPoint{300, 0});   // 3 : 1
    page.SetModelExtents(5, 5, 10, 4);
    // GetView hands over the window's view, and SetView fits it to this 300 by 100 viewport.
    page.SetView(window.GetView());
    // Visible 12 x 4.8 at a quarter, 3 x 1.2, widened to 3 : 1.
    compareWindows(windowOf(page), Window{105 - 1.8, 3 - 0.6, 105 + 1.8, 3 + 0.6});
    CGraDCPlotter square(1);
    squareViewport(square);
    square.SetModelExtents(5, 5, 10, 4);
    square.SetView(window.GetView());
    // Same square shape as the source, so the window comes over exactly, including the base size
    // the pan grew.
    compareWindows(windowOf(square), windowOf(window));

    // The four views hold a zero zoom, a negative component, a NaN and an infinity. After each
    // SetView the window must stay as the last accepted view left it.
    for (const CGraWorldPlotter::View& refused :
         {CGraWorldPlotter::View{WorldPoint{0, 0}, WorldPoint{1, 1}, 0.0},
          CGraWorldPlotter::View{WorldPoint{0, 0}, WorldPoint{-1, 1}, 1.0},
          CGraWorldPlotter::View{WorldPoint{NAN, 0}, WorldPoint{1, 1}, 1.0},
          CGraWorldPlotter::View{WorldPoint{0, 0}, WorldPoint{1, INFINITY}, 1.0}}) {
        square.SetView(refused);
        compareWindows(windowOf(square), windowOf(window));
    }
}

void PlotterTransformTest::fullExtentAndScrollFraction()
{
    CGraDCPlotter p(1);
    p.SetViewport(LogicalPoint{0, -100}, LogicalPoint{300, 0});   // 3 : 1
    p.SetModelExtents(0, 0, 10, 10);
    double w = 0;
    double h = 0;
    p.GetFullExtent(w, h);
    // A 10 by 10 model gives a base of 12 by 12, widened to the 3 : 1 viewport as 36 by 12.
    QVERIFY(near(w, 36) && near(h, 12));
    double fx = -1;
    double fy = -1;
    p.GetScrollFraction(fx, fy);
    // Right after SetModelExtents the window is the full extent, so both fractions are 0.
    QVERIFY(near(fx, 0) && near(fy, 0));

    p.ZoomBy(0.5);
    p.GetScrollFraction(fx, fy);
    QVERIFY(near(fx, 0.25) && near(fy, 0.25));   // half the extent, centred
    p.PanBy(-4.5, 0);                             // centre 4.5 to the right
    p.GetScrollFraction(fx, fy);
    // The left edge moves from 9 to 13.5 within 36: 13.5 / 36 = 0.375. The y fraction is
    // untouched.
    QVERIFY(near(fx, 0.375) && near(fy, 0.25));
}

void PlotterTransformTest::drawAreaIsCurrentOnlyDuringPass()
{
    CGraDCPlotter p(0);
    p.SetViewport(LogicalPoint{0, -100}, LogicalPoint{200, 0});
    p.SetWindow(WorldPoint{0, 0}, WorldPoint{4, 2});
    WorldPoint ll;
    WorldPoint ur;
    // GetDrawArea returns false outside a pass and true, with the window's corners, between
    // BeginPlot and EndPlot.
    QCOMPARE(p.GetDrawArea(ll, ur), false);
    p.BeginPlot();
    QCOMPARE(p.GetDrawArea(ll, ur), true);
    QVERIFY(near(ll.x, 0) && near(ll.y, 0) && near(ur.x, 4) && near(ur.y, 2));
    p.EndPlot();
    QCOMPARE(p.GetDrawArea(ll, ur), false);
}

void PlotterTransformTest::degenerateInputsKeepWindowUsable_data()
{
    QTest::addColumn<int>("viewportWidth");
    QTest::addColumn<int>("viewportHeight");
    QTest::addColumn<double>("modelWidth");
    QTest::addColumn<double>("modelHeight");
    QTest::addColumn<double>("zoomFactor");
    // Each row breaks one input: an empty or flat model, a viewport with no width or no height, or
    // a zoom factor that is zero, negative or infinite.
    QTest::newRow("empty model") << 300 << 200 << 0.0 << 0.0 << 1.0;
    QTest::newRow("model is a line") << 300 << 200 << 10.0 << 0.0 << 1.0;
    QTest::newRow("zero-width viewport") << 0 << 200 << 10.0 << 4.0 << 1.0;
    QTest::newRow("zero-height viewport") << 300 << 0 << 10.0 << 4.0 << 1.0;
    QTest::newRow("zero zoom factor") << 300 << 200 << 10.0 << 4.0 << 0.0;
    QTest::newRow("negative zoom factor") << 300 << 200 << 10.0 << 4.0 << -2.0;
    QTest::newRow("infinite zoom factor") << 300 << 200 << 10.0 << 4.0 << HUGE_VAL;
}

void PlotterTransformTest::degenerateInputsKeepWindowUsable()
{
    QFETCH(int, viewportWidth);
    QFETCH(int, viewportHeight);
    QFETCH(double, modelWidth);
    QFETCH(double, modelHeight);
    QFETCH(double, zoomFactor);
    CGraDCPlotter p(1);
    p.SetViewport(LogicalPoint{0, -viewportHeight}, LogicalPoint{viewportWidth, 0});
    p.SetModelExtents(1, 2, modelWidth, modelHeight);
    p.ZoomBy(zoomFactor);
    p.PanBy(3, 3);
    // BeginPlot runs too, so the checks below also cover the state it leaves.
    p.BeginPlot();

    const Window w = windowOf(p);
    QVERIFY(std::isfinite(w.x1) && std::isfinite(w.x2) && std::isfinite(w.y1) && std::isfinite(w.y2));
    // Besides finite corners, the window must keep a positive width and height in every row.
    QVERIFY(w.x2 > w.x1);
    QVERIFY(w.y2 > w.y1);
    double zx = 0;
    double zy = 0;
    p.GetZoom(zx, zy);
    QVERIFY(std::isfinite(zx) && zx > 0);
    double fx = 0;
    double fy = 0;
    p.GetScrollFraction(fx, fy);
    QVERIFY(std::isfinite(fx) && std::isfinite(fy));
    WorldPoint world;
    // (10, -10) must map to a finite world point even when the viewport has no width or no height.
    p.LogicalToWorld(LogicalPoint{10, -10}, world);
    QVERIFY(std::isfinite(world.x) && std::isfinite(world.y));
}
