#include "LegendPane.h"

#include "DeviceContext.h"
#include "Document.h"
#include "LegendPainter.h"

#include <QPaintEvent>

LegendPane::LegendPane(Document* document, const PlotOptions& options, QWidget* parent)
    : QWidget(parent), plotter_(false), document_(document), options_(options)
{
    setFocusPolicy(Qt::NoFocus);
    setUpLegendPlotter(plotter_);
}

int LegendPane::requiredWidth() const
{
    if (!document_)
        return kLegendMinWidth;
    return legendWidthFor(legendLines(document_->data(), options_), logicalDpiY());
}

QSize LegendPane::sizeHint() const
{
    return QSize(requiredWidth(), 50);
}

void LegendPane::paintEvent(QPaintEvent*)
{
    DeviceContext dc(*this);
    if (!dc.IsActive())
        return;
    dc.FillDeviceRect(rect(), qRgb(255, 255, 255));
    plotter_.AttachToRect(dc, rect(), false);
    plotter_.BeginPlot();
    if (document_)
        paintLegend(document_->data(), options_, plotter_);
    plotter_.EndPlot();
    plotter_.AttachDC(nullptr); // the context ends with this paint
}
