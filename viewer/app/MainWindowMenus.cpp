// The main window's actions, menus, popup menu, toolbar and status bar.

#include "MainWindow.h"

#include "DocumentWindow.h"
#include "Command.h"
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

// A menu's or the toolbar's entry.
struct MenuItem {
    // Only Kind::Command items carry a meaningful command; the other kinds expand when a menu is
    // built into a separator, the recent-file actions with their placeholder, or a hook that
    // rebuilds the window list.
    enum class Kind { Command, Separator, RecentFiles, WindowList };
    // Implicit, so the tables below can list bare Command values beside the kind constants.
    constexpr MenuItem(Command c) : kind(Kind::Command), command(c) {}
    // Command::New only fills the field: buildMenu reads the command for Kind::Command items
    // alone, and createToolBar for every non-separator, so kToolBar may hold only commands and
    // separators.
    constexpr explicit MenuItem(Kind k) : kind(k), command(Command::New) {}
    Kind kind;
    Command command;
};

namespace {

// The menus' and the toolbar's entries in order: a command, or an item that
// is none (a separator, the recent-file list or its greyed placeholder, one
// entry per child window).
constexpr MenuItem kSeparator{MenuItem::Kind::Separator};
constexpr MenuItem kRecentFiles{MenuItem::Kind::RecentFiles};
constexpr MenuItem kWindowList{MenuItem::Kind::WindowList};

// The menus shown while no document window is active; kHelp serves both sets.
const QList<MenuItem> kNoDocumentFile = {Command::Open, kSeparator, Command::PrintSetup, kSeparator, kRecentFiles,
                                         kSeparator, Command::Exit};
const QList<MenuItem> kNoDocumentView = {Command::ToolBar, Command::StatusBar};
const QList<MenuItem> kHelp = {Command::About};

// The same QAction objects appear in both File menus, the toolbar and the popup, so one enabled or
// checked state set by updateActions shows everywhere at once.
const QList<MenuItem> kDocumentFile = {Command::Open,     Command::Close,        Command::Save,       Command::SaveAs,
                                       Command::ExportPicture, kSeparator,       Command::Print,      Command::PrintPreview,
                                       Command::PrintSetup, kSeparator,          kRecentFiles,        kSeparator,
                                       Command::Exit};
const QList<MenuItem> kDocumentEdit = {Command::Undo, kSeparator, Command::Cut, Command::Copy, Command::Paste};
const QList<MenuItem> kDocumentView = {Command::ToolBar,     Command::StatusBar,      kSeparator,            Command::Component,
                                       Command::Deformation, Command::ShowMesh,       Command::Smoothed,     Command::Deformed,
                                       Command::NodeNumbers, Command::ElementNumbers, Command::ShowExtremes, kSeparator,
                                       Command::Probe,       Command::ClearProbes,    Command::LineTool,     Command::LinePoints,
                                       kSeparator,           Command::ResetZoom,
                                       Command::ZoomIn,      Command::ZoomOut,        Command::Pan,          Command::Magnify};
const QList<MenuItem> kDocumentWindow = {Command::NewWindow, Command::Cascade, Command::Tile, Command::ArrangeIcons,
                                         kWindowList};

const QList<MenuItem> kToolBar = {Command::Open,   kSeparator,       Command::Print,     kSeparator,
                                  Command::ZoomIn, Command::ZoomOut, Command::ResetZoom, Command::Magnify,
                                  Command::Pan,    Command::Probe,   Command::LineTool};

const Command kPopup[] = {Command::Component, Command::Deformation, Command::ShowMesh,
                          Command::Smoothed,  Command::Deformed,    Command::ClearProbes};

// Each text is also its label's object name.
const char* const kIndicators[] = {"CAP", "NUM", "SCRL"};

} // namespace

// Each command from allCommands gets one action, owned by the window, stored in actions_ at its
// command's value and tagged with that value in data().
void MainWindow::createActions()
{
    for (const CommandInfo* info : allCommands()) {
        auto* action = new QAction(QString::fromLatin1(info->menuText), this);
        action->setData(int(info->command));
        action->setShortcuts(commandKeys(*info));
        action->setStatusTip(commandPrompt(*info));
        action->setToolTip(commandTip(*info));
        action->setCheckable(info->checkable);
        action->setIcon(vistram::commandIcon(info->command));
        action->setIconVisibleInMenu(false);
        // action(command) reads this slot; a command with no entry in allCommands keeps the null
        // from the array's {} initializer.
        actions_[std::size_t(info->command)] = action;
        // Accelerators work whichever menus are showing.
        addAction(action);
    }
    // The recent-file slots start hidden and without text; setRecentFiles gives them text and
    // shows those in use.
    for (int i = 0; i < kRecentFileCount; ++i) {
        auto* action = new QAction(this);
        const Command command = recentFileCommand(i);
        action->setData(int(command));
        action->setStatusTip(QStringLiteral("Open this document"));
        action->setVisible(false);
        actions_[std::size_t(command)] = action;
    }
    recentPlaceholder_ = new QAction(QStringLiteral("Recent File"), this);
    recentPlaceholder_->setEnabled(false);
}

QMenu* MainWindow::buildMenu(const QString& title, const QList<MenuItem>& items)
{
    auto* menu = new QMenu(title, this);
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuItem::Kind::RecentFiles:
            // One placeholder and one set of recent-file actions serve both File menus, so a
            // visibility change shows in both.
            menu->addAction(recentPlaceholder_);
            for (int i = 0; i < kRecentFileCount; ++i)
                menu->addAction(action(recentFileCommand(i)));
            break;
        case MenuItem::Kind::WindowList:
            // Nothing is added here: each time the menu opens, fillWindowList replaces the window
            // entries at its end, before updateActions runs from the connection below.
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillWindowList(menu); });
            break;
        case MenuItem::Kind::Command:
            menu->addAction(action(item.command));
            break;
        }
    }
    // A menu shows the state of the moment when it opens.
    connect(menu, &QMenu::aboutToShow, this, &MainWindow::updateActions);
    return menu;
}

void MainWindow::createMenus()
{
    // Both sets are built once and kept; setMenuSet only swaps which of these menus the menu bar
    // holds.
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
    // Reusing the window's actions keeps the popup's checks and greying the same as the View
    // menu's.
    for (Command command : kPopup)
        popupMenu_->addAction(action(command));
    connect(popupMenu_, &QMenu::aboutToShow, this, &MainWindow::updateActions);
    // Shows the highlighted command's prompt; the aboutToHide connection then returns the pane to
    // its empty state.
    connect(popupMenu_, &QMenu::hovered, this, [this](QAction* action) { setMessageText(action->statusTip()); });
    connect(popupMenu_, &QMenu::aboutToHide, this, [this] { setMessageText(QString()); });
}

QList<QMenu*> MainWindow::menus(MenuSet set) const
{
    return set == MenuSet::NoDocument ? noDocumentMenus_ : documentMenus_;
}

void MainWindow::setMenuSet(MenuSet set)
{
    // Without this check an unchanged set would clear and refill the bar; it is also why
    // createMenus first marks the set as Document.
    if (set == menuSet_)
        return;
    menuSet_ = set;
    // The menus are children of the window, not of the bar, so they stay alive to be added back
    // when the set changes again.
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
    for (const MenuItem& item : kToolBar) {
        if (item.kind == MenuItem::Kind::Separator) {
            toolBar_->addSeparator();
            continue;
        }
        // Valid because kToolBar holds only commands and separators.
        QAction* command = action(item.command);
        toolBar_->addAction(command);
        // A command without a tip shows none (Qt would show its menu text).
        if (QWidget* button = toolBar_->widgetForAction(command))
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
    // Wide enough for a long reading (a value in exponent form, two coordinates, a six-digit
    // element number) so the field does not widen as the cursor moves.
    valueField_->setMinimumWidth(valueField_->fontMetrics().horizontalAdvance(
        QStringLiteral("SIGXX = -4.6713E+06  at (-2500.00, -750.00)  element 123456")));
    bar->addPermanentWidget(valueField_);
    for (const char* text : kIndicators) {
        auto* label = new QLabel(QString::fromLatin1(text), bar);
        label->setObjectName(QString::fromLatin1(text));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        // The text's width plus 12 pixels of margin inside the sunken frame.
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
    // Removes and deletes the entries of the previous opening, separator included;
    // windowListActions_ holds only those, so the menu's command actions stay.
    for (QAction* action : std::as_const(windowListActions_)) {
        menu->removeAction(action);
        delete action;
    }
    windowListActions_.clear();
    // With no windows the menu ends at its last command, without a trailing separator.
    if (windows().isEmpty())
        return;
    windowListActions_ << menu->addSeparator();
    const QMdiSubWindow* active = activeWindow();
    int number = 0;
    // Only the first nine windows in the area's list get an entry, numbered 1 to 9 as mnemonics;
    // with twelve windows, the tenth to twelfth have none.
    for (QMdiSubWindow* window : mdiArea_->subWindowList()) {
        if (++number > 9)
            break;
        QString title = window->windowTitle();
        // Doubling '&' shows it literally: a title "a&b" would otherwise make b a mnemonic.
        title.replace('&', QStringLiteral("&&"));
        QAction* action = menu->addAction(QStringLiteral("&%1 %2").arg(number).arg(title));
        action->setCheckable(true);
        action->setChecked(window == active);
        // A guarded pointer, so a window closed before the entry is chosen is skipped instead of
        // activated through a dangling pointer.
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
    // Paths beyond kRecentFileCount are ignored; unused slots are hidden but keep their old text.
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* action = this->action(recentFileCommand(i));
        const bool used = i < paths.size();
        action->setVisible(used);
        if (used) {
            QString shown = paths[i];
            shown.replace('&', QStringLiteral("&&"));
            // The third path "a&b.con" shows as "&3 a&&b.con": the number is the mnemonic, the
            // path's own '&' appears as is.
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        }
    }
    recentPlaceholder_->setVisible(paths.isEmpty());
}
