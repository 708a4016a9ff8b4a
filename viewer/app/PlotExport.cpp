#include "PlotExport.h"

#include "AtomicFile.h"
#include "PlotCaption.h"

#include "ContourPainter.h"
#include "DeviceContext.h"
#include "LegendPainter.h"
#include "PaneSurface.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace {

constexpr QRgb kBackground = qRgb(255, 255, 255);

int dotsPerMetre(int dpi)
{
    return static_cast<int>(dpi / 0.0254 + 0.5);
}

QImage blankImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMetre(PlotExport::kDotsPerInch));
    image.setDotsPerMeterY(dotsPerMetre(PlotExport::kDotsPerInch));
    image.fill(kBackground);
    return image;
}

// A device context for one pane's surface: the whole surface white and
// painted on, as a page is.
void blankPane(DeviceContext& dc, QPaintDevice& surface)
{
    const QRect whole(0, 0, surface.width(), surface.height());
    dc.SetClipRect(whole);
    dc.FillDeviceRect(whole, kBackground);
}

} // namespace

std::optional<PlotExport::Format> PlotExport::formatForPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return Format::Png;
    if (suffix == QLatin1String("svg"))
        return Format::Svg;
    if (suffix == QLatin1String("pdf"))
        return Format::Pdf;
    return std::nullopt;
}

PlotExport::PlotExport(const ContourData& data, const PlotOptions& options, QSize size,
                       const std::optional<CGraWorldPlotter::View>& view, const QString& captionFile)
    : data_(data),
      options_(options),
      size_(size),
      legendWidth_(legendWidthWithin(legendWidthFor(legendLines(data, options), kDotsPerInch), size.width())),
      captionFile_(captionFile)
{
    setUpContourPlotter(contourPlotter_, data_);
    if (view)
        contourPlotter_.SetView(*view);
    setUpLegendPlotter(legendPlotter_);
}

// As a contour pane draws: the automatic factor for its drawing area unless
// the options bring one, and the mesh always shown without a component.
void drawContourPane(QPaintDevice& surface, const ContourData& data, PlotOptions& options, CGraDCPlotter& plotter,
                     const MeshOutline* outline)
{
    DeviceContext dc(surface, DeviceContext::Kind::Printer);
    if (!dc.IsActive())
        return;
    blankPane(dc, surface);
    plotter.AttachToRect(dc, QRect(0, 0, dc.HorizontalResolution(), dc.VerticalResolution()), true);
    plotter.BeginPlot();
    if (!data.isEmpty()) {
        settleOptions(options, plotter, [&data](double aspect) { return autoFactorForView(data, aspect); });
        ContourPainter painter;
        painter.setOutline(outline);
        painter.paint(data, options, plotter);
    }
    plotter.EndPlot();
    plotter.AttachDC(nullptr);
}

void drawLegendPane(QPaintDevice& surface, const ContourData& data, const PlotOptions& options,
                    CGraDCPlotter& plotter)
{
    DeviceContext dc(surface, DeviceContext::Kind::Printer);
    if (!dc.IsActive())
        return;
    blankPane(dc, surface);
    plotter.AttachToRect(dc, QRect(0, 0, dc.HorizontalResolution(), dc.VerticalResolution()), false);
    plotter.BeginPlot();
    paintLegend(data, options, plotter);
    plotter.EndPlot();
    plotter.AttachDC(nullptr);
}

QRect PlotExport::captionRect() const
{
    if (captionFile_.isEmpty())
        return QRect();
    const int strip = captionHeight(size_.height());
    return QRect(0, size_.height() - strip, size_.width(), strip);
}

QRect PlotExport::legendRect() const
{
    return QRect(0, 0, std::min(legendWidth_, size_.width()), size_.height() - captionRect().height());
}

QRect PlotExport::contourRect() const
{
    const QRect legend = legendRect();
    return QRect(legend.right() + 1, 0, size_.width() - legend.width(), legend.height());
}

// The contour pane draws first, as its first draw works out the automatic
// factor (which the caption names).
QImage PlotExport::image()
{
    QImage picture = blankImage(size_);
    QImage contour = blankImage(contourRect().size());
    QImage legend = blankImage(legendRect().size());
    if (!contour.isNull())
        drawContourPane(contour, data_, options_, contourPlotter_);
    if (!legend.isNull())
        drawLegendPane(legend, data_, options_, legendPlotter_);

    QImage caption = blankImage(captionRect().size());
    if (!caption.isNull())
        drawCaption(caption, pageCaption(captionFile_, data_, options_));

    QPainter painter(&picture);
    painter.drawImage(contourRect().topLeft(), contour);
    painter.drawImage(legendRect().topLeft(), legend);
    if (!caption.isNull())
        painter.drawImage(captionRect().topLeft(), caption);
    return picture;
}

void PlotExport::paintVector(QPainter& painter)
{
    painter.fillRect(QRect(QPoint(0, 0), size_), QColor::fromRgb(kBackground));
    if (!contourRect().isEmpty()) {
        PaneSurface contour(painter, contourRect(), kDotsPerInch);
        drawContourPane(contour, data_, options_, contourPlotter_);
    }
    if (!legendRect().isEmpty()) {
        PaneSurface legend(painter, legendRect(), kDotsPerInch);
        drawLegendPane(legend, data_, options_, legendPlotter_);
    }
    if (!captionRect().isEmpty()) {
        PaneSurface caption(painter, captionRect(), kDotsPerInch);
        drawCaption(caption, pageCaption(captionFile_, data_, options_));
    }
}

bool PlotExport::write(const QString& path, Format format, QString& error)
{
    const auto draw = [&](QIODevice& file) {
        switch (format) {
        case Format::Png:
            return image().save(&file, "PNG");
        case Format::Svg:
            return writeSvg(file, QFileInfo(path).completeBaseName());
        case Format::Pdf:
            return writePdf(file, QFileInfo(path).completeBaseName());
        }
        return false;
    };
    return writeAtomically(path, draw, QStringLiteral("the picture could not be drawn"), error);
}

bool PlotExport::writeSvg(QIODevice& device, const QString& title)
{
    // One user unit of the drawing is one pixel of the PNG picture.
    QSvgGenerator svg;
    svg.setOutputDevice(&device);
    svg.setResolution(kDotsPerInch);
    svg.setSize(size_);
    svg.setViewBox(QRect(QPoint(0, 0), size_));
    svg.setTitle(title);
    svg.setDescription(QStringLiteral("Contour plot drawn by Vistram"));
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    paintVector(painter);
    return painter.end();
}

bool PlotExport::writePdf(QIODevice& device, const QString& title)
{
    // One page of the picture's size at its resolution, without margins.
    QPdfWriter pdf(&device);
    pdf.setResolution(kDotsPerInch);
    pdf.setPageSize(QPageSize(QSizeF(size_.width(), size_.height()) / kDotsPerInch, QPageSize::Inch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setCreator(QStringLiteral("Vistram"));
    pdf.setTitle(title);
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    paintVector(painter);
    return painter.end();
}
