#include "ChildFrame.h"

#include "ConData.h"
#include "CommandIds.h"
#include "ConRanges.h"
#include "VistramDoc.h"
#include "VistramIcons.h"
#include "VistramView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QPainter>
#include <QSplitter>
#include <QTimer>

namespace {

// The handle between legend and contour pane: a bar in the palette's mid
// tone with dark edges, so it can be seen whatever the style.
class VisibleHandle : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Mid));
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, 0, 0, height() - 1);
        painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    }
};

class PaneSplitter : public QSplitter {
public:
    using QSplitter::QSplitter;

protected:
    QSplitterHandle* createHandle() override { return new VisibleHandle(orientation(), this); }
};

constexpr int kHandleWidth = 6;

} // namespace

CChildFrame::CChildFrame(CVistramDoc* document, QWidget* parent) : QMdiSubWindow(parent), document_(document)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(vistram::documentIcon());
    OnCreateClient();
}

CChildFrame::~CChildFrame() = default;

CVistramDoc* CChildFrame::GetDocument() const
{
    return document_;
}

void CChildFrame::OnCreateClient()
{
    splitter_ = new PaneSplitter(Qt::Horizontal, this);
    splitter_->setHandleWidth(kHandleWidth);
    splitter_->setChildrenCollapsible(false);
    legend_ = new CConRanges(splitter_);
    view_ = new CVistramView(splitter_);
    legend_->setDocument(document_);
    view_->setDocument(document_);
    splitter_->addWidget(legend_);
    splitter_->addWidget(view_);
    // The legend keeps its width; the contour pane takes what the window gains.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    setWidget(splitter_);
    setFocusProxy(view_);
    splitter_->installEventFilter(this);
    // New lines in the legend (another component, another file) may want
    // another width. Fitted once control returns to the event loop: the
    // view tells of its options also from within its paint, and resizing it
    // there would pull its picture from under the painter.
    connect(view_, &CVistramView::OptionsChanged, this, &CChildFrame::FitLegend, Qt::QueuedConnection);
    if (document_)
        connect(document_, &CVistramDoc::contentsChanged, this, &CChildFrame::FitLegend, Qt::QueuedConnection);
}

void CChildFrame::FitLegend()
{
    const int total = splitter_->width();
    const int width = legendWidthWithin(legend_->RequiredWidth(), total);
    legend_->setMinimumWidth(width);
    if (legend_->width() == width && legendWidth_ == width)
        return;
    legendWidth_ = width;
    splitter_->setSizes({width, std::max(1, total - width - splitter_->handleWidth())});
}

bool CChildFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The cap of half the window follows the window's width.
    if (watched == splitter_ && event->type() == QEvent::Resize) {
        const int width = legendWidthWithin(legend_->RequiredWidth(), splitter_->width());
        if (width != legend_->minimumWidth() || legend_->width() < width)
            QTimer::singleShot(0, this, &CChildFrame::FitLegend);
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

// The first time the window is shown restored (by Restore or Cascade) it
// would keep the small size it had before it was first maximized: it takes
// two thirds of the workspace instead. Later sizes are the user's.
void CChildFrame::changeEvent(QEvent* event)
{
    QMdiSubWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || hasNormalSize_)
        return;
    if (isMaximized() || isMinimized())
        return;
    hasNormalSize_ = true;
    QTimer::singleShot(0, this, [this] {
        if (QMdiArea* area = mdiArea(); area && !isMaximized() && !isMinimized())
            resize(area->viewport()->size() * 2 / 3);
    });
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted())
        emit frameClosed(this);
}

void CChildFrame::InitialUpdateFrame()
{
    legend_->OnInitialUpdate();
    view_->OnInitialUpdate();
    FitLegend();
}

bool CChildFrame::OnCmdMsg(int id, CCmdUI* ui)
{
    if (view_ && view_->OnCmdMsg(id, ui))
        return true;
    switch (id) {
    case ID_NEXT_PANE:
    case ID_PREV_PANE:
        if (ui)
            OnUpdateNextPane(ui);
        else if (id == ID_NEXT_PANE)
            OnNextPane();
        else
            OnPrevPane();
        return true;
    default:
        return false;
    }
}

void CChildFrame::OnNextPane()
{
    activatePane(1);
}

void CChildFrame::OnPrevPane()
{
    activatePane(-1);
}

void CChildFrame::OnUpdateNextPane(CCmdUI* ui)
{
    ui->Enable(splitter_->count() > 1);
}

// The legend never takes the focus, so the focus moves among the panes that do.
void CChildFrame::activatePane(int step)
{
    const int count = splitter_->count();
    int current = -1;
    for (int i = 0; i < count; ++i) {
        QWidget* pane = splitter_->widget(i);
        if (pane == QApplication::focusWidget() || pane->isAncestorOf(QApplication::focusWidget()))
            current = i;
    }
    for (int k = 1; k <= count; ++k) {
        const int i = ((current < 0 ? 0 : current) + step * k + count * k) % count;
        QWidget* pane = splitter_->widget(i);
        if (pane->focusPolicy() != Qt::NoFocus) {
            pane->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}
