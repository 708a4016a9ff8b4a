#include "PlotPage.h"

#include "PaneSurface.h"
#include "PlotExport.h"

#include "CGraDCPlotter.h"
#include "ContourPainter.h"
#include "DeviceContext.h"
#include "LabelFormat.h"
#include "LegendPainter.h"

#include <QPainter>
#include <QPicture>
#include <QRect>
#include <QSize>

#include <algorithm>

namespace {

constexpr int kDpi = PlotExport::kDotsPerInch;
// The caption's strip: a little over two lines of the label font, the text
// centred in it, a few pixels in from the page's left edge.
constexpr int kCaptionHeight = kDpi * 3 / 10;
constexpr int kCaptionIndent = kDpi / 12;

// Where the parts of a page of the size (kDpi pixels) go.
struct PageLayout {
    QRect plot;
    QRect legend;
    QRect caption;
};

PageLayout pageLayout(QSize page, const QStringList& legendLines)
{
    PageLayout layout;
    const int captionHeight = std::min(kCaptionHeight, page.height() / 2);
    layout.caption = QRect(0, page.height() - captionHeight, page.width(), captionHeight);
    const int bodyHeight = page.height() - captionHeight;
    // Without a component the legend is empty: the plot takes its place.
    const int legendWidth =
        legendLines.isEmpty() ? 0 : legendWidthWithin(legendWidthFor(legendLines, kDpi), page.width());
    layout.plot = QRect(0, 0, page.width() - legendWidth, bodyHeight);
    layout.legend = QRect(layout.plot.right() + 1, 0, legendWidth, bodyHeight);
    return layout;
}

} // namespace

QString pageCaption(const QString& fileName, const ContourData& data, const PlotOptions& options)
{
    if (data.isEmpty())
        return fileName;
    const QString gap = QStringLiteral("   ");
    QString component = QStringLiteral("no component");
    if (data.hasComponent(options.component)) {
        const std::string& name = data.componentNames[std::size_t(options.component)];
        component = QString::fromLocal8Bit(name.data(), qsizetype(name.size()));
    }
    QString shape = QStringLiteral("undeformed");
    if (options.deformed && options.factorKnown) {
        char factor[32];
        shape = QStringLiteral("magnification ") + QString::fromLatin1(formatNumber(factor, sizeof factor, "%.3E",
                                                                                     options.factor));
    }
    return fileName + gap + component + gap + shape;
}

namespace {

// The plot first: its draw settles the factor that the caption names.
// Drawn in pixels of kDpi onto the painter, which is active on a device of
// that resolution or scaled to one.
void drawPage(QPainter& painter, QSize page, const PageContent& content)
{
    painter.fillRect(QRect(QPoint(0, 0), page), Qt::white);
    const ContourData none;
    const ContourData& data = content.data ? *content.data : none;
    PlotOptions options = content.options;
    const PageLayout layout = pageLayout(page, legendLines(data, options));

    if (!layout.plot.isEmpty()) {
        CGraDCPlotter plotter(true);
        setUpContourPlotter(plotter, data);
        if (content.view)
            plotter.SetView(*content.view);
        PaneSurface surface(painter, layout.plot, kDpi);
        drawContourPane(surface, data, options, plotter, content.outline);
    }
    if (!layout.legend.isEmpty()) {
        CGraDCPlotter plotter(false);
        setUpLegendPlotter(plotter);
        PaneSurface surface(painter, layout.legend, kDpi);
        drawLegendPane(surface, data, options, plotter);
    }
    if (!layout.caption.isEmpty()) {
        PaneSurface surface(painter, layout.caption, kDpi);
        DeviceContext dc(surface, DeviceContext::Kind::Printer);
        if (dc.IsActive()) {
            dc.SelectFont(CGraDCPlotter::labelFont(kDpi));
            dc.SetTextAlign(TextHAlign::Left, TextVAlign::Centre);
            dc.TextOut(dc.DeviceToLogical(kCaptionIndent, layout.caption.height() / 2),
                       pageCaption(content.fileName, data, options));
        }
    }
}

} // namespace

// The page is recorded first in a picture of its own, then played onto the
// device at its resolution: the panes draw through the recording painter
// (PaneSurface), and a paint engine that served such panes keeps a
// reference to them after they are gone, while a printer's engine serves
// the next page too.
bool paintPage(QPaintDevice& device, const PageContent& content)
{
    const double scaleX = device.logicalDpiX() / double(kDpi);
    const double scaleY = device.logicalDpiY() / double(kDpi);
    const QSize page(int(device.width() / scaleX), int(device.height() / scaleY));
    QPicture picture;
    {
        QPainter recorder;
        if (!recorder.begin(&picture))
            return false;
        drawPage(recorder, page, content);
        recorder.end();
    }
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // A picture plays scaled from its own resolution to the device's by
    // itself; it was drawn at kDpi.
    painter.scale(picture.logicalDpiX() / double(kDpi), picture.logicalDpiY() / double(kDpi));
    painter.drawPicture(0, 0, picture);
    return painter.end();
}
