#pragma once
// The legend pane beside a contour pane: the ten band colours with the value
// of every level boundary and the name of the contoured component, for the
// options of the contour pane next to it. It draws through a fixed-mode
// plotter whose world window, the unit square, is stretched over the whole
// pane. It takes no focus, so clicking it never makes it the active view.

#include "CGraDCPlotter.h"

#include <QPointer>
#include <QWidget>

class CVistramDoc;
class DeviceContext;
struct CConOptions;

class CConRanges : public QWidget {
    Q_OBJECT

public:
    explicit CConRanges(QWidget* parent = nullptr);
    ~CConRanges() override;

    void setDocument(CVistramDoc* document);
    CVistramDoc* GetDocument() const { return document_; }

    // The options of the contour pane beside this one (not owned); set by
    // that pane before the legend is first drawn.
    void setContourOptions(CConOptions* options) { pOptions = options; }
    CConOptions* contourOptions() const { return pOptions; }

    // Sets the world window to the unit square.
    void OnInitialUpdate();
    // Maps the pane (or the given device rectangle) onto the plotter's
    // viewport and attaches the context.
    void OnPrepareDC(DeviceContext& dc);
    void OnDraw(DeviceContext& dc);

    CGraDCPlotter& Plotter() { return plotter; }
    // The width the legend's lines need on this pane's screen.
    int RequiredWidth() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CGraDCPlotter plotter;
    CConOptions* pOptions = nullptr;
    QPointer<CVistramDoc> document_;
};
