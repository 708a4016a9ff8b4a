/*
 * Draws a contour plot into one picture, legend pane at the left, contour pane beside it and an
 * optional caption strip under both, and writes it as PNG, SVG or PDF. The constructor fixes the
 * legend width and sets up the two views, taking over a given view state; the three rectangle
 * methods divide the picture and paint draws each non-empty pane through one painter in pixels of
 * kDotsPerInch. write picks the output by format and hands the drawing to writeAtomically, which
 * reports its given message when the drawing fails.
 */
#include "PlotExport.h"

#include "AtomicFile.h"
#include "PlotCaption.h"

#include "ContourPainter.h"
#include "LegendPainter.h"
#include "PlotCanvas.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace {

constexpr QRgb kBackground = qRgb(255, 255, 255);

// Rounded to the nearest whole number: 96 dots per inch give 96 / 0.0254 + 0.5 ≈ 3780.03, so 3780.
int dotsPerMetre(int dpi)
{
    return static_cast<int>(dpi / 0.0254 + 0.5);
}

QImage blankImage(QSize size)
{
    // An empty size gives a null image, which image() then returns unpainted.
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMetre(PlotExport::kDotsPerInch));
    image.setDotsPerMeterY(dotsPerMetre(PlotExport::kDotsPerInch));
    image.fill(kBackground);
    return image;
}

// The painter clipped to a pane's area, the area white, for as long as the
// pane draws.
class PaneArea {
public:
    // The save lets the destructor drop the clip again once the pane has drawn.
    PaneArea(QPainter& painter, const QRect& area) : painter_(painter)
    {
        painter_.save();
        painter_.setClipRect(area);
        painter_.fillRect(area, QColor::fromRgb(kBackground));
    }
    ~PaneArea() { painter_.restore(); }
    PaneArea(const PaneArea&) = delete;
    PaneArea& operator=(const PaneArea&) = delete;

private:
    QPainter& painter_;
};

} // namespace

std::optional<PlotExport::Format> PlotExport::formatForPath(const QString& path)
{
    // Only the extension counts, in any case: "plot.PDF" gives Pdf, a missing or other extension
    // nullopt.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return Format::Png;
    if (suffix == QLatin1String("svg"))
        return Format::Svg;
    if (suffix == QLatin1String("pdf"))
        return Format::Pdf;
    return std::nullopt;
}

// The legend's width is the width its lines need at kDotsPerInch, passed through legendWidthWithin
// with the picture's width.
PlotExport::PlotExport(const ContourData& data, const PlotOptions& options, QSize size,
                       const std::optional<WorldView::State>& view, const QString& captionFile)
    : data_(data),
      options_(options),
      size_(size),
      legendWidth_(legendWidthWithin(legendWidthFor(legendLines(data, options), kDotsPerInch), size.width())),
      captionFile_(captionFile)
{
    setUpContourView(contourView_, data_);
    // A given state replaces the default view, so the picture shows the pane's zoom and pan;
    // without one the view stays as set up from the data.
    if (view)
        contourView_.setState(*view);
    setUpLegendView(legendView_);
}

// As a contour pane draws: the automatic factor for its drawing area unless
// the options bring one, and the mesh always shown without a component.
void drawContourPane(QPainter& painter, const QRect& area, int dotsPerInch, const ContourData& data,
                     PlotOptions& options, WorldView& view, const MeshOutline* outline)
{
    const PaneArea pane(painter, area);
    view.setDeviceRect(area);
    if (data.isEmpty())
        return;
    // options is taken by reference, so the factor settled here stays in the caller's options,
    // where the caption reads it.
    settleOptions(options, view, [&data](double aspect) { return autoFactorForView(data, aspect); });
    PlotCanvas canvas(painter, view, dotsPerInch);
    ContourPainter contours;
    contours.setOutline(outline);
    contours.paint(data, options, canvas);
}

void drawLegendPane(QPainter& painter, const QRect& area, int dotsPerInch, const ContourData& data,
                    const PlotOptions& options, WorldView& view)
{
    const PaneArea pane(painter, area);
    view.setDeviceRect(area);
    PlotCanvas canvas(painter, view, dotsPerInch);
    paintLegend(data, options, canvas);
}

QRect PlotExport::captionRect() const
{
    // Without a file name there is no strip; the empty rectangle's height of 0 leaves the full
    // height to the panes.
    if (captionFile_.isEmpty())
        return QRect();
    const int strip = captionHeight(size_.height());
    return QRect(0, size_.height() - strip, size_.width(), strip);
}

QRect PlotExport::legendRect() const
{
    // For an 800 × 600 picture, a legend width of 150 and a 60-pixel strip: legend (0, 0, 150,
    // 540), contour from x = 149 + 1 = 150, 650 wide and 540 high.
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
    if (!picture.isNull()) {
        QPainter painter(&picture);
        paint(painter);
    }
    return picture;
}

// The same drawing for pixels, SVG and PDF: one painter in pixels of
// kDotsPerInch over the whole picture.
void PlotExport::paint(QPainter& painter)
{
    // Gives SVG and PDF output the same white ground the PNG image already has from blankImage.
    painter.fillRect(QRect(QPoint(0, 0), size_), QColor::fromRgb(kBackground));
    // Empty panes are skipped, such as a contour pane of width 0 when the legend takes the whole
    // width.
    if (!contourRect().isEmpty())
        drawContourPane(painter, contourRect(), kDotsPerInch, data_, options_, contourView_);
    if (!legendRect().isEmpty())
        drawLegendPane(painter, legendRect(), kDotsPerInch, data_, options_, legendView_);
    if (!captionRect().isEmpty())
        drawCaption(painter, captionRect(), pageCaption(captionFile_, data_, options_));
}

bool PlotExport::write(const QString& path, Format format, QString& error)
{
    // Called by writeAtomically with the device to write; its result tells whether the drawing
    // succeeded.
    const auto draw = [&](QIODevice& file) {
        switch (format) {
        case Format::Png:
            return image().save(&file, "PNG");
        case Format::Svg:
            // The title is the file's complete base name: "plot.v2.svg" gives "plot.v2".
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
    // A painter that cannot begin writes nothing; otherwise end's result tells whether the output
    // was finished.
    if (!painter.begin(&svg))
        return false;
    paint(painter);
    return painter.end();
}

bool PlotExport::writePdf(QIODevice& device, const QString& title)
{
    // One page of the picture's size at its resolution, without margins.
    QPdfWriter pdf(&device);
    pdf.setResolution(kDotsPerInch);
    // The page in inches: 960 × 720 pixels at 96 dots per inch give a 10 × 7.5 inch page.
    pdf.setPageSize(QPageSize(QSizeF(size_.width(), size_.height()) / kDotsPerInch, QPageSize::Inch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setCreator(QStringLiteral("Vistram"));
    pdf.setTitle(title);
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    paint(painter);
    return painter.end();
}
