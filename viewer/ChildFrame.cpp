#include "ChildFrame.h"

#include "CommandIds.h"
#include "ConRanges.h"
#include "VistramDoc.h"
#include "VistramIcons.h"
#include "VistramView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSplitter>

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
    splitter_ = new QSplitter(Qt::Horizontal, this);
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
