// The main window's actions, menus, popup menu, toolbar and status bar.

#include "MainWindow.h"

#include "DocumentWindow.h"
#include "CommandIds.h"
#include "CommandTable.h"
#include "VistramIcons.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Menu items that are not commands.
constexpr int kSeparator = 0;
constexpr int kRecentFiles = -1; // the recent-file list, or its greyed placeholder
constexpr int kWindowList = -2;  // one entry per child window

const QList<int> kNoDocumentFile = {ID_FILE_OPEN, kSeparator, ID_FILE_PRINT_SETUP, kSeparator, kRecentFiles,
                                    kSeparator, ID_APP_EXIT};
const QList<int> kNoDocumentView = {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR};
const QList<int> kHelp = {ID_APP_ABOUT};

const QList<int> kDocumentFile = {ID_FILE_OPEN,         ID_FILE_CLOSE,         ID_FILE_SAVE,        ID_FILE_SAVE_AS,
                                  ID_FILE_EXPORT_PICTURE, kSeparator,           ID_FILE_PRINT,         ID_FILE_PRINT_PREVIEW,
                                  ID_FILE_PRINT_SETUP,  kSeparator,            kRecentFiles,        kSeparator,
                                  ID_APP_EXIT};
const QList<int> kDocumentEdit = {ID_EDIT_UNDO, kSeparator, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE};
const QList<int> kDocumentView = {ID_VIEW_TOOLBAR,     ID_VIEW_STATUS_BAR,     kSeparator,          ID_VIEW_COMPONENT,
                                  ID_VIEW_DEFORMATION, ID_VIEW_SHOWMESH,       ID_VIEW_SMOOTHED,    ID_VIEW_DEFORMED,
                                  ID_VIEW_NODENUMBERS, ID_VIEW_ELEMENTNUMBERS, ID_VIEW_EXTREMES,    kSeparator,
                                  ID_VIEW_PROBE,       ID_VIEW_CLEARPROBES,    kSeparator,          ID_VIEW_RESETZOOM,
                                  ID_VIEW_ZOOMIN,      ID_VIEW_ZOOMOUT,        ID_VIEW_PAN,         ID_VIEW_MAGNIFY};
const QList<int> kDocumentWindow = {ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE,
                                    kWindowList};

const QList<int> kToolBar = {ID_FILE_OPEN,      kSeparator,      ID_FILE_PRINT,   kSeparator,
                             ID_VIEW_ZOOMIN,    ID_VIEW_ZOOMOUT, ID_VIEW_RESETZOOM, ID_VIEW_MAGNIFY,
                             ID_VIEW_PAN,       ID_VIEW_PROBE};

const int kPopup[] = {ID_VIEW_COMPONENT, ID_VIEW_DEFORMATION, ID_VIEW_SHOWMESH,
                      ID_VIEW_SMOOTHED,  ID_VIEW_DEFORMED,    ID_VIEW_CLEARPROBES};

const char* const kIndicators[] = {"CAP", "NUM", "SCRL"};

} // namespace

void MainWindow::createActions()
{
    for (const CommandInfo* info : allCommands()) {
        auto* action = new QAction(QString::fromLatin1(info->menuText), this);
        action->setData(info->id);
        action->setShortcuts(commandKeys(*info));
        action->setStatusTip(commandPrompt(*info));
        action->setToolTip(commandTip(*info));
        action->setCheckable(info->checkable);
        action->setIcon(vistram::commandIcon(info->id));
        action->setIconVisibleInMenu(false);
        actions_.insert(info->id, action);
        // Accelerators work whichever menus are showing.
        addAction(action);
    }
    for (int i = 0; i < kRecentFileCount; ++i) {
        auto* action = new QAction(this);
        const int id = ID_FILE_MRU_FILE1 + i;
        action->setData(id);
        action->setStatusTip(QStringLiteral("Open this document"));
        action->setVisible(false);
        actions_.insert(id, action);
    }
    recentPlaceholder_ = new QAction(QStringLiteral("Recent File"), this);
    recentPlaceholder_->setEnabled(false);
}

QMenu* MainWindow::buildMenu(const QString& title, const QList<int>& items)
{
    auto* menu = new QMenu(title, this);
    for (int item : items) {
        switch (item) {
        case kSeparator:
            menu->addSeparator();
            break;
        case kRecentFiles:
            menu->addAction(recentPlaceholder_);
            for (int i = 0; i < kRecentFileCount; ++i)
                menu->addAction(actions_.value(ID_FILE_MRU_FILE1 + i));
            break;
        case kWindowList:
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillWindowList(menu); });
            break;
        default:
            menu->addAction(actions_.value(item));
            break;
        }
    }
    // A menu shows the state of the moment when it opens.
    connect(menu, &QMenu::aboutToShow, this, &MainWindow::updateActions);
    return menu;
}

void MainWindow::createMenus()
{
    noDocumentMenus_ = {buildMenu(QStringLiteral("&File"), kNoDocumentFile),
                        buildMenu(QStringLiteral("&View"), kNoDocumentView),
                        buildMenu(QStringLiteral("&Help"), kHelp)};
    documentMenus_ = {buildMenu(QStringLiteral("&File"), kDocumentFile),
                      buildMenu(QStringLiteral("&Edit"), kDocumentEdit),
                      buildMenu(QStringLiteral("&View"), kDocumentView),
                      buildMenu(QStringLiteral("&Window"), kDocumentWindow),
                      buildMenu(QStringLiteral("&Help"), kHelp)};
    menuSet_ = MenuSet::Document; // so that the next line fills the bar
    setMenuSet(MenuSet::NoDocument);

    // The contour pane's popup: five plot commands, their prompts in the
    // status bar while highlighted.
    popupMenu_ = new QMenu(this);
    for (int id : kPopup)
        popupMenu_->addAction(actions_.value(id));
    connect(popupMenu_, &QMenu::aboutToShow, this, &MainWindow::updateActions);
    connect(popupMenu_, &QMenu::hovered, this, [this](QAction* action) { setMessageText(action->statusTip()); });
    connect(popupMenu_, &QMenu::aboutToHide, this, [this] { setMessageText(QString()); });
}

QList<QMenu*> MainWindow::menus(MenuSet set) const
{
    return set == MenuSet::NoDocument ? noDocumentMenus_ : documentMenus_;
}

void MainWindow::setMenuSet(MenuSet set)
{
    if (set == menuSet_)
        return;
    menuSet_ = set;
    menuBar()->clear();
    for (QMenu* menu : menus(set))
        menuBar()->addMenu(menu);
}

void MainWindow::createToolBar()
{
    toolBar_ = new QToolBar(QStringLiteral("Toolbar"), this);
    toolBar_->setObjectName(QStringLiteral("toolbar"));
    toolBar_->setIconSize(QSize(16, 15));
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    for (int item : kToolBar) {
        if (item == kSeparator) {
            toolBar_->addSeparator();
            continue;
        }
        QAction* action = actions_.value(item);
        toolBar_->addAction(action);
        // A command without a tip shows none (Qt would show its menu text).
        if (QWidget* button = toolBar_->widgetForAction(action))
            button->installEventFilter(this);
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);
}

void MainWindow::createStatusBar()
{
    QStatusBar* bar = statusBar();
    valueField_ = new QLabel(bar);
    valueField_->setObjectName(QStringLiteral("value"));
    valueField_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    valueField_->setMinimumWidth(valueField_->fontMetrics().horizontalAdvance(
        QStringLiteral("SIGXX = -4.6713E+06  at (-2500.00, -750.00)  element 123456")));
    bar->addPermanentWidget(valueField_);
    for (const char* text : kIndicators) {
        auto* label = new QLabel(QString::fromLatin1(text), bar);
        label->setObjectName(QString::fromLatin1(text));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(label->text()) + 12);
        // Qt cannot read the state of the lock keys, so the panes stay greyed.
        label->setEnabled(false);
        bar->addPermanentWidget(label);
        indicators_ << label;
    }
    setMessageText(QString());
}

void MainWindow::fillWindowList(QMenu* menu)
{
    for (QAction* action : std::as_const(windowListActions_)) {
        menu->removeAction(action);
        delete action;
    }
    windowListActions_.clear();
    if (windows().isEmpty())
        return;
    windowListActions_ << menu->addSeparator();
    const QMdiSubWindow* active = activeWindow();
    int number = 0;
    for (QMdiSubWindow* window : mdiArea_->subWindowList()) {
        if (++number > 9)
            break;
        QString title = window->windowTitle();
        title.replace('&', QStringLiteral("&&"));
        QAction* action = menu->addAction(QStringLiteral("&%1 %2").arg(number).arg(title));
        action->setCheckable(true);
        action->setChecked(window == active);
        QPointer<QMdiSubWindow> target(window);
        connect(action, &QAction::triggered, this, [this, target] {
            if (target)
                mdiArea_->setActiveSubWindow(target);
        });
        windowListActions_ << action;
    }
}

void MainWindow::setRecentFiles(const QStringList& paths)
{
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* action = actions_.value(ID_FILE_MRU_FILE1 + i);
        const bool used = i < paths.size();
        action->setVisible(used);
        if (used) {
            QString shown = paths[i];
            shown.replace('&', QStringLiteral("&&"));
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        }
    }
    recentPlaceholder_->setVisible(paths.isEmpty());
}
