#include "PlotExport.h"

#include "ChildFrame.h"
#include "ConRanges.h"
#include "DeviceContext.h"
#include "PaneSurface.h"
#include "VistramDoc.h"
#include "VistramView.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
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

// One pane onto a surface of the pane's size. The page path of the pane's
// preparation is taken, as in printing: it maps the pane onto the whole
// surface rather than onto the size of a widget that is never shown.
template <class Pane>
void drawPane(Pane& pane, QPaintDevice& surface)
{
    DeviceContext dc(surface, DeviceContext::Kind::Printer);
    if (!dc.IsActive())
        return;
    const QRect whole(0, 0, surface.width(), surface.height());
    dc.SetClipRect(whole);
    dc.FillDeviceRect(whole, kBackground);
    pane.OnPrepareDC(dc);
    pane.OnDraw(dc);
    pane.Plotter().AttachDC(nullptr);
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

PlotExport::PlotExport(CVistramDoc& document, const CConOptions& options, QSize size)
    : size_(size),
      legendWidth_(legendWidthWithin(
          legendWidthFor(document.data().legendLines(options.component, options.nLevels), kDotsPerInch),
          size.width())),
      frame_(std::make_unique<CChildFrame>(&document))
{
    // The contour pane's first update links the legend to its options.
    frame_->InitialUpdateFrame();
    frame_->GetActiveView()->options = options;
}

PlotExport::~PlotExport() = default;

QRect PlotExport::legendRect() const
{
    return QRect(0, 0, std::min(legendWidth_, size_.width()), size_.height());
}

QRect PlotExport::contourRect() const
{
    const QRect legend = legendRect();
    return QRect(legend.right() + 1, 0, size_.width() - legend.width(), size_.height());
}

const CConOptions& PlotExport::options() const
{
    return frame_->GetActiveView()->options;
}

// The contour pane draws first, as its first draw works out the automatic
// factor and leaves the document's options copy as the legend reads it.
QImage PlotExport::image()
{
    QImage picture = blankImage(size_);
    QImage contour = blankImage(contourRect().size());
    QImage legend = blankImage(legendRect().size());
    if (!contour.isNull())
        drawPane(*frame_->GetActiveView(), contour);
    if (!legend.isNull())
        drawPane(*frame_->Legend(), legend);

    QPainter painter(&picture);
    painter.drawImage(contourRect().topLeft(), contour);
    painter.drawImage(legendRect().topLeft(), legend);
    return picture;
}

void PlotExport::paintVector(QPainter& painter)
{
    painter.fillRect(QRect(QPoint(0, 0), size_), QColor::fromRgb(kBackground));
    if (!contourRect().isEmpty()) {
        PaneSurface contour(painter, contourRect(), kDotsPerInch);
        drawPane(*frame_->GetActiveView(), contour);
    }
    if (!legendRect().isEmpty()) {
        PaneSurface legend(painter, legendRect(), kDotsPerInch);
        drawPane(*frame_->Legend(), legend);
    }
}

bool PlotExport::write(const QString& path, Format format, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    bool drawn = false;
    switch (format) {
    case Format::Png:
        drawn = image().save(&file, "PNG");
        break;
    case Format::Svg:
        drawn = writeSvg(file, QFileInfo(path).completeBaseName());
        break;
    case Format::Pdf:
        drawn = writePdf(file, QFileInfo(path).completeBaseName());
        break;
    }
    if (!drawn) {
        error = file.error() != QFileDevice::NoError ? file.errorString()
                                                      : QStringLiteral("the picture could not be drawn");
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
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
