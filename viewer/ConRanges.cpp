/*
 * Paints the legend pane. Each paint clears the widget to white, maps it onto the plotter's
 * viewport and attaches the context. It then lets the document draw the legend for the
 * neighbouring contour pane's options, and detaches the context. The pane repaints whenever its
 * document reports changed contents, and its preferred width comes from the legend's lines at the
 * screen's resolution.
 */
#include "ConRanges.h"

#include "BandColors.h"
#include "DeviceContext.h"
#include "VistramDoc.h"

#include <QPaintEvent>

CConRanges::CConRanges(QWidget* parent) : QWidget(parent), plotter(0)
{
    setFocusPolicy(Qt::NoFocus);
    loadBandColors(plotter);
    OnInitialUpdate();
}

CConRanges::~CConRanges() = default;

void CConRanges::setDocument(CVistramDoc* document)
{
    // Cuts every connection from the old document to this pane, so that document's changes stop
    // repainting here.
    if (document_)
        disconnect(document_, nullptr, this, nullptr);
    document_ = document;
    if (document_)
        connect(document_, &CVistramDoc::contentsChanged, this, qOverload<>(&QWidget::update));
    update();
}

void CConRanges::OnInitialUpdate()
{
    plotter.SetWindow(WorldPoint{0.0, 0.0}, WorldPoint{1.0, 1.0});
}

void CConRanges::OnPrepareDC(DeviceContext& dc)
{
    const QRect r = dc.IsPrinting() ? QRect(0, 0, dc.HorizontalResolution(), dc.VerticalResolution()) : rect();
    const LogicalPoint topLeft = dc.DeviceToLogical(r.left(), r.top());
    const LogicalPoint bottomRight = dc.DeviceToLogical(r.left() + r.width(), r.top() + r.height());
    // The first corner pairs the left edge with the bottom, and the second pairs the right edge
    // with the top.
    plotter.SetViewport(LogicalPoint{topLeft.x, bottomRight.y},
                        LogicalPoint{bottomRight.x - 1, topLeft.y - 1});
    plotter.AttachDC(&dc);
}

void CConRanges::OnDraw(DeviceContext&)
{
    plotter.BeginPlot();
    if (document_ && pOptions)
        document_->DrawLegend(*pOptions, plotter);
    plotter.EndPlot();
}

int CConRanges::RequiredWidth() const
{
    if (!document_ || !pOptions)
        return kLegendMinWidth;
    return legendWidthFor(document_->data().legendLines(pOptions->component, pOptions->nLevels), logicalDpiY());
}

QSize CConRanges::sizeHint() const
{
    return QSize(RequiredWidth(), 50);
}

void CConRanges::paintEvent(QPaintEvent*)
{
    DeviceContext dc(*this);
    if (!dc.IsActive())
        return;
    dc.FillDeviceRect(rect(), qRgb(255, 255, 255));
    OnPrepareDC(dc);
    OnDraw(dc);
    plotter.AttachDC(nullptr); // the context ends with this paint
}
