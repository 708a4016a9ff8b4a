/*
 * Starts the built Vistram as a child process with a time limit and collects its exit state and
 * output, and reads exported pictures pixel by pixel. band, sameColour and bandOf classify a pixel
 * by the legend's band colours, and inkBounds and countPixels scan a rectangle including its right
 * and bottom edges.
 */
#include "ExportRun.h"

#include "BandColors.h"

#include <QProcess>

#include <cstdlib>

namespace exporttest {

Run runVistram(const QStringList& arguments, const QString& folder, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProgram(QStringLiteral(VISTRAM_PROGRAM));
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.start();
    Run run;
    // After 60 seconds the process is killed and given 5 more seconds, and the default Run comes
    // back with finished false and status -1.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.status = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

QString dataFile(const QString& name)
{
    return QStringLiteral(EXPORT_TEST_DATA "/") + name;
}

QRgb band(int k)
{
    return qRgb(kBandColors[k].red, kBandColors[k].green, kBandColors[k].blue);
}

bool sameColour(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

int bandOf(QRgb pixel, int tolerance)
{
    // The lowest matching band wins when tolerances make several bands match.
    for (int k = 0; k < kBandColorCount; ++k)
        if (sameColour(pixel, band(k), tolerance))
            return k;
    return -1;
}

QRect inkBounds(const QImage& image, const QRect& area)
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (kWhite & 0xFFFFFF))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

int countPixels(const QImage& image, const QRect& area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += sameColour(image.pixel(x, y), colour, 0);
    return n;
}

} // namespace exporttest
