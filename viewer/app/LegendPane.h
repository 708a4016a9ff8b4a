#pragma once
// The legend pane beside a contour pane: the band colours with the value of
// every level boundary and the name of the contoured component, for the
// options of its window. It draws through a fixed view whose world window,
// the unit square, is stretched over the whole pane. It takes no
// focus, so clicking it never moves the focus from the contour pane.

#include "WorldView.h"

#include <QPointer>
#include <QWidget>

class Document;
struct PlotOptions;

class LegendPane : public QWidget {
    Q_OBJECT

public:
    // The options belong to the window and outlive the pane.
    LegendPane(Document* document, const PlotOptions& options, QWidget* parent = nullptr);

    // The width the legend's lines need on this pane's screen.
    int requiredWidth() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WorldView view_;
    QPointer<Document> document_;
    const PlotOptions& options_;
};
