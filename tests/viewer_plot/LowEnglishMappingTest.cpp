/*
 * Checks the conversion between device pixels and logical units of a hundredth of an inch, with y
 * negated on the way: single values against hand-worked rows, round trips over -1000..1000 at
 * several resolutions, and a DeviceContext on an image whose two axes have different resolutions.
 * The free functions take the dots per inch as an argument. The last case therefore also shows
 * that the context reads each axis's resolution from its own device.
 */
#include "LowEnglishMappingTest.h"

#include "DeviceContext.h"
#include "LowEnglishMapping.h"

#include <QImage>
#include <QtTest>

using namespace lowenglish;

void LowEnglishMappingTest::conversions_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("logicalX");
    QTest::addColumn<int>("logicalY");

    // logical = device * 100 / dpi, nearest, halves away from zero; y flips.
    QTest::newRow("origin") << 96 << 0 << 0 << 0;
    // 1 * 100 / 96 = 1.04, which rounds to 1 and becomes -1 for y.
    QTest::newRow("one pixel at 96 dpi") << 96 << 1 << 1 << -1;
    // 12 * 100 / 96 is exactly 12.5, so this row pins the tie rule.
    QTest::newRow("half rounds away from zero") << 96 << 12 << 13 << -13;
    QTest::newRow("negative half") << 96 << -12 << -13 << 13;
    QTest::newRow("one inch") << 96 << 96 << 100 << -100;
    QTest::newRow("400 units wide") << 96 << 384 << 400 << -400;
    // 11 * 100 / 96 = 11.46 stays at 11.
    QTest::newRow("just under a half") << 96 << 11 << 11 << -11;
    QTest::newRow("printer 600 dpi") << 600 << 6 << 1 << -1;
    // 3 * 100 / 600 = 0.5 is a tie and goes away from zero to 1.
    QTest::newRow("printer 600 dpi, half") << 600 << 3 << 1 << -1;
    // 2 * 100 / 600 = 0.33 rounds to 0, and the flipped y is 0 as well.
    QTest::newRow("printer 600 dpi, under half") << 600 << 2 << 0 << 0;
}

void LowEnglishMappingTest::conversions()
{
    QFETCH(int, dpi);
    QFETCH(int, device);
    QFETCH(int, logicalX);
    QFETCH(int, logicalY);
    // Both axes use the same dpi here, so x and y differ only in sign.
    QCOMPARE(deviceToLogicalX(device, dpi), logicalX);
    QCOMPARE(deviceToLogicalY(device, dpi), logicalY);
}

void LowEnglishMappingTest::coarserGridSurvivesRoundTrip_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("screen 96") << 96;
    QTest::newRow("screen 72") << 72;
    QTest::newRow("exactly 100") << 100;
    QTest::newRow("screen 120") << 120;
    QTest::newRow("printer 600") << 600;
    QTest::newRow("printer 1200") << 1200;
}

void LowEnglishMappingTest::coarserGridSurvivesRoundTrip()
{
    QFETCH(int, dpi);
    for (int v = -1000; v <= 1000; ++v) {
        // With at most 100 dpi a pixel is no smaller than a logical unit, so going from device to
        // logical and back must return every pixel. With at least 100 dpi the reverse trip must
        // hold. At exactly 100 dpi both directions run.
        if (dpi <= 100) {
            QCOMPARE(logicalToDeviceX(deviceToLogicalX(v, dpi), dpi), v);
            QCOMPARE(logicalToDeviceY(deviceToLogicalY(v, dpi), dpi), v);
        }
        if (dpi >= 100) {
            QCOMPARE(deviceToLogicalX(logicalToDeviceX(v, dpi), dpi), v);
            QCOMPARE(deviceToLogicalY(logicalToDeviceY(v, dpi), dpi), v);
        }
    }
}

void LowEnglishMappingTest::deviceContextUsesItsDevicesResolution()
{
    QImage image(300, 200, QImage::Format_RGB32);
    // 4724 dots per metre times 0.0254 is 119.99, which rounds to 120 dpi. 3780 gives 96.01, which
    // rounds to 96.
    image.setDotsPerMeterX(4724);   // 120 dpi
    image.setDotsPerMeterY(3780);   // 96 dpi
    DeviceContext dc(image);
    QVERIFY(dc.IsActive());
    QCOMPARE(dc.PixelsPerInchX(), 120);
    QCOMPARE(dc.PixelsPerInchY(), 96);
    QCOMPARE(dc.HorizontalResolution(), 300);
    QCOMPARE(dc.VerticalResolution(), 200);
    const LogicalPoint corner = dc.DeviceToLogical(300, 200);
    // 300 * 100 / 120 = 250.
    QCOMPARE(corner.x, 250);
    QCOMPARE(corner.y, -208);   // 208.33 units down: client points have y <= 0
    // Going back, 250 * 120 / 100 = 300 and 208 * 96 / 100 = 199.68, which rounds to 200. The
    // corner survives the round trip.
    QCOMPARE(dc.LogicalToDevice(LogicalPoint{250, -208}), QPoint(300, 200));
    // The context's own conversion rounds as the mapping does, halves and
    // negative values included.
    for (int v = -1000; v <= 1000; ++v)
        QCOMPARE(dc.LogicalToDevice(LogicalPoint{v, v}), QPoint(logicalToDeviceX(v, 120), logicalToDeviceY(v, 96)));
}
