#pragma once
// The plot of contour data as a picture file, made without a window: the
// legend pane on the left, as wide as its lines need (at least 150 pixels,
// at most half the picture), and the contour pane taking the rest, each
// drawn by its painter onto a surface of the pane's size exactly as a
// window of that size draws it (without scroll bars and splitter).
//
// Surfaces are 96 pixels per inch whatever the screen, so the same data,
// options and size always give the same picture.

#include "CGraDCPlotter.h"
#include "ContourData.h"
#include "PlotOptions.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QIODevice;
class QPaintDevice;
class QPainter;

class PlotExport {
public:
    enum class Format { Png, Svg, Pdf };

    static constexpr int kDotsPerInch = 96;

    // The picture type that a file name's extension asks for (any case).
    static std::optional<Format> formatForPath(const QString& path);

    // The data must outlive the export. Options without a factor of their
    // own take the automatic one of the contour pane's drawing area.
    PlotExport(const ContourData& data, const PlotOptions& options, QSize size);

    QSize size() const { return size_; }
    QRect legendRect() const;
    QRect contourRect() const;

    // The picture as pixels.
    QImage image();
    // Writes the picture to path in the format; the file is replaced only
    // once it is complete. On failure error holds the reason.
    bool write(const QString& path, Format format, QString& error);

    // The options as last drawn (with the factor in use).
    const PlotOptions& options() const { return options_; }

private:
    void drawContour(QPaintDevice& surface);
    void drawLegend(QPaintDevice& surface);
    void paintVector(QPainter& painter);
    bool writeSvg(QIODevice& device, const QString& title);
    bool writePdf(QIODevice& device, const QString& title);

    const ContourData& data_;
    PlotOptions options_;
    QSize size_;
    int legendWidth_;
    CGraDCPlotter contourPlotter_{true};
    CGraDCPlotter legendPlotter_{false};
};
