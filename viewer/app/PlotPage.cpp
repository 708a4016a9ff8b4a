#include "PlotPage.h"

#include "PlotExport.h"

#include "ContourPainter.h"
#include "LegendPainter.h"

#include <QPainter>
#include <QPicture>
#include <QRect>
#include <QSize>

#include <algorithm>

namespace {

constexpr int kDpi = PlotExport::kDotsPerInch;

// Where the parts of a page of the size (kDpi pixels) go.
struct PageLayout {
    QRect plot;
    QRect legend;
    QRect caption;
};

PageLayout pageLayout(QSize page, const QStringList& legendLines)
{
    PageLayout layout;
    const int strip = captionHeight(page.height());
    layout.caption = QRect(0, page.height() - strip, page.width(), strip);
    const int bodyHeight = page.height() - strip;
    // Without a component the legend is empty: the plot takes its place.
    const int legendWidth =
        legendLines.isEmpty() ? 0 : legendWidthWithin(legendWidthFor(legendLines, kDpi), page.width());
    layout.plot = QRect(0, 0, page.width() - legendWidth, bodyHeight);
    layout.legend = QRect(layout.plot.right() + 1, 0, legendWidth, bodyHeight);
    return layout;
}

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
        WorldView view(true);
        setUpContourView(view, data);
        if (content.view)
            view.setState(*content.view);
        drawContourPane(painter, layout.plot, kDpi, data, options, view, content.outline);
    }
    if (!layout.legend.isEmpty()) {
        WorldView view(false);
        setUpLegendView(view);
        drawLegendPane(painter, layout.legend, kDpi, data, options, view);
    }
    if (!layout.caption.isEmpty())
        drawCaption(painter, layout.caption, pageCaption(content.fileName, data, options));
}

} // namespace

// The page is recorded first in a picture of its own, then played onto the
// device at its resolution, so that it is laid out and drawn in pixels of
// kDpi whatever the device's resolution.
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
