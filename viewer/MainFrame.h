#pragma once
// The main window: menus, toolbar and status bar around the area that holds
// the child windows. It owns one action per command, shared by menus,
// toolbar and accelerators, and routes every command to the active view,
// the active child window, itself and the application, in that order.
//
// A command's state (enabled, checked) comes from its update handler. It is
// refreshed when a menu or popup opens, before any command is carried out,
// whenever a key may trigger an accelerator, and soon after anything that
// can change it, so the toolbar is never stale.

#include "CmdTarget.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class CChildFrame;
class CVistramApp;
class CVistramDoc;
class CVistramView;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;

class CMainFrame : public QMainWindow, public CCmdTarget, public CCmdRouter {
    Q_OBJECT

public:
    // The menu sets: without a document window, and while one is active.
    enum class MenuSet { NoDocument, Document };

    // app is the last stop of the command route (may be null).
    explicit CMainFrame(CVistramApp* app = nullptr);
    ~CMainFrame() override;

    // Creates the actions, menus, toolbar and status bar; false when the
    // window cannot be built.
    bool LoadFrame();

    QMdiArea* MdiArea() const { return mdiArea_; }
    QList<CChildFrame*> Children() const;
    CChildFrame* ActiveChild() const;
    CVistramView* ActiveView() const;
    CVistramDoc* ActiveDocument() const;
    // Adds a new child window, maximized and active.
    void AddChild(CChildFrame* child);

    QAction* Action(int id) const { return actions_.value(id); }
    QToolBar* ToolBar() const { return toolBar_; }
    MenuSet CurrentMenuSet() const { return menuSet_; }
    QList<QMenu*> Menus(MenuSet set) const;
    QList<QLabel*> Indicators() const { return indicators_; }

    // The status bar's message pane; an empty text shows "Ready".
    void SetMessageText(const QString& text);
    QString MessageText() const;

    // Shows the recent files in the File menus.
    void SetRecentFiles(const QStringList& paths);

    bool OnCmdMsg(int id, CCmdUI* ui) override;
    bool UpdateCommand(CCmdUI& ui) override;
    bool ExecuteCommand(int id) override;
    // Brings every action's state up to date.
    void UpdateCommands();
    // Brings the actions up to date once control returns to the event loop.
    void RequestCommandUpdate();

    void OnViewToolbar();
    void OnViewStatusBar();
    void OnUpdateViewToolbar(CCmdUI* ui);
    void OnUpdateViewStatusBar(CCmdUI* ui);
    void OnWindowNew();
    void OnWindowCascade();
    void OnWindowTile();
    void OnWindowArrange();
    void OnUpdateMDIWindowCmd(CCmdUI* ui);

signals:
    void filesDropped(const QStringList& paths);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void createMenus();
    bool createToolBar();
    bool createStatusBar();
    QMenu* buildMenu(const QString& title, const QList<int>& items);
    void updateMenu(QMenu* menu);
    void fillWindowList(QMenu* menu);
    void onSubWindowActivated(QMdiSubWindow* window);
    void selectMenuSet();
    void updateTitle();
    void setMenuSet(MenuSet set);

    CVistramApp* app_;
    QMdiArea* mdiArea_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QHash<int, QAction*> actions_;
    QAction* recentPlaceholder_ = nullptr;
    QList<QAction*> windowListActions_;
    QList<QMenu*> noDocumentMenus_;
    QList<QMenu*> documentMenus_;
    MenuSet menuSet_ = MenuSet::NoDocument;
    QList<QLabel*> indicators_;
    QTimer* updateTimer_ = nullptr;
    QPointer<QMdiSubWindow> lastActive_;
};
