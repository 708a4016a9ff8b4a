#include "PlotCaption.h"

#include "PlotExport.h"

#include "CGraDCPlotter.h"
#include "DeviceContext.h"
#include "LabelFormat.h"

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

void drawCaption(QPaintDevice& surface, const QString& caption)
{
    DeviceContext dc(surface, DeviceContext::Kind::Printer);
    if (!dc.IsActive())
        return;
    const QRect whole(0, 0, surface.width(), surface.height());
    dc.SetClipRect(whole);
    dc.FillDeviceRect(whole, qRgb(255, 255, 255));
    dc.SelectFont(CGraDCPlotter::labelFont(kDpi));
    dc.SetTextAlign(TextHAlign::Left, TextVAlign::Centre);
    dc.TextOut(dc.DeviceToLogical(kCaptionIndent, surface.height() / 2), caption);
}
