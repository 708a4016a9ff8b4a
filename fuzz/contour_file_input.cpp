#include "contour_file_input.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "CGraDCPlotter.h"
#include "ConData.h"
#include "ContourFileReader.h"
#include "ContourFileWriter.h"
#include "DeviceContext.h"
#include "LineReader.h"

namespace fuzzinput {

namespace {

bool readContour(const QByteArray& bytes, CConData& data)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    LineReader in(buffer);
    return ContourFileReader::read(in, data);
}

bool sameData(const CConData& a, const CConData& b)
{
    if (a.componentNames != b.componentNames || a.nodes.size() != b.nodes.size() ||
        a.elements.size() != b.elements.size())
        return false;
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
        const ConNode& p = a.nodes[i];
        const ConNode& q = b.nodes[i];
        if (p.x != q.x || p.y != q.y || p.ux != q.ux || p.uy != q.uy)
            return false;
    }
    for (std::size_t e = 0; e < a.elements.size(); ++e) {
        const ConElement& p = a.elements[e];
        const ConElement& q = b.elements[e];
        if (p.nNodes != q.nNodes || p.values != q.values ||
            !std::equal(p.nodeIndex.begin(), p.nodeIndex.begin() + p.nNodes, q.nodeIndex.begin()))
            return false;
    }
    return true;
}

// The window a contour pane starts with: the undeformed mesh with a margin.
void showWholeMesh(const CConData& data, CGraDCPlotter& plotter)
{
    double xmin, xmax, ymin, ymax;
    data.computeBounds(xmin, xmax, ymin, ymax);
    const double half = 0.6 * std::max(xmax - xmin, ymax - ymin);
    const double cx = (xmin + xmax) * 0.5;
    const double cy = (ymin + ymax) * 0.5;
    plotter.SetWindow(WorldPoint{cx - half, cy - half}, WorldPoint{cx + half, cy + half});
}

void draw(CConData& data)
{
    constexpr int kWidth = 160;
    constexpr int kHeight = 120;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(0xFFFFFF);
    DeviceContext dc(image);

    CGraDCPlotter contour(0);
    contour.SetViewport(LogicalPoint{0, -kHeight}, LogicalPoint{kWidth - 1, -1});
    showWholeMesh(data, contour);
    contour.AttachDC(&dc);
    CConOptions options;
    options.component = data.nComponents() - 1;
    options.nodeNumbers = 1;
    options.elementNumbers = 1;
    contour.BeginPlot();
    data.draw(options, contour);
    contour.EndPlot();
    contour.AttachDC(nullptr);

    CGraDCPlotter legend(0);
    legend.SetViewport(LogicalPoint{0, -kHeight}, LogicalPoint{kWidth / 3, -1});
    legend.SetWindow(WorldPoint{0.0, 0.0}, WorldPoint{1.0, 1.0});
    legend.AttachDC(&dc);
    legend.BeginPlot();
    data.drawLegend(options, legend);
    legend.EndPlot();
    legend.AttachDC(nullptr);
}

} // namespace

void ensureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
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
    CConData first;
    if (!readContour(bytes, first))
        return true;
    draw(first);

    QBuffer written;
    written.open(QIODevice::WriteOnly);
    std::string reason;
    if (!ContourFileWriter::write(first, written, reason))
        return true; // a line too long for the reader: refused, not written
    CConData second;
    return readContour(written.data(), second) && sameData(first, second);
}

} // namespace fuzzinput
