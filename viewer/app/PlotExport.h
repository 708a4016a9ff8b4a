#pragma once
// The plot of contour data as a picture, made without a window: the
// legend pane on the left, as wide as its lines need (at least 150 pixels,
// at most half the picture), and the contour pane taking the rest, each
// drawn by its painter onto a surface of the pane's size exactly as a
// window of that size draws it (without scroll bars and splitter).
//
// Under both, across the whole width, a strip with the caption line of the
// printed page (PlotCaption.h) when the picture is given a file name to
// name; the panes are then that much lower.
//
// Surfaces are 96 pixels per inch whatever the screen, so the same data,
// options and size always give the same picture.

#include "ContourData.h"
#include "PlotOptions.h"
#include "WorldView.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class MeshOutline;
class QIODevice;
class QPaintDevice;
class QPainter;

// The two panes drawn onto an area of the painter's device (pixels of the
// dots per inch), white, as a window's panes of that size draw them, each
// through a view already set up for its pane (setUpContourView and the
// state to show, setUpLegendView); the painter is clipped to the area while
// a pane draws. The options are settled as a contour pane settles them (the
// automatic factor for the pane's area unless they bring one). The outline
// is the data's, if one is at hand.
void drawContourPane(QPainter& painter, const QRect& area, int dotsPerInch, const ContourData& data,
                     PlotOptions& options, WorldView& view, const MeshOutline* outline = nullptr);
void drawLegendPane(QPainter& painter, const QRect& area, int dotsPerInch, const ContourData& data,
                    const PlotOptions& options, WorldView& view);

class PlotExport {
public:
    enum class Format { Png, Svg, Pdf };

    static constexpr int kDotsPerInch = 96;

    // The picture type that a file name's extension asks for (any case).
    static std::optional<Format> formatForPath(const QString& path);

    // The data must outlive the export. Options without a factor of their
    // own take the automatic one of the contour pane's drawing area. The
    // plot shows the whole model, or a window's view (its centre and zoom,
    // fitted to the export's contour pane). With a file name (without a
    // folder) the picture has the caption strip naming it.
    PlotExport(const ContourData& data, const PlotOptions& options, QSize size,
               const std::optional<WorldView::State>& view = std::nullopt,
               const QString& captionFile = QString());

    QSize size() const { return size_; }
    QRect legendRect() const;
    QRect contourRect() const;
    QRect captionRect() const; // empty without a caption

    // The picture as pixels.
    QImage image();
    // Writes the picture to path in the format; the file is replaced only
    // once it is complete. On failure error holds the reason.
    bool write(const QString& path, Format format, QString& error);

    // The options as last drawn (with the factor in use).
    const PlotOptions& options() const { return options_; }

private:
    void paint(QPainter& painter);
    bool writeSvg(QIODevice& device, const QString& title);
    bool writePdf(QIODevice& device, const QString& title);

    const ContourData& data_;
    PlotOptions options_;
    QSize size_;
    int legendWidth_;
    QString captionFile_;
    WorldView contourView_{true};
    WorldView legendView_{false};
};
