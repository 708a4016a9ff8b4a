#pragma once
// Test doubles for drawing: a canvas that records what is drawn on it (and
// still draws it), and an image of 100 pixels per inch showing a world
// window through such a canvas.

#include "PlotCanvas.h"
#include "WorldView.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace viewertest {

struct RecordedText {
    QString text;
    WorldPoint at;
};

struct RecordedFill {
    QRgb colour;
    std::vector<WorldPoint> points;
};

// The view of a canvas without a device: the canvas keeps a reference to it.
struct OwnView {
    WorldView ownView{false};
};

class RecordingCanvas : private OwnView, public PlotCanvas {
public:
    // Without a device: records, draws and measures nothing.
    RecordingCanvas() : PlotCanvas(ownView) {}
    RecordingCanvas(QPainter& painter, const WorldView& view, int dotsPerInch)
        : PlotCanvas(painter, view, dotsPerInch)
    {
    }

    void moveTo(const WorldPoint& p) override
    {
        path.push_back({p});
        PlotCanvas::moveTo(p);
    }
    void lineTo(const WorldPoint& p) override
    {
        if (path.empty())
            path.push_back({});
        path.back().push_back(p);
        PlotCanvas::lineTo(p);
    }
    void fillPolygon(int count, const double* xs, const double* ys) override
    {
        RecordedFill fill{fillColour(), {}};
        for (int i = 0; i < count; ++i)
            fill.points.push_back(WorldPoint{xs[i], ys[i]});
        fills.push_back(fill);
        PlotCanvas::fillPolygon(count, xs, ys);
    }
    void text(const QString& text, const WorldPoint& p) override
    {
        texts.push_back({text, p});
        rects.push_back(textRect(text, p));
        PlotCanvas::text(text, p);
    }

    QStringList textStrings() const
    {
        QStringList list;
        for (const RecordedText& t : texts)
            list << t.text;
        return list;
    }

    std::vector<std::vector<WorldPoint>> path; // one entry per moveTo with its lineTo points
    std::vector<RecordedFill> fills;
    std::vector<RecordedText> texts;
    std::vector<QRect> rects;                  // the device pixels of each text
};

// An image of w x h pixels (100 per inch) showing the world window
// lowerLeft ... upperRight through a recording canvas.
class ImagePlot {
public:
    ImagePlot(int w, int h, WorldPoint lowerLeft, WorldPoint upperRight) : image(makeImage(w, h)), view(false)
    {
        view.setDeviceRect(QRectF(0, 0, w, h));
        view.setWindow(lowerLeft, upperRight);
        painter.emplace(&image);
        canvas.emplace(*painter, view, 100);
    }
    ~ImagePlot() { finish(); }

    // Ends the painting; the image then holds the picture.
    void finish()
    {
        canvas.reset();
        painter.reset();
    }

    QRgb pixel(int x, int y)
    {
        finish();
        return image.pixel(x, y) & 0xFFFFFF;
    }

    QImage image;
    WorldView view;
    std::optional<QPainter> painter;
    std::optional<RecordingCanvas> canvas;

private:
    static QImage makeImage(int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::white);
        img.setDotsPerMeterX(3937); // 100 pixels per inch
        img.setDotsPerMeterY(3937);
        return img;
    }
};

} // namespace viewertest
