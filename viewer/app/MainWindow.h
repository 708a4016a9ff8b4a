#pragma once
// The main window: menus, toolbar and status bar around the area that holds
// the document windows. Every command is one QAction of this window, shared
// by menus, toolbar, accelerators and the contour pane's popup, and
// connected to a slot that acts on the active document window (or on the
// application, for the commands that need none).
//
// updateActions() sets every action's enabled and checked state from the
// active window; it runs when a window is activated and after every command,
// and when a pane's options or mouse mode change. A command is carried out
// only if its action is enabled once the state is brought up to date, so a
// command that cannot be carried out never is, however it was invoked.

#include "Command.h"
#include "PlotExport.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

class Application;
class ContourPane;
class Document;
class DocumentWindow;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

struct MenuItem;
class LinePlotDock;
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // The menu sets: without a document window, and while one is active.
    enum class MenuSet { NoDocument, Document };

    // app carries out the commands that need no window (may be null).
    explicit MainWindow(Application* app = nullptr);
    ~MainWindow() override;

    QMdiArea* mdiArea() const { return mdiArea_; }
    QList<DocumentWindow*> windows() const;
    DocumentWindow* activeWindow() const;
    ContourPane* activePane() const;
    Document* activeDocument() const;
    // Adds a new document window, maximized and active.
    void addWindow(DocumentWindow* window);

    QAction* action(Command command) const { return actions_[std::size_t(command)]; }
    QToolBar* toolBar() const { return toolBar_; }
    LinePlotDock* linePlot() const { return linePlot_; }
    MenuSet currentMenuSet() const { return menuSet_; }
    QList<QMenu*> menus(MenuSet set) const;
    QMenu* popupMenu() const { return popupMenu_; }
    QList<QLabel*> indicators() const { return indicators_; }
    // The status bar's permanent field of the value under the cursor.
    QLabel* valueField() const { return valueField_; }

    // The status bar's message while the active window's mesh is too dense
    // to draw whole at its zoom.
    static constexpr char kMeshHiddenNote[] = "mesh hidden: zoom in to see elements";

    // The status bar's message pane; an empty text shows "Ready".
    void setMessageText(const QString& text);
    QString messageText() const;

    // Shows the recent files in the File menus.
    void setRecentFiles(const QStringList& paths);

    // Sets every action's state from the active window.
    void updateActions();
    // Edit > Copy: the active window's plot with its legend, as File >
    // Export Picture draws it, to the clipboard. False without a plot.
    bool copyPicture();
    // File > Export Picture without its dialog: the active window's plot
    // (its view and options, with its legend, at the size of its panes) as
    // PNG, SVG or PDF by the name's extension.
    bool exportPicture(const QString& path, QString* error = nullptr);

    // Invokes the command as its action would; false when it is disabled.
    bool runCommand(Command command);

    // How far Cascade moves each next window right and down: the height of
    // the window's title bar with its frame, and a little more.
    static int cascadeStep(const QMdiSubWindow* window);

signals:
    void filesDropped(const QStringList& paths);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::optional<PlotExport> activePicture() const;
    void createActions();
    void connectCommands();
    void onCommand(Command command, std::function<void()> slot);
    void onPaneCommand(Command command, void (ContourPane::*slot)());
    void createMenus();
    void createToolBar();
    void createStatusBar();
    QMenu* buildMenu(const QString& title, const QList<MenuItem>& items);
    void fillWindowList(QMenu* menu);
    void showPopup(ContourPane* pane, const QPoint& globalPosition);
    void onSubWindowActivated(QMdiSubWindow* window);
    // The line plot dock shows the active window's line.
    void updateLinePlot();
    void setMenuSet(MenuSet set);
    void updateTitle();

    // Window commands.
    void cascade();
    void arrangeIcons();

    Application* app_;
    QMdiArea* mdiArea_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    std::array<QAction*, kCommandCount> actions_{};
    QAction* recentPlaceholder_ = nullptr;
    QList<QAction*> windowListActions_;
    QList<QMenu*> noDocumentMenus_;
    QList<QMenu*> documentMenus_;
    QMenu* popupMenu_ = nullptr;
    MenuSet menuSet_ = MenuSet::NoDocument;
    QList<QLabel*> indicators_;
    QLabel* valueField_ = nullptr;
    QPointer<QMdiSubWindow> lastActive_;
    LinePlotDock* linePlot_ = nullptr;
};
