/*
 * Hosts the document windows in an MDI area and routes each command by id. The active child, then
 * this frame, then the application are asked in turn, and the first to claim the id decides its
 * enabling and runs it. UpdateCommands refreshes the main title and every action's enabling and
 * check mark. RequestCommandUpdate defers that through a zero-interval single-shot timer, while a
 * shortcut override inside this window runs it at once. LoadFrame must run before use, since it
 * creates the area, the bars and the timer.
 */
#include "MainFrame.h"

#include "ChildFrame.h"
#include "CommandIds.h"
#include "CommandTable.h"
#include "VistramApp.h"
#include "VistramIcons.h"
#include "VistramView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

namespace {

// Keeps only URLs that name local files; null data or data without URLs gives an empty list, which
// refuses the drag.
QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    return files;
}

} // namespace

CMainFrame::CMainFrame(CVistramApp* app) : app_(app)
{
    setWindowTitle(QStringLiteral("Vistram"));
    setWindowIcon(vistram::applicationIcon());
    setAcceptDrops(true);
}

CMainFrame::~CMainFrame()
{
    // The filter installed by LoadFrame sees events of every object in the application, so it is
    // removed before the rest of the frame goes.
    qApp->removeEventFilter(this);
    // The child windows close with this window; nothing is left to update.
    if (mdiArea_) {
        mdiArea_->disconnect(this);
        // Windows already closed but not yet deleted are no longer listed.
        for (QMdiSubWindow* window : mdiArea_->findChildren<QMdiSubWindow*>()) {
            window->disconnect(this);
            if (auto* child = qobject_cast<CChildFrame*>(window))
                child->GetActiveView()->SetStatusSink({});
        }
    }
}

bool CMainFrame::LoadFrame()
{
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea_);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, &CMainFrame::onSubWindowActivated);

    createActions();
    createMenus();
    // When either bar fails, the timer and event filter are never made, and RequestCommandUpdate
    // then does nothing.
    if (!createToolBar() || !createStatusBar())
        return false;

    updateTimer_ = new QTimer(this);
    updateTimer_->setSingleShot(true);
    // Interval 0 fires once control returns to the event loop. Many requests in one pass restart
    // the same timer and end in a single UpdateCommands.
    updateTimer_->setInterval(0);
    connect(updateTimer_, &QTimer::timeout, this, &CMainFrame::UpdateCommands);
    // Accelerators are matched after the focus widget has seen the key as a
    // shortcut override: the moment to bring their enabling up to date.
    qApp->installEventFilter(this);
    UpdateCommands();
    return true;
}

QList<CChildFrame*> CMainFrame::Children() const
{
    QList<CChildFrame*> children;
    for (QMdiSubWindow* window : mdiArea_->subWindowList())
        if (auto* child = qobject_cast<CChildFrame*>(window))
            children << child;
    return children;
}

CChildFrame* CMainFrame::ActiveChild() const
{
    if (!mdiArea_)
        return nullptr;
    // While the application is not active the area reports no active
    // window; the last one activated still is the active child.
    QMdiSubWindow* window = mdiArea_->currentSubWindow();
    // lastActive_ counts only while the area still lists it, so a closed window is never picked.
    if (!window && lastActive_ && mdiArea_->subWindowList().contains(lastActive_))
        window = lastActive_;
    if (!window) {
        // The last fallback is the most recently activated window still in the area.
        const QList<QMdiSubWindow*> history = mdiArea_->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (!history.isEmpty())
            window = history.last();
    }
    return qobject_cast<CChildFrame*>(window);
}

CVistramView* CMainFrame::ActiveView() const
{
    CChildFrame* child = ActiveChild();
    return child ? child->GetActiveView() : nullptr;
}

CVistramDoc* CMainFrame::ActiveDocument() const
{
    CChildFrame* child = ActiveChild();
    return child ? child->GetDocument() : nullptr;
}

void CMainFrame::AddChild(CChildFrame* child)
{
    mdiArea_->addSubWindow(child);
    // After a child is destroyed the area may be empty, so the menu set and the commands are
    // brought up to date.
    connect(child, &QObject::destroyed, this, [this] {
        selectMenuSet();
        RequestCommandUpdate();
    });
    // The main title follows the active window's title and state.
    connect(child, &QMdiSubWindow::windowStateChanged, this, &CMainFrame::RequestCommandUpdate);
    connect(child, &QWidget::windowTitleChanged, this, &CMainFrame::RequestCommandUpdate);
    child->InitialUpdateFrame();
    child->showMaximized();
    mdiArea_->setActiveSubWindow(child);
    // Recorded here as well, so ActiveChild finds the new child even while the application is not
    // active.
    lastActive_ = child;
    selectMenuSet();
    RequestCommandUpdate();
}

void CMainFrame::onSubWindowActivated(QMdiSubWindow* window)
{
    // A null window, as when the application loses activation, keeps the previous lastActive_.
    if (window)
        lastActive_ = window;
    selectMenuSet();
    RequestCommandUpdate();
}

void CMainFrame::selectMenuSet()
{
    setMenuSet(mdiArea_->subWindowList().isEmpty() ? MenuSet::NoDocument : MenuSet::Document);
}

void CMainFrame::SetMessageText(const QString& text)
{
    statusBar()->showMessage(text.isEmpty() ? QStringLiteral("Ready") : text);
}

QString CMainFrame::MessageText() const
{
    return statusBar()->currentMessage();
}

bool CMainFrame::UpdateCommand(CCmdUI& ui)
{
    if (CChildFrame* child = ActiveChild())
        if (child->OnCmdMsg(ui.m_nID, &ui))
            return true;
    if (OnCmdMsg(ui.m_nID, &ui))
        return true;
    if (app_ && app_->OnCmdMsg(ui.m_nID, &ui))
        return true;
    // No handler claims the id, so it is disabled, and false tells ExecuteCommand not to run it.
    ui.Enable(false);
    return false;
}

bool CMainFrame::ExecuteCommand(int id)
{
    CCmdUI ui(id);
    // A command runs only when some handler claims and enables it; for example, a window command
    // with no child open is refused.
    const bool run = UpdateCommand(ui) && ui.m_enabled;
    if (run) {
        bool done = false;
        // The run walks the same chain as the enabling, stopping at the first handler that takes
        // the id.
        if (CChildFrame* child = ActiveChild())
            done = child->OnCmdMsg(id, nullptr);
        if (!done)
            done = OnCmdMsg(id, nullptr);
        if (!done && app_)
            app_->OnCmdMsg(id, nullptr);
    }
    // Requested even when nothing ran, so the enabling catches up with any change.
    RequestCommandUpdate();
    return run;
}

// "Vistram - name" while a document window is active; Qt's own form,
// "Vistram - [name]", while it is maximized.
void CMainFrame::updateTitle()
{
    const QString application = QStringLiteral("Vistram");
    CChildFrame* child = ActiveChild();
    QString title = application;
    if (child && !child->windowTitle().isEmpty())
        title = child->isMaximized() ? QStringLiteral("%1 - [%2]").arg(application, child->windowTitle())
                                     : QStringLiteral("%1 - %2").arg(application, child->windowTitle());
    if (windowTitle() != title)
        setWindowTitle(title);
}

void CMainFrame::UpdateCommands()
{
    updateTitle();
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) {
        CCmdUI ui(it.key());
        UpdateCommand(ui);
        it.value()->setEnabled(ui.m_enabled);
        // Only checkable actions take the check state; the rest take just their enabling.
        if (it.value()->isCheckable())
            it.value()->setChecked(ui.m_checked);
    }
}

void CMainFrame::RequestCommandUpdate()
{
    if (updateTimer_)
        updateTimer_->start();
}

bool CMainFrame::OnCmdMsg(int id, CCmdUI* ui)
{
    switch (id) {
    case ID_VIEW_TOOLBAR:
        // A non-null ui asks for enabling and check state, and null runs the command.
        ui ? OnUpdateViewToolbar(ui) : OnViewToolbar();
        return true;
    case ID_VIEW_STATUS_BAR:
        ui ? OnUpdateViewStatusBar(ui) : OnViewStatusBar();
        return true;
    case ID_WINDOW_NEW:
    case ID_WINDOW_CASCADE:
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_ARRANGE:
    case ID_NEXT_WINDOW:
    case ID_PREV_WINDOW:
        if (ui)
            OnUpdateMDIWindowCmd(ui);
        else if (id == ID_WINDOW_NEW)
            OnWindowNew();
        else if (id == ID_WINDOW_CASCADE)
            OnWindowCascade();
        else if (id == ID_WINDOW_TILE_HORZ)
            OnWindowTile();
        else if (id == ID_WINDOW_ARRANGE)
            OnWindowArrange();
        else if (id == ID_NEXT_WINDOW)
            mdiArea_->activateNextSubWindow();
        else
            mdiArea_->activatePreviousSubWindow();
        return true;
    default:
        return false;
    }
}

void CMainFrame::OnViewToolbar()
{
    toolBar_->setVisible(!toolBar_->isVisible());
}

void CMainFrame::OnViewStatusBar()
{
    statusBar()->setVisible(!statusBar()->isVisible());
}

// isHidden rather than isVisible: the bars of a window not yet shown count
// as shown.
void CMainFrame::OnUpdateViewToolbar(CCmdUI* ui)
{
    ui->SetCheck(!toolBar_->isHidden());
}

void CMainFrame::OnUpdateViewStatusBar(CCmdUI* ui)
{
    ui->SetCheck(!statusBar()->isHidden());
}

void CMainFrame::OnWindowNew()
{
    // Opens another window on the active document; with no active child or no application, nothing
    // happens.
    if (CVistramDoc* document = ActiveDocument(); document && app_)
        app_->CreateFrame(document);
}

// Qt cascades the windows at their smallest useful size; each takes two
// thirds of the workspace instead, at the place Qt gives it.
void CMainFrame::OnWindowCascade()
{
    mdiArea_->cascadeSubWindows();
    // For example, a 900 by 600 viewport gives windows of 600 by 400.
    const QSize size = mdiArea_->viewport()->size() * 2 / 3;
    for (QMdiSubWindow* window : mdiArea_->subWindowList())
        if (!window->isMinimized() && !window->isMaximized())
            window->resize(size);
}

void CMainFrame::OnWindowTile()
{
    mdiArea_->tileSubWindows();
}

// Minimized windows in rows along the bottom of the area, left to right.
void CMainFrame::OnWindowArrange()
{
    const QRect area = mdiArea_->viewport()->rect();
    int x = 0;
    // One past the area's last row, so the first row of windows sits on the bottom edge.
    int rowBottom = area.bottom() + 1;
    int rowHeight = 0;
    for (QMdiSubWindow* window : mdiArea_->subWindowList()) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        // A row breaks only after its first window. In a 500-wide area, 200-wide windows go at x 0
        // and 200, and the third starts a row above, raised by the tallest window below. A window
        // wider than the area takes a row of its own.
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            rowBottom -= rowHeight;
            rowHeight = 0;
        }
        window->move(x, rowBottom - size.height());
        x += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
}

void CMainFrame::OnUpdateMDIWindowCmd(CCmdUI* ui)
{
    ui->Enable(ActiveChild() != nullptr);
}

bool CMainFrame::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        // Going through SetMessageText, an empty tip shows "Ready" instead of blanking the bar.
        SetMessageText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only keys aimed at widgets of this window refresh the commands.
        if (widget && widget->window() == this)
            UpdateCommands();
    } else if (event->type() == QEvent::ToolTip) {
        if (auto* button = qobject_cast<QToolButton*>(watched))
            if (QAction* action = button->defaultAction())
                if (const CommandInfo* info = findCommand(action->data().toInt()); info && !info->tip)
                    return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QStringList files = localFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // The drop is accepted before the signal; opening the files is left to the receivers of
    // filesDropped.
    emit filesDropped(files);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Every document window is asked to close before the frame's own close is accepted.
    mdiArea_->closeAllSubWindows();
    event->accept();
}
