/*
 * Reads the fuzz bytes as a contour data file and draws what reads, with its legend, into a small
 * offscreen image. It then writes the data back through the contour writer and reads that again,
 * returning whether both reads agree. Bytes that do not read, or data the writer refuses, count as
 * passing. Drawing needs a QGuiApplication, which ensureGuiApplication sets up once before any
 * input.
 */
#include "contour_file_input.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <optional>
#include <cstdlib>
#include <string>

#include "ContourData.h"
#include "ContourFileReader.h"
#include "ContourFileWriter.h"
#include "ContourPainter.h"
#include "LegendPainter.h"
#include "LineReader.h"
#include "PlotCanvas.h"
#include "WorldView.h"

namespace fuzzinput {

namespace {

std::optional<ContourData> readContour(const QByteArray& bytes)
{
    // The in-memory buffer lets the reader take the bytes as a device, as it would a file.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    LineReader in(buffer);
    return ContourFileReader::read(in);
}

// The window a contour pane starts with: the undeformed mesh with a margin;
// returns the window's side.
double showWholeMesh(const ContourData& data, WorldView& view)
{
    const ModelExtent extent = modelExtent(data);
    // Half the side is 0.6 of the larger extent, a margin of a tenth on each side: a mesh 10 wide
    // and 4 high gets a square window 12 on a side about its centre.
    const double half = 0.6 * std::max(extent.width, extent.height);
    view.setWindow(WorldPoint{extent.centreX - half, extent.centreY - half},
                      WorldPoint{extent.centreX + half, extent.centreY + half});
    return 2 * half;
}

void draw(const ContourData& data)
{
    constexpr int kWidth = 160;
    constexpr int kHeight = 120;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(0xFFFFFF);
    QPainter painter(&image);

    WorldView contour(false);
    contour.setDeviceRect(QRectF(0, 0, kWidth, kHeight));
    const double side = showWholeMesh(data, contour);
    PlotOptions options;
    // The last component is plotted with node and element numbers, and the factor is fixed from
    // autoFactor over the square window of side `side`.
    options.component = data.nComponents() - 1;
    options.nodeNumbers = true;
    options.elementNumbers = true;
    options.factorKnown = true;
    options.factor = autoFactor(data, side, side);
    {
        PlotCanvas canvas(painter, contour, 96);
        ContourPainter().paint(data, options, canvas);
    }

    WorldView legend(false);
    // The legend gets a third of the image's width, drawn over the same image.
    legend.setDeviceRect(QRectF(0, 0, kWidth / 3, kHeight));
    setUpLegendView(legend);
    PlotCanvas canvas(painter, legend, 96);
    paintLegend(data, options, canvas);
}

} // namespace

void ensureGuiApplication()
{
    // An application that already exists, made by a test or an earlier call, is kept.
    if (QCoreApplication::instance())
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QGuiApplication holds on to argc and argv, so they are static and outlive it.
    static int argc = 1;
    static char name[] = "contour_file_input";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends, as an application object does.
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

bool runContourFile(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<ContourData> first = readContour(bytes);
    if (!first)
        return true;
    draw(*first);

    QBuffer written;
    written.open(QIODevice::WriteOnly);
    std::string reason;
    // Data the writer refuses is not a finding.
    if (!ContourFileWriter::write(*first, written, reason))
        return true; // a line too long for the reader: refused, not written
    const std::optional<ContourData> second = readContour(written.data());
    // Fails when the written bytes do not read, or read to different data.
    return second && sameData(*first, *second);
}

} // namespace fuzzinput
