#pragma once
// One window on a document inside the main window: a splitter with a
// visible handle, the legend pane on the left, as wide as its lines need
// (at least 150 pixels, at most half the window) and kept so when the
// window grows, and the contour pane taking the rest. It opens maximized;
// restored for the first time, it takes two thirds of the workspace.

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
    explicit CChildFrame(CVistramDoc* document, QWidget* parent = nullptr);
    ~CChildFrame() override;

    CVistramDoc* GetDocument() const;
    CVistramView* GetActiveView() const { return view_; }
    CConRanges* Legend() const { return legend_; }
    QSplitter* Splitter() const { return splitter_; }

    // Gives every pane its first update (the contour pane's needs the
    // document's file); call before the window first shows.
    void InitialUpdateFrame();

    // Gives the legend the width its lines need (see legendWidthFor).
    void FitLegend();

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
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCreateClient();
    void activatePane(int step);

    QPointer<CVistramDoc> document_;
    QSplitter* splitter_ = nullptr;
    CConRanges* legend_ = nullptr;
    CVistramView* view_ = nullptr;
    int legendWidth_ = 0;          // the width FitLegend last gave the legend
    bool hasNormalSize_ = false;   // shown restored with a size of its own
};
