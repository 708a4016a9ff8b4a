// The legend: one box per band from the highest at the top to the lowest at
// the bottom, the value of every level boundary beside the boxes and the
// component's name below them, in a world window of the unit square.
//
// With n levels and u = 1 / (n + 3), box c (c = 0 at the top) spans y from
// 1 - (c + 2) u to 1 - (c + 1) u and shows band n - 1 - c; boundary i has the
// value min + (n - i) step and sits at y = 1 - (i + 1) u; the component line
// sits one box height below the last box.

#include "LegendPainter.h"

#include "BandColors.h"
#include "LabelFormat.h"
#include "PlotCanvas.h"
#include "WorldView.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t kTextBufferSize = 256;
constexpr double kBoxLeft = 0.1;
constexpr double kBoxRight = 0.3;
constexpr double kLabelLeft = 0.35;

// "Component: " and as much of the name as the text buffer holds, cut on a
// character boundary of the name's UTF-8 form.
QString componentLine(const std::string& name)
{
    static const char prefix[] = "Component: ";
    const std::size_t room = kTextBufferSize - 1 - (sizeof prefix - 1);
    std::size_t length = name.size();
    if (length > room) {
        length = room;
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
    }
    return QString::fromLatin1(prefix) + QString::fromLocal8Bit(name.data(), qsizetype(length));
}

} // namespace

void setUpLegendView(WorldView& view)
{
    view.setWindow(WorldPoint{0.0, 0.0}, WorldPoint{1.0, 1.0});
}

QStringList legendLines(const ContourData& data, const PlotOptions& options)
{
    const int n = options.nLevels;
    const std::optional<ValueRange> range = valueRange(data, options.component);
    if (!range || n < 1)
        return {};
    const double step = (range->max - range->min) / n;
    const char* format = LabelFormat(range->max, range->min);
    QStringList lines;
    char text[kTextBufferSize];
    for (int i = 0; i <= n; ++i) {
        formatNumber(text, sizeof text, format, (n - i) * step + range->min);
        lines << QString::fromLatin1(text);
    }
    lines << componentLine(data.componentNames[std::size_t(options.component)]);
    return lines;
}

void paintLegend(const ContourData& data, const PlotOptions& options, PlotCanvas& canvas)
{
    // With no component (or one the file lacks) the legend stays empty.
    const QStringList lines = legendLines(data, options);
    if (lines.isEmpty())
        return;

    const int n = options.nLevels;
    const double u = 1.0 / (n + 3);
    for (int c = 0; c < n; ++c) {
        const double top = 1.0 - (c + 1) * u;
        const double xs[4] = {kBoxLeft, kBoxRight, kBoxRight, kBoxLeft};
        const double ys[4] = {top, top, top - u, top - u};
        canvas.setFillColour(bandColour(n - 1 - c));
        canvas.fillPolygon(4, xs, ys);
        canvas.moveTo(WorldPoint{xs[0], ys[0]});
        for (int k = 1; k <= 4; ++k)
            canvas.lineTo(WorldPoint{xs[k % 4], ys[k % 4]});
    }

    canvas.setTextAlign(PlotCanvas::HAlign::Left, PlotCanvas::VAlign::Centre);
    for (int i = 0; i <= n; ++i)
        canvas.text(lines[i], WorldPoint{kLabelLeft, 1.0 - (i + 1) * u});
    canvas.text(lines[n + 1], WorldPoint{kBoxLeft, 1.0 - (n + 2) * u});
}

int legendWidthFor(const QStringList& lines, int dotsPerInch)
{
    if (lines.isEmpty())
        return kLegendMinWidth;
    const QFontMetrics metrics(PlotCanvas::labelFont(dotsPerInch));
    // Labels start at kLabelLeft of the width and the component line at
    // kBoxLeft; each wants a few pixels of room after it.
    constexpr int room = 4;
    double wanted = kLegendMinWidth;
    for (int i = 0; i < lines.size(); ++i) {
        const double start = i + 1 < lines.size() ? kLabelLeft : kBoxLeft;
        wanted = std::max(wanted, (metrics.horizontalAdvance(lines[i]) + room) / (1.0 - start));
    }
    return int(std::ceil(wanted));
}

int legendWidthWithin(int wanted, int totalWidth)
{
    return std::max(kLegendMinWidth, std::min(wanted, totalWidth / 2));
}
