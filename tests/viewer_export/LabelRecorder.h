#pragma once
// A canvas that keeps the device rectangle and text of every label it
// draws, and still draws it.

#include "PlotCanvas.h"

#include <QRect>
#include <QString>

#include <vector>

namespace exporttest {

class LabelRecorder : public PlotCanvas {
public:
    LabelRecorder(QPainter& painter, const WorldView& view, int dotsPerInch) : PlotCanvas(painter, view, dotsPerInch)
    {
    }
    void text(const QString& text, const WorldPoint& p) override
    {
        drawn.push_back(textRect(text, p));
        texts.push_back(text);
        PlotCanvas::text(text, p);
    }
    std::vector<QRect> drawn;
    std::vector<QString> texts;
};

} // namespace exporttest
