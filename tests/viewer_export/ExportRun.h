#pragma once
// Running the built Vistram for the export tests, and reading its pictures.

#include <QImage>
#include <QProcessEnvironment>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>

namespace exporttest {

struct Run {
    bool finished = false;   // false: it crashed or did not end in time
    int status = -1;
    QString out;
    QString err;
};

// Runs Vistram with the arguments in the folder; the environment is the
// test's own unless one is given.
Run runVistram(const QStringList& arguments, const QString& folder,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

QString dataFile(const QString& name);

// The band colour k (0 the lowest) as the legend and the bands paint it.
QRgb band(int k);
bool sameColour(QRgb a, QRgb b, int tolerance = 1);
// The band whose colour the pixel has, or -1.
int bandOf(QRgb pixel, int tolerance = 1);

// Bounds of the pixels in the area that are not pure white (empty if none).
QRect inkBounds(const QImage& image, const QRect& area);
int countPixels(const QImage& image, const QRect& area, QRgb colour);

constexpr int kLegendWidth = 150;
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

} // namespace exporttest
