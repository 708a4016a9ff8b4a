#pragma once
// The plot of a contour document as a picture file, made without a window:
// the legend pane on the left, as wide as its lines need (at least 150
// pixels, at most half the picture), and the contour pane taking
// the rest, as in a child window. Both panes are real panes of a child
// window that is never shown; each draws with its own OnPrepareDC and
// OnDraw onto an offscreen surface of the pane's size, so the picture is
// the one a window of that size shows (without scroll bars and splitter).
//
// Surfaces are 96 pixels per inch whatever the screen, so the same document,
// options and size always give the same picture.

#include "ConOptions.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class CChildFrame;
class CVistramDoc;
class QIODevice;
class QPainter;

class PlotExport {
public:
    enum class Format { Png, Svg, Pdf };

    static constexpr int kDotsPerInch = 96;

    // The picture type that a file name's extension asks for (any case).
    static std::optional<Format> formatForPath(const QString& path);

    // The document must hold its file and outlive the export. The options
    // are the contour pane's: the first draw learns the automatic factor
    // into them unless they bring a factor of their own.
    PlotExport(CVistramDoc& document, const CConOptions& options, QSize size);
    ~PlotExport();
    PlotExport(const PlotExport&) = delete;
    PlotExport& operator=(const PlotExport&) = delete;

    QSize size() const { return size_; }
    QRect legendRect() const;
    QRect contourRect() const;

    // The picture as pixels.
    QImage image();
    // Writes the picture to path in the format; the file is replaced only
    // once it is complete. On failure error holds the reason.
    bool write(const QString& path, Format format, QString& error);

    // The contour pane's options as last drawn (with the factor in use).
    const CConOptions& options() const;

private:
    void paintVector(QPainter& painter);
    bool writeSvg(QIODevice& device, const QString& title);
    bool writePdf(QIODevice& device, const QString& title);

    QSize size_;
    int legendWidth_;
    std::unique_ptr<CChildFrame> frame_;
};
