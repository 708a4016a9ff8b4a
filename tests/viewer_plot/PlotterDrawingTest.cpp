/*
 * Draws with the plotter onto a white in-memory image through a DeviceContext, then checks the
 * pixels, palette entries and device state left behind. Most tests build a canvas and call
 * prepare, which maps the unit world window onto the whole image and starts a plot. They then
 * draw, usually inside an inner block so the DeviceContext is gone before the pixels are read.
 * devicePointOf predicts where a world point lands by using the plotter's world-to-logical mapping
 * and then the context's logical-to-device mapping. CountingPlotter counts how often pen, brush
 * and font are rebuilt.
 */
#include "PlotterDrawingTest.h"

#include "CGraDCPlotter.h"
#include "DeviceContext.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>

namespace {

constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb black = 0xFF000000;

// A 200 x 200 pixel image at 96 dpi, white.
QImage canvas()
{
    // With Format_RGB32, pixel() reports an alpha of 0xFF, so the constants above carry that top
    // byte and compare equal to qRgb values.
    QImage image(200, 200, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(white);
    return image;
}

// A plotter in fixed mode whose world window (0, 0) ... (1, 1) covers the
// whole image, prepared as a view prepares it.
void prepare(CGraDCPlotter& plotter, DeviceContext& dc)
{
    // The viewport spans logical (0, corner.y) to (corner.x - 1, -1), so logical y inside the
    // image is negative, as the rubber-band rectangles below also are.
    const LogicalPoint corner = dc.DeviceToLogical(dc.HorizontalResolution(), dc.VerticalResolution());
    plotter.SetViewport(LogicalPoint{0, corner.y}, LogicalPoint{corner.x - 1, -1});
    // With a unit window on a 200-pixel image, world 0.5 lands near device pixel 100 on both axes.
    plotter.SetWindow(WorldPoint{0, 0}, WorldPoint{1, 1});
    // Attaching resets the colour indices to 0, so tests call SetFillColor after prepare. Palette
    // entries written with SetFillEntry before prepare stay in place.
    plotter.AttachDC(&dc);
    // BeginPlot builds pen, brush and font once each, which drawingObjectsRecreatedOnlyOnChange
    // counts.
    plotter.BeginPlot();
}

QPoint devicePointOf(const CGraDCPlotter& plotter, const DeviceContext& dc, WorldPoint w)
{
    LogicalPoint l;
    plotter.WorldToLogical(w, l);
    return dc.LogicalToDevice(l);
}

// Exact colour match over every pixel, so anti-aliased edge pixels of another shade are not
// counted.
int countPixels(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour ? 1 : 0;
    return n;
}

// Each override bumps its counter and then calls the base, so drawing still happens while the
// counts show how many times each object was rebuilt.
class CountingPlotter : public CGraDCPlotter {
public:
    CountingPlotter() : CGraDCPlotter(0) {}
    void UpdatePen() override { ++pens; CGraDCPlotter::UpdatePen(); }
    void UpdateBrush() override { ++brushes; CGraDCPlotter::UpdateBrush(); }
    void UpdateFont() override { ++fonts; CGraDCPlotter::UpdateFont(); }
    int pens = 0;
    int brushes = 0;
    int fonts = 0;
};

} // namespace

// Entries 0 to 15 hold the standard colours, 16 holds a grey and the rest start black. Fill entry
// n lives at palette index FillOffset() + n, so the starting brush takes entry 100, which is fill
// entry 0.
void PlotterDrawingTest::paletteStartsWithStandardColoursAndFillOffset()
{
    const CGraDCPlotter p(0);
    QCOMPARE(p.PaletteEntry(0), qRgb(0, 0, 0));
    QCOMPARE(p.PaletteEntry(7), qRgb(192, 192, 192));
    QCOMPARE(p.PaletteEntry(12), qRgb(0, 0, 255));
    QCOMPARE(p.PaletteEntry(15), qRgb(255, 255, 255));
    QCOMPARE(p.PaletteEntry(16), qRgb(170, 170, 170));
    QCOMPARE(p.PaletteEntry(17), qRgb(0, 0, 0));
    QCOMPARE(p.PaletteEntry(255), qRgb(0, 0, 0));
    QCOMPARE(p.FillOffset(), 100);
    QCOMPARE(p.CurrentBrush().colour, p.PaletteEntry(100));
}

// Each channel byte is the fraction times 255, truncated, and only the low byte is kept. For
// example, 0.5 gives 127.5, stored as 127, and 2.0 gives 510, whose low byte is 254.
void PlotterDrawingTest::setColorKeepsLowByteOfTruncatedFraction_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("byte");
    QTest::newRow("one") << 1.0 << 255;
    QTest::newRow("half truncates") << 0.5 << 127;
    QTest::newRow("band colour 64/255") << 64.0 / 255.0 << 64;
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("above one wraps") << 2.0 << 254;
}

void PlotterDrawingTest::setColorKeepsLowByteOfTruncatedFraction()
{
    QFETCH(double, fraction);
    QFETCH(int, byte);
    CGraDCPlotter p(0);
    // SetColor returns the index it wrote. Blue 1.0 gives 255.
    QCOMPARE(p.SetColor(20, fraction, 0.0, 1.0), 20);
    QCOMPARE(p.PaletteEntry(20), qRgb(byte, 0, 255));
    // Fill entry 3 is written at palette index 100 + 3.
    p.SetFillEntry(3, 0.0, fraction, 0.0);
    QCOMPARE(p.PaletteEntry(103), qRgb(0, byte, 0));
}

void PlotterDrawingTest::drawingObjectsRecreatedOnlyOnChange()
{
    QImage image = canvas();
    DeviceContext dc(image);
    CountingPlotter p;
    p.SetFillEntry(3, 1.0, 0.0, 0.0);
    prepare(p, dc);
    QCOMPARE(p.brushes, 1);   // BeginPlot creates each object once
    QCOMPARE(p.pens, 1);
    QCOMPARE(p.fonts, 1);

    // SetFillColor returns the previous index. Asking for the current one rebuilds nothing.
    QCOMPARE(p.SetFillColor(0), 0);   // the current index
    QCOMPARE(p.brushes, 1);
    // Switching to 3 returns the old 0 and rebuilds the brush once. Entry 3 was set to red before
    // prepare.
    QCOMPARE(p.SetFillColor(3), 0);
    QCOMPARE(p.brushes, 2);
    QCOMPARE(dc.Brush().colour, qRgb(255, 0, 0));
    p.SetFillColor(3);
    QCOMPARE(p.brushes, 2);

    // All three calls repeat the current settings, so neither pen nor font is rebuilt.
    p.SetLineColor(0);
    p.SetLineStyle(CGraPlotter::Solid);
    p.SetLabelColor(0);
    QCOMPARE(p.pens, 1);
    QCOMPARE(p.fonts, 1);
    p.SetLineStyle(CGraPlotter::Dashed);
    QCOMPARE(p.pens, 2);
    QCOMPARE(dc.Pen().style, PenStyle::Dash);
    p.SetLineStyle(7);   // unknown codes draw solid
    QCOMPARE(dc.Pen().style, PenStyle::Solid);
    // A new label colour rebuilds the font. Palette entry 9 is expected to be pure red.
    p.SetLabelColor(9);
    QCOMPARE(p.fonts, 2);
    QCOMPARE(dc.TextColour(), qRgb(255, 0, 0));
}

void PlotterDrawingTest::colourIndicesStoredWithoutDeviceContext()
{
    // With no context attached, the setters only record the index and still return the previous
    // one.
    CGraDCPlotter p(0);
    QCOMPARE(p.SetFillColor(4), 0);
    QCOMPARE(p.SetLineColor(2), 0);
    QCOMPARE(p.FillColor(), 4);
    QCOMPARE(p.LineColor(), 2);
    // Nothing to draw on: the objects stay as they were.
    QCOMPARE(p.CurrentBrush().colour, p.PaletteEntry(100));
    QCOMPARE(p.CurrentPen().colour, p.PaletteEntry(0));
}

void PlotterDrawingTest::attachResetsColourIndices()
{
    QImage image = canvas();
    DeviceContext dc(image);
    CGraDCPlotter p(0);
    p.SetFillColor(5);
    p.SetLineColor(3);
    p.SetLabelColor(2);
    // AttachDC returns the context attached before, which is none at first. Detaching with nullptr
    // hands back &dc.
    QCOMPARE(p.AttachDC(&dc), static_cast<DeviceContext*>(nullptr));
    QCOMPARE(p.FillColor(), 0);
    QCOMPARE(p.LineColor(), 0);
    QCOMPARE(p.LabelColor(), 0);
    QCOMPARE(p.AttachDC(nullptr), &dc);
}

void PlotterDrawingTest::textAlignmentCodes_data()
{
    // h and v are bit codes. The rows give 4 as left, 8 as centre and 0x10 as right for h, and 1
    // as top, 2 as baseline and 8 as centre for v. Where bits combine, 0x14 shows right beating
    // left, 12 shows left beating centre, and 9 shows top beating centre. A code with no bits
    // falls back to left and top.
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("align");      // TextHAlign
    QTest::addColumn<int>("valign");     // TextVAlign
    const int left = int(TextHAlign::Left);
    const int centre = int(TextHAlign::Centre);
    const int right = int(TextHAlign::Right);
    const int top = int(TextVAlign::Top);
    const int baseline = int(TextVAlign::Baseline);
    const int middle = int(TextVAlign::Centre);
    QTest::newRow("legend (4, 8)") << 4 << 8 << left << middle;
    QTest::newRow("mesh labels (8, 8)") << 8 << 8 << centre << middle;
    QTest::newRow("pass defaults (4, 1)") << 4 << 1 << left << top;
    QTest::newRow("right wins (0x14, 2)") << 0x14 << 2 << right << baseline;
    QTest::newRow("left and centre bits (12, 9)") << 12 << 9 << left << top;
    QTest::newRow("no bits (0, 0)") << 0 << 0 << left << top;
}

void PlotterDrawingTest::textAlignmentCodes()
{
    QFETCH(int, h);
    QFETCH(int, v);
    QFETCH(int, align);
    QFETCH(int, valign);
    QImage image = canvas();
    DeviceContext dc(image);
    CGraDCPlotter p(0);
    prepare(p, dc);
    // The alignment reaches the device context at once, with nothing drawn.
    p.SetLabelAlign(h, v);
    QCOMPARE(int(dc.HorizontalTextAlign()), align);
    QCOMPARE(int(dc.VerticalTextAlign()), valign);
}

// Labels centred on a point, as the mesh numbers and the legend's level
// values are drawn: the ink of digits has its middle on the point, within a
// pixel, across and up and down (an offset from the point's baseline once
// put them about ten pixels high).
void PlotterDrawingTest::centredLabelsSitOnTheirPoint_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("horizontal");
    // Node and element numbers are centred both ways. The legend value is left-aligned across but
    // still centred up and down.
    QTest::newRow("node number") << "88" << int(CGraDCPlotter::AlignCentre);
    QTest::newRow("element number") << "1234" << int(CGraDCPlotter::AlignCentre);
    QTest::newRow("legend value") << "5.839200E+06" << int(CGraDCPlotter::AlignLeft);
}

void PlotterDrawingTest::centredLabelsSitOnTheirPoint()
{
    QFETCH(QString, text);
    QFETCH(int, horizontal);
    QImage image = canvas();
    QPoint at;
    {
        DeviceContext dc(image);
        CGraDCPlotter p(0);
        prepare(p, dc);
        p.SetLabelAlign(horizontal, CGraDCPlotter::AlignCentre);
        p.TextAt(text, WorldPoint{0.5, 0.5});
        at = devicePointOf(p, dc, WorldPoint{0.5, 0.5});
        p.EndPlot();
    }
    // The starting values are sentinels, so if nothing black was drawn, bottom stays below top and
    // the next check fails.
    int top = image.height(), bottom = -1, leftmost = image.width();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == black) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                leftmost = std::min(leftmost, x);
            }
    QVERIFY(bottom >= top);
    const double middle = (top + bottom) / 2.0;
    QVERIFY2(std::abs(middle - at.y()) <= 1.0,
             qPrintable(QString("ink rows %1 to %2, point at row %3").arg(top).arg(bottom).arg(at.y())));
    // A left-aligned label may begin up to two pixels right of its point.
    if (horizontal == CGraDCPlotter::AlignLeft)
        QVERIFY2(leftmost >= at.x() && leftmost <= at.x() + 2, qPrintable(QString::number(leftmost)));
}

// The face is chosen by name from the installed ones, never left to the
// system's answer to a style hint (which differs between machines that have
// different fonts installed, and may not even be fixed pitch).
void PlotterDrawingTest::labelFontIsMonospaceOfAnEighthInch()
{
    QImage image = canvas();
    DeviceContext dc(image);
    CGraDCPlotter p(0);
    prepare(p, dc);
    // The expected face is the first of two named faces that is installed. With neither installed,
    // the plotter is expected to name no face.
    const QStringList installed = QFontDatabase::families();
    const QString expected = installed.contains("Lucida Console", Qt::CaseInsensitive) ? "Lucida Console"
                             : installed.contains("DejaVu Sans Mono", Qt::CaseInsensitive) ? "DejaVu Sans Mono"
                                                                                         : QString();
    QCOMPARE(dc.Font().face, expected);
    // At the canvas's 96 dpi, an eighth of an inch is 96 / 8 = 12 pixels.
    QCOMPARE(dc.Font().height, 12);
    // The face named is the face drawn with.
    if (!expected.isEmpty())
        QCOMPARE(dc.FontFamilyInUse(), expected);
    QFont resolved(dc.FontFamilyInUse());
    // Whatever face ends up in use must still be fixed pitch.
    QVERIFY2(QFontInfo(resolved).fixedPitch(), qPrintable(dc.FontFamilyInUse()));
    qInfo("label face in use: %s", qPrintable(dc.FontFamilyInUse()));
}

void PlotterDrawingTest::filledPolygonHasFillColourAndNoOutline()
{
    QImage image = canvas();
    {
        DeviceContext dc(image);
        CGraDCPlotter p(0);
        // Fill entry 2 becomes (0, 127, 255) by the truncation shown above.
        p.SetFillEntry(2, 0.0, 0.5, 1.0);
        prepare(p, dc);
        p.SetFillColor(2);
        CGraPointList square;
        square.Add(0.25, 0.25);
        square.Add(0.75, 0.25);
        square.Add(0.75, 0.75);
        square.Add(0.25, 0.75);
        p.FillPolygon(square);
        p.EndPlot();
    }
    const QRgb fill = qRgb(0, 127, 255);
    QCOMPARE(image.pixel(100, 100), fill);
    QCOMPARE(image.pixel(10, 10), white);
    QCOMPARE(countPixels(image, black), 0);   // no outline in the line colour
    // About a quarter of the image, edges excepted.
    const int filled = countPixels(image, fill);
    // The square spans world 0.25 to 0.75, so about 100 by 100 pixels. The bounds allow a few rows
    // and columns of rounding at the edges.
    QVERIFY2(filled > 95 * 95 && filled < 105 * 105, qPrintable(QString::number(filled)));
}

void PlotterDrawingTest::linesAreBlackAndOnePixelWide()
{
    QImage image = canvas();
    QPoint from;
    QPoint to;
    {
        DeviceContext dc(image);
        CGraDCPlotter p(0);
        // Fill entry 0 is made yellow so the square under the line is not black. Any black pixel
        // then comes from the line.
        p.SetFillEntry(0, 1.0, 1.0, 0.0);
        prepare(p, dc);
        CGraPointList square;
        square.Add(0.25, 0.25);
        square.Add(0.75, 0.25);
        square.Add(0.75, 0.75);
        square.Add(0.25, 0.75);
        p.FillPolygon(square);
        p.MoveTo(WorldPoint{0.25, 0.25});
        p.LineTo(WorldPoint{0.75, 0.25});
        from = devicePointOf(p, dc, WorldPoint{0.25, 0.25});
        to = devicePointOf(p, dc, WorldPoint{0.75, 0.25});
        // LineTo leaves the current point at the line's end.
        QCOMPARE(p.CurrentPoint().x, 0.75);
    }
    QCOMPARE(from.y(), to.y());
    const int mid = (from.x() + to.x()) / 2;
    QCOMPARE(image.pixel(from), black);
    QCOMPARE(image.pixel(mid, from.y()), black);
    QVERIFY(image.pixel(mid, from.y() - 1) != black);
    QVERIFY(image.pixel(mid, from.y() + 1) != black);
    // The line runs from about x 50 to x 150. Its last pixel is not drawn, so the black count
    // equals the difference in x.
    QCOMPARE(countPixels(image, black), to.x() - from.x());   // the end pixel is left out
}

void PlotterDrawingTest::fillPolygonXYMatchesFillPolygon()
{
    const double xs[] = {0.1, 0.9, 0.4};
    const double ys[] = {0.1, 0.3, 0.95};
    QImage viaList = canvas();
    QImage viaArrays = canvas();
    // Each pass builds its own context and plotter, so the two drawings share no state.
    for (QImage* image : {&viaList, &viaArrays}) {
        DeviceContext dc(*image);
        CGraDCPlotter p(0);
        prepare(p, dc);
        p.SetFillEntry(1, 0.0, 1.0, 0.0);
        p.SetFillColor(1);
        if (image == &viaList) {
            CGraPointList triangle(3);
            for (int i = 0; i < 3; ++i)
                triangle[i] = WorldPoint{xs[i], ys[i]};
            p.FillPolygon(triangle);
        } else {
            p.FillPolygonXY(3, xs, ys);
        }
    }
    QVERIFY(countPixels(viaList, qRgb(0, 255, 0)) > 1000);
    // Passing the triangle as a point list or as coordinate arrays must give the same pixels.
    QCOMPARE(viaArrays, viaList);
}

void PlotterDrawingTest::textHasOpaqueWhiteBackground()
{
    QImage image = canvas();
    // A blue canvas makes the white text background visible. Any pixel that is not blue then
    // belongs to the label.
    image.fill(qRgb(0, 0, 255));
    {
        DeviceContext dc(image);
        CGraDCPlotter p(0);
        prepare(p, dc);
        p.SetLabelAlign(8, 8);
        p.TextAt(QStringLiteral("88"), WorldPoint{0.5, 0.5});
    }
    QVERIFY(countPixels(image, white) > 20);   // the background behind the characters
    QVERIFY(countPixels(image, black) > 10);   // the characters
    // Centred horizontally on the point's column (device x 100).
    int leftmost = 200;
    int rightmost = -1;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 200; ++y)
            if (image.pixel(x, y) != qRgb(0, 0, 255)) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    // The middle of the label's columns must be within a pixel of column 100.
    QVERIFY2(std::abs((leftmost + rightmost) / 2 - 100) <= 1, qPrintable(QString("%1..%2").arg(leftmost).arg(rightmost)));
}

void PlotterDrawingTest::invertedRubberBandDrawnTwiceLeavesImageUnchanged()
{
    QImage image = canvas();
    DeviceContext dc(image);
    CGraDCPlotter p(0);
    prepare(p, dc);
    p.SetFillEntry(0, 0.2, 0.6, 0.4);
    // A coloured triangle gives a background that is not all white, so the inversion is tested on
    // more than one colour.
    p.FillPolygonXY(3, std::array<double, 3>{0.0, 1.0, 0.0}.data(), std::array<double, 3>{0.0, 0.0, 1.0}.data());
    const QImage before = image.copy();

    const LogicalRect first{20, -20, 120, -90};
    const LogicalRect second{30, -10, 150, -150};
    // RubberBand(new, old) erases the old rectangle by inverting it again and then inverts the new
    // one. A null argument skips that half.
    p.RubberBand(&first, nullptr);
    QVERIFY(image != before);
    const QPoint corner = dc.LogicalToDevice(LogicalPoint{first.right, first.top});
    // Bitwise inversion also flips the alpha byte, so it is put back to 0xFF before comparing.
    QCOMPARE(image.pixel(corner), ~before.pixel(corner) | 0xFF000000);   // corners inverted too
    QVERIFY(!dc.InvertMode());   // the drawing mode is restored

    // The band moves from first to second and is then erased, so every pixel is inverted an even
    // number of times and the image must return to its start.
    p.RubberBand(&second, &first);
    p.RubberBand(nullptr, &second);
    QCOMPARE(image, before);
}

void PlotterDrawingTest::rubberLineInvertsAndRestores()
{
    QImage image = canvas();
    DeviceContext dc(image);
    CGraDCPlotter p(0);
    prepare(p, dc);
    const QImage before = image.copy();
    const LogicalSegment line{10, -10, 150, -120};
    p.RubberLine(&line, nullptr);
    // Inverted white is black, so the drawn line shows up as black pixels.
    QVERIFY(countPixels(image, black) > 100);   // white inverted is black
    p.RubberLine(nullptr, &line);
    QCOMPARE(image, before);
}

void PlotterDrawingTest::circleIsClosedRing()
{
    QImage image = canvas();
    {
        DeviceContext dc(image);
        CGraDCPlotter p(0);
        prepare(p, dc);
        // The second point lies on the circle, giving a radius of 0.25 world units, about 50
        // pixels.
        p.Circle(WorldPoint{0.5, 0.5}, WorldPoint{0.75, 0.5});
    }
    // A ring of radius about 50 pixels around (100, 100): on all four sides.
    auto anyBlackNear = [&](int x, int y) {
        // A 5 by 5 neighbourhood allows for rounding of where the ring falls.
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (image.pixel(x + dx, y + dy) == black)
                    return true;
        return false;
    };
    QVERIFY(anyBlackNear(150, 100));
    QVERIFY(anyBlackNear(50, 100));
    QVERIFY(anyBlackNear(100, 50));
    QVERIFY(anyBlackNear(100, 150));
    // The centre stays white, so the circle is drawn as a ring without a fill.
    QCOMPARE(image.pixel(100, 100), white);
}

// What the plotter drops before converting (shapes beyond the paintable
// pixels) must be exactly what the device would not paint: a picture drawn
// with a clip equals the whole picture inside the clip. The scene's
// polylines leave the clip and come back, so the device's current point has
// to catch up with the dropped lines.
void PlotterDrawingTest::clippedDrawingMatchesWholeDrawing_data()
{
    QTest::addColumn<QRect>("clip");
    QTest::addColumn<double>("zoom");
    QTest::newRow("strip at the left, whole view") << QRect(0, 0, 16, 200) << 1.0;
    QTest::newRow("strip at the bottom, zoomed in") << QRect(0, 180, 200, 20) << 0.2;
    QTest::newRow("square in the middle, zoomed out") << QRect(90, 90, 30, 30) << 3.0;
    // A clip wholly outside the image must leave every pixel white.
    QTest::newRow("outside the image") << QRect(300, 0, 10, 10) << 1.0;
}

void PlotterDrawingTest::clippedDrawingMatchesWholeDrawing()
{
    QFETCH(QRect, clip);
    QFETCH(double, zoom);
    auto draw = [zoom](QImage& image, const QRect* clipRect) {
        DeviceContext dc(image);
        if (clipRect != nullptr)
            dc.SetClipRect(*clipRect);
        // Unlike prepare, this path sets model extents of 0 to 10 and zooms, so the zoom value
        // changes the world-to-device scale.
        CGraDCPlotter p(1);
        p.SetFillEntry(1, 0.0, 0.5, 1.0);
        p.SetFillEntry(2, 1.0, 0.5, 0.0);
        const LogicalPoint corner = dc.DeviceToLogical(dc.HorizontalResolution(), dc.VerticalResolution());
        p.SetViewport(LogicalPoint{0, corner.y}, LogicalPoint{corner.x - 1, -1});
        p.SetModelExtents(0.0, 0.0, 10.0, 10.0);
        p.ZoomBy(zoom);
        p.AttachDC(&dc);
        p.BeginPlot();
        // A fixed seed makes the clipped and unclipped passes draw the same scene. Coordinates
        // reach ±20, beyond the 0 to 10 extents, so many shapes fall partly or wholly outside the
        // view.
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> coordinate(-20.0, 20.0);
        std::uniform_real_distribution<double> step(-3.0, 3.0);
        for (int shape = 0; shape < 300; ++shape) {
            double xs[6];
            double ys[6];
            xs[0] = coordinate(rng);
            ys[0] = coordinate(rng);
            for (int k = 1; k < 6; ++k) {
                xs[k] = xs[k - 1] + step(rng);
                ys[k] = ys[k - 1] + step(rng);
            }
            p.SetFillColor(1 + shape % 2);
            // Polygons cycle through 3 to 6 vertices and alternate between fill entries 1 and 2.
            p.FillPolygonXY(shape % 4 + 3, xs, ys);
            p.MoveTo(WorldPoint{xs[0], ys[0]});
            for (int k = 1; k < 6; ++k)
                p.LineTo(WorldPoint{xs[k] * 1.5, ys[k] * 1.5});
        }
        p.EndPlot();
    };
    QImage whole = canvas();
    QImage clipped = canvas();
    draw(whole, nullptr);
    draw(clipped, &clip);
    // The scene must put some black on the whole image, or the comparison proves nothing.
    QVERIFY(countPixels(whole, black) > 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            // Inside the clip, the clipped picture must match the whole picture. Outside it, the
            // clipped picture must stay untouched white.
            const QRgb expected = clip.contains(x, y) ? whole.pixel(x, y) : white;
            if (clipped.pixel(x, y) != expected)
                QFAIL(qPrintable(QString("pixel (%1, %2) differs").arg(x).arg(y)));
        }
}
