/*
 * Paints the legend for the window's document and options through a fixed view stretched over the
 * pane. It also reports the width its lines need, so the window can size the pane.
 */
#include "LegendPane.h"

#include "Document.h"
#include "LegendPainter.h"
#include "PlotCanvas.h"

#include <QPaintEvent>
#include <QPainter>

LegendPane::LegendPane(Document* document, const PlotOptions& options, QWidget* parent)
    : QWidget(parent), view_(false), document_(document), options_(options)
{
    setFocusPolicy(Qt::NoFocus);
    setUpLegendView(view_);
}

int LegendPane::requiredWidth() const
{
    // With the document gone, the smallest legend width is asked for.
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
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    view_.setDeviceRect(rect());
    PlotCanvas canvas(painter, view_, logicalDpiY());
    if (document_)
        paintLegend(document_->data(), options_, canvas);
}
