#pragma once
// One window on a document inside the main window, with the plot options
// of the window: a splitter with a visible handle, the legend pane on the
// left, as wide as its lines need (at least 150 pixels, at most half the
// window) and kept so when the window grows, and the contour pane taking
// the rest. It opens maximized; restored for the first time, it takes two
// thirds of the workspace. While the document's file could not be read
// again, a bar over the panes says so (the panes show the data read before)
// until a read succeeds.

#include "PlotOptions.h"

#include <QMdiSubWindow>
#include <QPointer>

class ContourPane;
class Document;
class LegendPane;
class QLabel;
class QSplitter;

class DocumentWindow : public QMdiSubWindow {
    Q_OBJECT

public:
    explicit DocumentWindow(Document* document, QWidget* parent = nullptr);
    ~DocumentWindow() override;

    Document* document() const;
    PlotOptions& options() { return options_; }
    ContourPane* contourPane() const { return contour_; }
    LegendPane* legend() const { return legend_; }
    QSplitter* splitter() const { return splitter_; }
    // The bar over the panes that says the data is stale (hidden while not).
    QLabel* staleBar() const { return staleBar_; }

    // Gives the legend the width its lines need (see legendWidthFor).
    void fitLegend();
    // Moves the focus to the next (step 1) or previous (-1) pane that takes it.
    void focusPane(int step);

signals:
    // The window has closed (it is deleted later).
    void windowClosed(QObject* window);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showStale(const QString& reason);

    QPointer<Document> document_;
    PlotOptions options_;
    QSplitter* splitter_ = nullptr;
    QLabel* staleBar_ = nullptr;
    LegendPane* legend_ = nullptr;
    ContourPane* contour_ = nullptr;
    int legendWidth_ = 0;          // the width fitLegend last gave the legend
    bool hasNormalSize_ = false;   // shown restored with a size of its own
};
