#pragma once
// A contour plotter that keeps the device rectangle and text of every label
// it draws, and still draws it.

#include "CGraDCPlotter.h"

#include <QRect>
#include <QString>

#include <vector>

namespace exporttest {

class LabelRecorder : public CGraDCPlotter {
public:
    LabelRecorder() : CGraDCPlotter(true) {}
    void TextAt(const QString& text, const WorldPoint& p) override
    {
        drawn.push_back(TextRectAt(text, p));
        texts.push_back(text);
        CGraDCPlotter::TextAt(text, p);
    }
    std::vector<QRect> drawn;
    std::vector<QString> texts;
};

} // namespace exporttest
