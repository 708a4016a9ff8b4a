/*
 * Setters for the device-independent drawing state. Each stores a changed value and calls the
 * matching virtual Update hook, which a device plotter overrides to rebuild its pen, brush or
 * font.
 */
#include "CGraPlotter.h"

int CGraPlotter::SetLineColor(int index)
{
    const int previous = lineColor_;
    if (index != lineColor_) {
        lineColor_ = index;
        UpdatePen();
    }
    // Passing the returned value back restores the earlier setting.
    return previous;
}

int CGraPlotter::SetLabelColor(int index)
{
    const int previous = labelColor_;
    if (index != labelColor_) {
        labelColor_ = index;
        UpdateFont();
    }
    return previous;
}

int CGraPlotter::SetFillColor(int index)
{
    const int previous = fillColor_;
    if (index != fillColor_) {
        fillColor_ = index;
        UpdateBrush();
    }
    return previous;
}

int CGraPlotter::SetLineStyle(int code)
{
    const int previous = lineStyle_;
    if (code != lineStyle_) {
        lineStyle_ = code;
        UpdatePen();
    }
    return previous;
}
