#pragma once
// Test doubles for drawing: a plotter that records what is drawn through it
// (and still draws it), and an image with a device context of 100 pixels per
// inch, so that one logical unit is one pixel.

#include "CGraDCPlotter.h"
#include "DeviceContext.h"

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace viewertest {

struct RecordedText {
    QString text;
    WorldPoint at;
};

struct RecordedFill {
    int fillColor;
    std::vector<WorldPoint> points;
};

class RecordingPlotter : public CGraDCPlotter {
public:
    explicit RecordingPlotter(int fitted = 0) : CGraDCPlotter(fitted) {}

    void MoveTo(const WorldPoint& p) override
    {
        path.push_back({p});
        CGraDCPlotter::MoveTo(p);
    }
    void LineTo(const WorldPoint& p) override
    {
        if (path.empty())
            path.push_back({});
        path.back().push_back(p);
        CGraDCPlotter::LineTo(p);
    }
    void FillPolygonXY(int count, const double* xs, const double* ys) override
    {
        RecordedFill fill{FillColor(), {}};
        for (int i = 0; i < count; ++i)
            fill.points.push_back(WorldPoint{xs[i], ys[i]});
        fills.push_back(fill);
        CGraDCPlotter::FillPolygonXY(count, xs, ys);
    }
    void FillPolygon(const CGraPointList& list) override
    {
        RecordedFill f{FillColor(), {}};
        for (int i = 0; i < list.Count(); ++i)
            f.points.push_back(list[i]);
        fills.push_back(f);
        CGraDCPlotter::FillPolygon(list);
    }
    void TextAt(const QString& text, const WorldPoint& p) override
    {
        texts.push_back({text, p});
        CGraDCPlotter::TextAt(text, p);
    }

    QStringList textStrings() const
    {
        QStringList list;
        for (const RecordedText& t : texts)
            list << t.text;
        return list;
    }

    std::vector<std::vector<WorldPoint>> path; // one entry per MoveTo with its LineTo points
    std::vector<RecordedFill> fills;
    std::vector<RecordedText> texts;
};

// An image of w x h pixels showing the world window lowerLeft ... upperRight
// through a fixed-mode recording plotter, prepared as a view prepares its
// device context.
class ImagePlot {
public:
    ImagePlot(int w, int h, WorldPoint lowerLeft, WorldPoint upperRight)
        : image(makeImage(w, h))
    {
        dc.emplace(image);
        plotter.SetWindow(lowerLeft, upperRight);
        plotter.SetViewport(LogicalPoint{0, -h}, LogicalPoint{w - 1, -1});
        plotter.AttachDC(&*dc);
    }
    ~ImagePlot() { finish(); }

    // Ends the painting; the image then holds the picture.
    void finish()
    {
        plotter.AttachDC(nullptr);
        dc.reset();
    }

    QRgb pixel(int x, int y)
    {
        finish();
        return image.pixel(x, y) & 0xFFFFFF;
    }

    QImage image;
    std::optional<DeviceContext> dc;
    RecordingPlotter plotter;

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

// The colour a band shows: each component / 255 stored as a fraction x 255,
// truncated, as the plotter's fill entries keep it.
inline QRgb storedBandColour(int red, int green, int blue)
{
    auto byte = [](int c) { return int(c / 255.0 * 255) & 0xFF; };
    return qRgb(byte(red), byte(green), byte(blue)) & 0xFFFFFF;
}

} // namespace viewertest
