#pragma once
// One window on a document inside the main window: a splitter with the
// legend pane on the left, 150 pixels wide at first and kept so when the
// window grows, and the contour pane taking the rest. It opens maximized.

#include "CmdTarget.h"

#include <QMdiSubWindow>
#include <QPointer>

class CConRanges;
class CVistramDoc;
class CVistramView;
class QSplitter;

class CChildFrame : public QMdiSubWindow, public CCmdTarget {
    Q_OBJECT

public:
    static constexpr int kLegendWidth = 150;
    static constexpr int kLegendHeight = 50;

    explicit CChildFrame(CVistramDoc* document, QWidget* parent = nullptr);
    ~CChildFrame() override;

    CVistramDoc* GetDocument() const;
    CVistramView* GetActiveView() const { return view_; }
    CConRanges* Legend() const { return legend_; }
    QSplitter* Splitter() const { return splitter_; }

    // Gives every pane its first update (the contour pane's needs the
    // document's file); call before the window first shows.
    void InitialUpdateFrame();

    // The active view's commands, then the pane-switching ones.
    bool OnCmdMsg(int id, CCmdUI* ui) override;
    void OnNextPane();
    void OnPrevPane();
    void OnUpdateNextPane(CCmdUI* ui);

signals:
    // The window has closed (it is deleted later).
    void frameClosed(QObject* frame);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnCreateClient();
    void activatePane(int step);

    QPointer<CVistramDoc> document_;
    QSplitter* splitter_ = nullptr;
    CConRanges* legend_ = nullptr;
    CVistramView* view_ = nullptr;
};
