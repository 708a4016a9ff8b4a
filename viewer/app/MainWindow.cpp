/*
 * Runs the main window: an MDI area of document windows, a line-plot dock, and the command
 * actions. actions_ is indexed by Command. onCommand links each action to a slot that runs only if
 * updateActions still finds it enabled. updateActions sets each action's enabled and checked state
 * from the active window's pane and then updates the title. addWindow connects each pane's signals
 * to updateActions, updateLinePlot and the status bar. activeWindow falls back to lastActive_ and
 * then to the activation history, so commands still find a window while the application is
 * inactive.
 */
#include "MainWindow.h"

#include "AboutDialog.h"
#include "Application.h"
#include "Command.h"
#include "CommandTable.h"
#include "ContourPane.h"
#include "Document.h"
#include "DocumentWindow.h"
#include "LegendPainter.h"
#include "LinePlotDock.h"
#include "UserMessage.h"
#include "PlotOptions.h"
#include "VistramIcons.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

namespace {

// Only local-file URLs are kept; the list is empty for null data or data without URLs.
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

MainWindow::MainWindow(Application* app) : app_(app)
{
    setWindowTitle(QStringLiteral("Vistram"));
    setWindowIcon(vistram::applicationIcon());
    setAcceptDrops(true);

    mdiArea_ = new QMdiArea(this);
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea_);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, &MainWindow::onSubWindowActivated);

    // The dock starts hidden and is shown when a pane changes its profile line or the line tool
    // starts drawing.
    linePlot_ = new LinePlotDock(this);
    addDockWidget(Qt::RightDockWidgetArea, linePlot_);
    linePlot_->hide();
    // The Points button goes through runCommand, so it does nothing while LinePoints is disabled.
    connect(linePlot_, &LinePlotDock::pointsRequested, this, [this] { runCommand(Command::LinePoints); });

    // connectCommands indexes actions_ and updateActions reads toolBar_, so createActions and
    // createToolBar must come before them.
    createActions();
    connectCommands();
    createMenus();
    createToolBar();
    createStatusBar();
    updateActions();
}

MainWindow::~MainWindow()
{
    // The document windows close with this window; nothing is left to update.
    mdiArea_->disconnect(this);
    for (QMdiSubWindow* window : mdiArea_->findChildren<QMdiSubWindow*>()) {
        window->disconnect(this);
        if (auto* document = qobject_cast<DocumentWindow*>(window)) {
            document->contourPane()->disconnect(this);
            // Clearing the sink stops the panes from sending status text here.
            document->contourPane()->setStatusSink({});
        }
    }
}

QList<DocumentWindow*> MainWindow::windows() const
{
    QList<DocumentWindow*> list;
    // Subwindows that are not DocumentWindows are skipped.
    for (QMdiSubWindow* window : mdiArea_->subWindowList())
        if (auto* document = qobject_cast<DocumentWindow*>(window))
            list << document;
    return list;
}

DocumentWindow* MainWindow::activeWindow() const
{
    // While the application is not active the area reports no active
    // window; the last one activated still is the active window.
    QMdiSubWindow* window = mdiArea_->currentSubWindow();
    // lastActive_ is used only while the area still lists it, since that window may have closed.
    if (!window && lastActive_ && mdiArea_->subWindowList().contains(lastActive_))
        window = lastActive_;
    if (!window) {
        // The last resort is the most recently activated window, which is last in
        // activation-history order.
        const QList<QMdiSubWindow*> history = mdiArea_->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (!history.isEmpty())
            window = history.last();
    }
    return qobject_cast<DocumentWindow*>(window);
}

ContourPane* MainWindow::activePane() const
{
    DocumentWindow* window = activeWindow();
    return window ? window->contourPane() : nullptr;
}

Document* MainWindow::activeDocument() const
{
    DocumentWindow* window = activeWindow();
    return window ? window->document() : nullptr;
}

void MainWindow::addWindow(DocumentWindow* window)
{
    mdiArea_->addSubWindow(window);
    ContourPane* pane = window->contourPane();
    // The sink lives in the pane; the QPointer makes it do nothing once the main window is gone.
    QPointer<MainWindow> self(this);
    pane->setStatusSink([self](const QString& text) {
        if (self)
            self->setMessageText(text);
    });
    connect(pane, &ContourPane::optionsChanged, this, &MainWindow::updateActions);
    connect(pane, &ContourPane::optionsChanged, this, &MainWindow::updateLinePlot);
    // A new profile line shows the dock even if the user had hidden it.
    connect(pane, &ContourPane::profileLineChanged, this, [this] {
        linePlot_->show();
        updateLinePlot();
    });
    connect(pane, &ContourPane::meshHiddenChanged, this, &MainWindow::updateActions);
    // valueField_ is created by createStatusBar in the constructor, before any window can be
    // added.
    connect(pane, &ContourPane::cursorTextChanged, valueField_, &QLabel::setText);
    if (Document* document = pane->document()) {
        connect(document, &Document::reloaded, pane, &ContourPane::documentReloaded);
        connect(document, &Document::reloadFailed, this, [this, document](const QString& reason) {
            setMessageText(QStringLiteral("%1 could not be read again (%2); showing the data read before")
                               .arg(document->title(), reason.simplified()));
        });
    }
    connect(pane, &PlotView::modeChanged, this, &MainWindow::updateActions);
    connect(pane, &ContourPane::popupRequested, this,
            [this, pane](const QPoint& at) { showPopup(pane, at); });
    // The main title follows the active window's title and state.
    connect(window, &QMdiSubWindow::windowStateChanged, this, &MainWindow::updateActions);
    connect(window, &QWidget::windowTitleChanged, this, &MainWindow::updateActions);
    // Once the window is gone (not while it is being destroyed: it is no
    // longer a window then, though the area may still list it).
    connect(window, &QObject::destroyed, this, [this] {
        // The zero timer reads the window list after destruction has finished.
        QTimer::singleShot(0, this, [this] {
            setMenuSet(mdiArea_->subWindowList().isEmpty() ? MenuSet::NoDocument : MenuSet::Document);
            updateActions();
        });
    });
    window->showMaximized();
    mdiArea_->setActiveSubWindow(window);
    // lastActive_ is set here too, in case activation does not emit subWindowActivated.
    lastActive_ = window;
    setMenuSet(MenuSet::Document);
    updateActions();
}

void MainWindow::onSubWindowActivated(QMdiSubWindow* window)
{
    if (window)
        lastActive_ = window;
    // The menu set depends only on whether any subwindow remains.
    setMenuSet(mdiArea_->subWindowList().isEmpty() ? MenuSet::NoDocument : MenuSet::Document);
    updateActions();
    updateLinePlot();
}

void MainWindow::updateLinePlot()
{
    ContourPane* pane = activePane();
    if (!pane) {
        // With no pane, the dock shows its note on how to draw a line.
        linePlot_->showLine(nullptr, std::nullopt, -1);
        return;
    }
    linePlot_->showLine(pane->document(), pane->profileLine(), pane->options().component);
}

void MainWindow::setMessageText(const QString& text)
{
    // Empty text shows "Ready".
    statusBar()->showMessage(text.isEmpty() ? QStringLiteral("Ready") : text);
}

QString MainWindow::messageText() const
{
    return statusBar()->currentMessage();
}

// "Vistram - name" while a document window is active; Qt's own form,
// "Vistram - [name]", while it is maximized.
void MainWindow::updateTitle()
{
    const QString application = QStringLiteral("Vistram");
    DocumentWindow* window = activeWindow();
    QString title = application;
    if (window && !window->windowTitle().isEmpty())
        title = window->isMaximized() ? QStringLiteral("%1 - [%2]").arg(application, window->windowTitle())
                                      : QStringLiteral("%1 - %2").arg(application, window->windowTitle());
    if (windowTitle() != title)
        setWindowTitle(title);
}

void MainWindow::updateActions()
{
    DocumentWindow* window = activeWindow();
    ContourPane* pane = window ? window->contourPane() : nullptr;
    const PlotOptions options = pane ? pane->options() : PlotOptions();
    // checked is applied only to checkable actions; other actions just get their enabled state.
    auto set = [this](Command command, bool enabled, bool checked = false) {
        QAction* action = actions_[std::size_t(command)];
        action->setEnabled(enabled);
        if (action->isCheckable())
            action->setChecked(checked);
    };

    // Without an Application, the file commands stay disabled.
    const bool application = app_ != nullptr;
    for (Command id : {Command::New, Command::Open, Command::PrintSetup})
        set(id, application);
    set(Command::About, true);
    set(Command::Exit, true);
    for (Command id : {Command::Close, Command::Save, Command::SaveAs})
        set(id, application && window);
    const bool hasPicture = pane && pane->document() && !pane->document()->isEmpty();
    set(Command::ExportPicture, hasPicture);
    // With 3 recent files, recent commands 0 to 2 are enabled and the rest disabled.
    const int recent = application ? app_->recentFiles().Count() : 0;
    for (int i = 0; i < kRecentFileCount; ++i)
        set(recentFileCommand(i), i < recent);
    for (Command id : {Command::Undo, Command::Cut, Command::Paste})
        set(id, false);
    set(Command::Copy, hasPicture);
    set(Command::ToolBar, true, !toolBar_->isHidden());   // isHidden: bars of a window not yet shown count as shown
    set(Command::StatusBar, true, !statusBar()->isHidden());

    const bool hasPane = pane != nullptr;
    for (Command id : {Command::Print, Command::PrintPreview, Command::Component, Command::ZoomIn, Command::ZoomOut,
                   Command::ResetZoom})
        set(id, hasPane);
    set(Command::Deformation, hasPane && options.factorKnown);
    set(Command::ShowMesh, hasPane && options.component != -1, hasPane && options.showMesh);
    set(Command::Smoothed, hasPane && options.component != -1, hasPane && options.smoothed);
    set(Command::Deformed, hasPane, hasPane && options.deformed);
    set(Command::NodeNumbers, hasPane && options.showMesh, hasPane && options.nodeNumbers);
    set(Command::ElementNumbers, hasPane && options.showMesh, hasPane && options.elementNumbers);
    set(Command::ShowExtremes, hasPane && options.component != -1, hasPane && options.showExtremes);
    set(Command::Probe, hasPane, hasPane && pane->probing());
    set(Command::ClearProbes, hasPane && !options.probes.empty());
    // The line tools need a document that holds data, not just a pane.
    const bool hasData = hasPane && pane->document() && !pane->document()->isEmpty();
    set(Command::LineTool, hasData, hasData && pane->drawingLine());
    set(Command::LinePoints, hasData);
    set(Command::Pan, hasPane, hasPane && pane->panning());
    set(Command::Magnify, hasPane, hasPane && pane->magnifying());

    for (Command id : {Command::NewWindow, Command::Cascade, Command::Tile, Command::ArrangeIcons, Command::NextWindow,
                   Command::PreviousWindow})
        set(id, window != nullptr);
    for (Command id : {Command::NextPane, Command::PreviousPane})
        set(id, window && window->splitter()->count() > 1);

    // The active window's note that its mesh is too dense to draw whole.
    const QString meshNote = QString::fromLatin1(kMeshHiddenNote);
    // The mesh note is cleared only if the status bar still shows it, so other messages are left
    // alone.
    if (pane && pane->meshHidden())
        setMessageText(meshNote);
    else if (messageText() == meshNote)
        setMessageText(QString());

    updateTitle();
}

// The active window's plot as an export draws it, at the size of the
// window's panes: the window's view (centre and zoom) with its options and
// legend, and under them the caption of the printed page.
std::optional<PlotExport> MainWindow::activePicture() const
{
    DocumentWindow* window = activeWindow();
    ContourPane* pane = window ? window->contourPane() : nullptr;
    if (!pane || !pane->document() || pane->document()->isEmpty())
        return std::nullopt;
    // The size has a floor: a 50 x 40 splitter gives kLegendMinWidth + 100 by 100.
    const QSize size(std::max(window->splitter()->width(), kLegendMinWidth + 100),
                     std::max(window->splitter()->height(), 100));
    return std::optional<PlotExport>(std::in_place, pane->document()->data(), pane->options(), size,
                                     pane->view().state(), pane->document()->title());
}

bool MainWindow::copyPicture()
{
    std::optional<PlotExport> picture = activePicture();
    if (!picture)
        return false;
    QApplication::clipboard()->setImage(picture->image());
    return true;
}

bool MainWindow::exportPicture(const QString& path, QString* error)
{
    std::optional<PlotExport> picture = activePicture();
    // Reasons are checked in order: no plot, then an unknown extension, then a write failure
    // prefixed with the path.
    const std::optional<PlotExport::Format> format = PlotExport::formatForPath(path);
    QString reason;
    if (!picture)
        reason = QStringLiteral("There is no plot to export.");
    else if (!format)
        reason = path + QStringLiteral("\nUse a name ending in .png, .svg or .pdf.");
    else if (!picture->write(path, *format, reason))
        reason = path + QLatin1Char('\n') + reason;
    else
        return true;
    // error is optional; the reason is dropped when it is null.
    if (error)
        *error = reason;
    return false;
}

bool MainWindow::runCommand(Command command)
{
    // The state is refreshed first so a stale enabled flag does not decide.
    updateActions();
    QAction* action = actions_[std::size_t(command)];
    // Returns false for a disabled or missing action, and the slot is not run.
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

// The slot runs only if the command is enabled in the state of the moment
// (an action may be stale, or triggered by a test or a script); the state
// is brought up to date again after it.
void MainWindow::onCommand(Command command, std::function<void()> slot)
{
    QAction* action = actions_[std::size_t(command)];
    connect(action, &QAction::triggered, this, [this, action, slot = std::move(slot)] {
        updateActions();
        if (!action->isEnabled())
            return;
        slot();
        updateActions();
    });
}

void MainWindow::onPaneCommand(Command command, void (ContourPane::*slot)())
{
    onCommand(command, [this, slot] {
        if (ContourPane* pane = activePane())
            (pane->*slot)();
    });
}

void MainWindow::connectCommands()
{
    onCommand(Command::New, [this] { app_->newDocument(); });
    onCommand(Command::Open, [this] { app_->openWithDialog(); });
    onCommand(Command::PrintSetup, [this] { app_->printSetup(); });
    onCommand(Command::Close, [this] { app_->closeDocument(activeDocument()); });
    onCommand(Command::Save, [this] { app_->saveDocument(activeDocument(), false); });
    onCommand(Command::SaveAs, [this] { app_->saveDocument(activeDocument(), true); });
    onCommand(Command::ExportPicture, [this] {
        // In the document's folder, named after its file.
        const Document* document = activeDocument();
        // The suggestion is the dialog folder, plus the file's name with its last suffix swapped:
        // "beam.v2.dat" becomes "beam.v2.png".
        QString suggested = app_ ? app_->dialogFolder() : QString();
        if (document && !document->pathName().isEmpty())
            suggested = QDir(suggested).filePath(QFileInfo(document->pathName()).completeBaseName() + ".png");
        const QString path = QFileDialog::getSaveFileName(
            this, QStringLiteral("Export Picture"), suggested,
            QStringLiteral("PNG picture (*.png);;SVG drawing (*.svg);;PDF page (*.pdf)"));
        QString error;
        // An empty path means the dialog was cancelled; there is nothing to report.
        if (!path.isEmpty() && !exportPicture(path, &error))
            vistram::messageBox(this, error);
    });
    onCommand(Command::Copy, [this] { copyPicture(); });
    for (int i = 0; i < kRecentFileCount; ++i)
        onCommand(recentFileCommand(i), [this, i] { app_->openRecentFile(i); });
    onCommand(Command::About, [this] {
        AboutDialog dialog(this);
        dialog.exec();
    });
    onCommand(Command::Exit, [this] { close(); });

    onPaneCommand(Command::Print, &PlotView::print);
    onPaneCommand(Command::PrintPreview, &PlotView::printPreview);
    // Each press flips visibility, because the new visible state is the old hidden state.
    onCommand(Command::ToolBar, [this] { toolBar_->setVisible(toolBar_->isHidden()); });
    onCommand(Command::StatusBar, [this] { statusBar()->setVisible(statusBar()->isHidden()); });
    onPaneCommand(Command::Component, &ContourPane::chooseComponent);
    onPaneCommand(Command::Deformation, &ContourPane::changeDeformation);
    onPaneCommand(Command::ShowMesh, &ContourPane::toggleMesh);
    onPaneCommand(Command::Smoothed, &ContourPane::toggleSmoothed);
    onPaneCommand(Command::Deformed, &ContourPane::toggleDeformed);
    onPaneCommand(Command::NodeNumbers, &ContourPane::toggleNodeNumbers);
    onPaneCommand(Command::ElementNumbers, &ContourPane::toggleElementNumbers);
    onPaneCommand(Command::ShowExtremes, &ContourPane::toggleExtremes);
    onPaneCommand(Command::Probe, &ContourPane::toggleProbe);
    onPaneCommand(Command::ClearProbes, &ContourPane::clearProbes);
    onCommand(Command::LineTool, [this] {
        ContourPane* pane = activePane();
        // pane is not null here, because LineTool is enabled only when there is a pane with data.
        pane->toggleLineTool();
        if (pane->drawingLine())
            linePlot_->show();
    });
    onCommand(Command::LinePoints, [this] {
        // The dialog is modal and the pane may be destroyed while it is open, so the line is
        // applied only if the QPointer is still set and the dialog was not cancelled.
        QPointer<ContourPane> pane = activePane();
        const std::optional<QLineF> line = askLinePoints(this, pane->profileLine());
        if (line && pane)
            pane->setProfileLine(line);
    });
    onPaneCommand(Command::ResetZoom, &PlotView::resetZoom);
    onPaneCommand(Command::ZoomIn, &PlotView::zoomIn);
    onPaneCommand(Command::ZoomOut, &PlotView::zoomOut);
    onPaneCommand(Command::Pan, &PlotView::togglePan);
    onPaneCommand(Command::Magnify, &PlotView::toggleMagnify);

    onCommand(Command::NewWindow, [this] { app_->newWindow(activeDocument()); });
    onCommand(Command::Cascade, [this] { cascade(); });
    onCommand(Command::Tile, [this] { mdiArea_->tileSubWindows(); });
    onCommand(Command::ArrangeIcons, [this] { arrangeIcons(); });
    onCommand(Command::NextWindow, [this] { mdiArea_->activateNextSubWindow(); });
    onCommand(Command::PreviousWindow, [this] { mdiArea_->activatePreviousSubWindow(); });
    // activeWindow() is not null here, because NextPane and PreviousPane require a window.
    onCommand(Command::NextPane, [this] { activeWindow()->focusPane(1); });
    onCommand(Command::PreviousPane, [this] { activeWindow()->focusPane(-1); });
}

// Each window takes two thirds of the workspace, every next one a title
// bar's height (and a little) further right and down, so that every title
// shows; the active window comes last, on top. A window that would reach
// past the workspace starts a new run at the top left.
void MainWindow::cascade()
{
    // Minimized windows are left out; the active one goes last so raise() leaves it on top.
    QList<QMdiSubWindow*> order;
    QMdiSubWindow* active = activeWindow();
    for (QMdiSubWindow* window : mdiArea_->subWindowList())
        if (!window->isMinimized() && window != active)
            order << window;
    if (active && !active->isMinimized())
        order << active;
    const QSize area = mdiArea_->viewport()->size();
    // Each window is two thirds of the viewport in both width and height.
    const QSize size = area * 2 / 3;
    QPoint at(0, 0);
    for (QMdiSubWindow* window : std::as_const(order)) {
        if (window->isMaximized())
            window->showNormal();
        window->resize(size);
        // A window that would cross the right or bottom edge starts again at the top left.
        if (at.x() + size.width() > area.width() || at.y() + size.height() > area.height())
            at = QPoint(0, 0);
        window->move(at);
        window->raise();
        const int step = cascadeStep(window);
        at += QPoint(step, step);
    }
    if (active)
        mdiArea_->setActiveSubWindow(active);
}

int MainWindow::cascadeStep(const QMdiSubWindow* window)
{
    const QWidget* contents = window->widget();
    // The offset is the top of the contents, which is the title bar's height, or the style's
    // title-bar metric when there is no contents widget; 4 is added either way.
    return (contents ? contents->geometry().top() : window->style()->pixelMetric(QStyle::PM_TitleBarHeight)) + 4;
}

// Minimized windows in rows along the bottom of the area, left to right.
void MainWindow::arrangeIcons()
{
    const QRect area = mdiArea_->viewport()->rect();
    int x = 0;
    // The rows start at the bottom edge of the viewport and stack upward.
    int rowBottom = area.bottom() + 1;
    int rowHeight = 0;
    for (QMdiSubWindow* window : mdiArea_->subWindowList()) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        // The row wraps only if it already holds a window (x > 0), so a window wider than the area
        // still gets a place.
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            // The next row sits above the tallest window of the row just finished.
            rowBottom -= rowHeight;
            rowHeight = 0;
        }
        window->move(x, rowBottom - size.height());
        x += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
}

// The popup shows the main window's own actions, so its items act on the
// active window: the pane's window becomes active first.
void MainWindow::showPopup(ContourPane* pane, const QPoint& globalPosition)
{
    // The walk up the parents finds the subwindow that holds the pane.
    for (QWidget* w = pane->parentWidget(); w; w = w->parentWidget()) {
        if (auto* window = qobject_cast<QMdiSubWindow*>(w)) {
            mdiArea_->setActiveSubWindow(window);
            break;
        }
    }
    // The actions are refreshed for the newly active window before the menu shows them.
    updateActions();
    popupMenu_->exec(globalPosition);
}

bool MainWindow::event(QEvent* event)
{
    // Status tips go through setMessageText, so an empty tip shows "Ready".
    if (event->type() == QEvent::StatusTip) {
        setMessageText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

// A command without a tip shows none on its toolbar button (Qt would show
// its menu text).
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The button's action carries its Command in data(); when that command has no tip, the tooltip
    // event is swallowed.
    if (event->type() == QEvent::ToolTip)
        if (auto* button = qobject_cast<QToolButton*>(watched))
            if (QAction* action = button->defaultAction())
                if (const CommandInfo* info = findCommand(Command(action->data().toInt())); info && !info->tip)
                    return true;
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag is accepted only if it carries at least one local file.
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QStringList files = localFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    emit filesDropped(files);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The geometry is saved before the subwindows close.
    if (app_)
        app_->saveMainWindowGeometry();
    mdiArea_->closeAllSubWindows();
    event->accept();
}
