#include "PlotCaption.h"

#include "PlotExport.h"

#include "LabelFormat.h"
#include "PlotCanvas.h"
#include "WorldView.h"

#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDpi = PlotExport::kDotsPerInch;
constexpr int kCaptionHeight = kDpi * 3 / 10;
constexpr int kCaptionIndent = kDpi / 12;

} // namespace

int captionHeight(int pictureHeight)
{
    return std::min(kCaptionHeight, pictureHeight / 2);
}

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
        // As a plain number where one reads easily (50, 0.3, 20000; six
        // digits at most), else in exponent form.
        const double f = std::abs(options.factor);
        const char* format = f >= 1e-3 && f < 1e6 ? "%.6g" : "%.3E";
        char factor[32];
        shape = QStringLiteral("deformed \u00d7 ") +
                QString::fromLatin1(formatNumber(factor, sizeof factor, format, options.factor));
    }
    return fileName + gap + component + gap + shape;
}

void drawCaption(QPainter& painter, const QRect& strip, const QString& caption)
{
    painter.save();
    painter.setClipRect(strip);
    painter.fillRect(strip, Qt::white);
    // The strip as a fixed view of its own pixels: the canvas's label font
    // and alignment, on the point a few pixels in from the left edge.
    WorldView pixels(false);
    pixels.setDeviceRect(strip);
    pixels.setWindow(WorldPoint{0.0, double(strip.height())}, WorldPoint{double(strip.width()), 0.0});
    {
        PlotCanvas canvas(painter, pixels, kDpi);
        canvas.setTextAlign(PlotCanvas::HAlign::Left, PlotCanvas::VAlign::Centre);
        canvas.text(caption, WorldPoint{double(kCaptionIndent), double(strip.height() / 2)});
    }
    painter.restore();
}
