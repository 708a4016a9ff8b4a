#include "DirectRasterTest.h"

#include "DeviceContext.h"

#include <QPixmap>
#include <QtTest>

#include <cstdint>
#include <functional>
#include <random>

// Lines and fills written straight into an image's memory must give the
// pixels that the painter gives: every case draws one scene twice, once
// each way, and compares the two pictures.

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 180;

using Scene = std::function<void(DeviceContext&)>;

// At 100 dots per inch a logical unit is one pixel: device (x, y) is
// logical (x, -y).
LogicalPoint at(int x, int y)
{
    return LogicalPoint{x, -y};
}

QImage blank(QImage::Format format = QImage::Format_RGB32)
{
    QImage image(kWidth, kHeight, format);
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    image.fill(Qt::white);
    return image;
}

QImage render(const Scene& scene, bool direct, const QRegion& clip = QRegion())
{
    QImage image = blank();
    {
        DeviceContext dc(image);
        dc.SetDirectRaster(direct);
        if (!clip.isEmpty())
            dc.SetClipRegion(clip);
        scene(dc);
    }
    return image;
}

// Empty when the pictures agree; else how many pixels differ and where the first is.
QString difference(const QImage& direct, const QImage& painted)
{
    int count = 0;
    QPoint first;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (direct.pixel(x, y) != painted.pixel(x, y) && count++ == 0)
                first = QPoint(x, y);
    if (count == 0)
        return QString();
    return QString("%1 pixels differ, the first at (%2, %3)").arg(count).arg(first.x()).arg(first.y());
}

void compare(const Scene& scene, const QRegion& clip = QRegion())
{
    const QImage painted = render(scene, false, clip);
    const QImage direct = render(scene, true, clip);
    QVERIFY2(painted != blank(), "the scene draws something");
    const QString diff = difference(direct, painted);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// A colour of its own for shape i, never white.
QRgb colourOf(int i)
{
    return qRgb((i * 37) % 200, (i * 91) % 256, (i * 53) % 256);
}

int uniform(std::mt19937& rng, int lo, int hi)
{
    return lo + static_cast<int>(rng() % static_cast<std::uint32_t>(hi - lo + 1));
}

QRegion lShape()
{
    return QRegion(0, 0, 20, kHeight) + QRegion(0, kHeight - 15, kWidth, 15);
}

} // namespace

void DirectRasterTest::onlyThirtyTwoBitImagesAreWrittenDirectly()
{
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage image = blank(format);
        DeviceContext dc(image);
        QVERIFY(dc.DrawsInMemory());
        dc.SetDirectRaster(false);
        QVERIFY(!dc.DrawsInMemory());
    }
    QImage narrow = blank(QImage::Format_RGB16);
    QVERIFY(!DeviceContext(narrow).DrawsInMemory());
    QPixmap pixmap(20, 20);
    QVERIFY(!DeviceContext(pixmap).DrawsInMemory());
}

void DirectRasterTest::linesMatchThePainter_data()
{
    QTest::addColumn<int>("margin");     // ends up to this far outside the image
    QTest::addColumn<QRegion>("clip");
    QTest::newRow("inside the image") << 0 << QRegion();
    QTest::newRow("across its edges") << 150 << QRegion();
    QTest::newRow("ends far outside") << 100000 << QRegion();
    QTest::newRow("clipped to a strip") << 60 << QRegion(200, 0, 25, kHeight);
    QTest::newRow("clipped to an L") << 60 << lShape();
}

void DirectRasterTest::linesMatchThePainter()
{
    QFETCH(int, margin);
    QFETCH(QRegion, clip);
    compare(
        [margin](DeviceContext& dc) {
            std::mt19937 rng(7);
            for (int i = 0; i < 3000; ++i) {
                // Mostly short lines, as mesh outlines are, and some long ones.
                const int reach = i % 4 == 0 ? kWidth + margin : 12;
                const int x = uniform(rng, -margin, kWidth - 1 + margin);
                const int y = uniform(rng, -margin, kHeight - 1 + margin);
                dc.SelectPen(DrawPen{PenStyle::Solid, 0, colourOf(i)});
                dc.MoveTo(at(x, y));
                dc.LineTo(at(x + uniform(rng, -reach, reach), y + uniform(rng, -reach, reach)));
            }
        },
        clip);
}

void DirectRasterTest::polygonsMatchThePainter_data()
{
    QTest::addColumn<int>("margin");
    QTest::addColumn<QRegion>("clip");
    QTest::newRow("inside the image") << 0 << QRegion();
    QTest::newRow("across its edges") << 150 << QRegion();
    QTest::newRow("clipped to a strip") << 60 << QRegion(200, 0, 25, kHeight);
    QTest::newRow("clipped to an L") << 60 << lShape();
}

void DirectRasterTest::polygonsMatchThePainter()
{
    QFETCH(int, margin);
    QFETCH(QRegion, clip);
    compare(
        [margin](DeviceContext& dc) {
            std::mt19937 rng(11);
            LogicalPoint corners[24];
            for (int i = 0; i < 1500; ++i) {
                // Band polygons: up to 24 corners, mostly a few pixels
                // across; self-crossing ones show the odd-even rule.
                const int count = uniform(rng, 3, 24);
                const int reach = i % 10 == 0 ? 150 : uniform(rng, 1, 8);
                const int x = uniform(rng, -margin, kWidth - 1 + margin);
                const int y = uniform(rng, -margin, kHeight - 1 + margin);
                for (int k = 0; k < count; ++k)
                    corners[k] = at(x + uniform(rng, -reach, reach), y + uniform(rng, -reach, reach));
                dc.SelectBrush(DrawBrush{colourOf(i)});
                dc.FillPolygon(corners, count);
            }
        },
        clip);
}

// Fills, one-pixel lines and what the painter keeps (text, wide and dashed
// pens, inverted lines, arcs) interleaved: each lands over what came before.
void DirectRasterTest::mixedDrawingKeepsItsOrder()
{
    const Scene scene = [](DeviceContext& dc) {
        const LogicalPoint square[] = {at(20, 20), at(120, 20), at(120, 120), at(20, 120)};
        const LogicalPoint triangle[] = {at(60, 10), at(200, 90), at(40, 160)};
        dc.SelectBrush(DrawBrush{qRgb(255, 0, 0)});
        dc.FillPolygon(square, 4);
        dc.SelectPen(DrawPen{PenStyle::Solid, 0, qRgb(0, 0, 0)});
        dc.MoveTo(at(0, 70));
        dc.LineTo(at(239, 75));
        dc.SelectBrush(DrawBrush{qRgb(0, 0, 255)});
        dc.FillPolygon(triangle, 3);
        dc.LineTo(at(10, 170));
        dc.TextOut(at(30, 60), QStringLiteral("42"));
        dc.SelectPen(DrawPen{PenStyle::Dash, 0, qRgb(0, 128, 0)});
        dc.MoveTo(at(0, 100));
        dc.LineTo(at(239, 40));
        dc.SelectPen(DrawPen{PenStyle::Solid, 3, qRgb(128, 0, 128)});
        dc.LineTo(at(150, 170));
        dc.Arc(LogicalRect{100, -100, 180, -170}, at(180, 135), at(180, 135));
        dc.SetInvertMode(true);
        dc.MoveTo(at(5, 5));
        dc.LineTo(at(230, 160));
        dc.FillPolygon(square, 4);
        dc.SetInvertMode(false);
        dc.SelectPen(DrawPen{PenStyle::Solid, 0, qRgb(255, 128, 0)});
        dc.LineTo(at(5, 160));
        dc.SelectBrush(DrawBrush{qRgb(0, 200, 200)});
        dc.FillPolygon(triangle, 3);
    };
    compare(scene);
    const QImage picture = render(scene, true);
    QCOMPARE(picture.pixel(100, 100), qRgb(0, 200, 200));   // the last fill covers all below it
}
