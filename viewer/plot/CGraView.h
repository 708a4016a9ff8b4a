#pragma once

#include "CGraDCPlotter.h"
#include "CMagnifyTracker.h"
#include "CPanTracker.h"
#include "LogicalGeometry.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

class CGraCursor;
class DeviceContext;
class QPrinter;

// The base view of the viewer's plots: it owns a plotter in fitted mode and
// gives derived views the pixel, logical and world coordinate systems,
// scroll bars that stand for the model's extent, zoom commands, the pan and
// magnify mouse modes, a position read-out for the status bar and one-page
// printing. It draws nothing itself: derived views draw in OnDraw.
//
// The last full picture is kept in an image. Paint events copy from it,
// rubber bands are inverted on it, and a pan moves it and draws only the
// uncovered strip; Invalidate marks it for a full redraw.
class CGraView : public QAbstractScrollArea {
    Q_OBJECT

public:
    using StatusSink = std::function<void(const QString&)>;

    // Scroll requests for one axis ("back" is up or left).
    enum class ScrollCode { None, LineBack, LineForward, PageBack, PageForward, ThumbTrack, ToStart, ToEnd };

    explicit CGraView(QWidget* parent = nullptr);
    ~CGraView() override;

    CGraDCPlotter& Plotter() { return *plotter; }

    virtual void OnPrepareDC(DeviceContext& dc);
    virtual void OnDraw(DeviceContext& dc);
    virtual void OnInitialUpdate();
    virtual void OnUpdate();
    virtual void ShowStatus(const QString& text);
    void SetStatusSink(StatusSink sink) { statusSink_ = std::move(sink); }

    void UpdateScrollBars();
    bool OnScroll(ScrollCode horizontal, ScrollCode vertical, int thumbPosition, bool doScroll = true);
    bool OnScrollBy(int dx, int dy, bool doScroll = true);

    CGraTracker* SetTracker(CGraTracker* tracker);
    CGraTracker* Tracker() const { return tracker_; }
    const CGraCursor* SetCursorObject(const CGraCursor* holder);
    const CGraCursor* CursorObject() const { return cursorHolder_; }
    bool HoldsCapture() const { return capture_; }

    bool OnUpdatePan() const { return tracker_ == panTracker.get(); }        // check mark of View > Pan
    bool OnUpdateMagnify() const { return tracker_ == magnifyTracker.get(); }

    // Drawing-area rectangle (0, 0, width, height) in pixels and in logical
    // units (right and bottom exclusive).
    QRect ClientRect() const;
    LogicalRect ClientLogicalRect() const;

    // Marks the whole picture for redrawing and schedules a repaint.
    void Invalidate();
    // Moves the picture by (dx, dy) pixels and draws the uncovered part.
    void ScrollClient(int dx, int dy);

    // Draws the view onto the printer's current page, which takes the place
    // of the window: same centre and zoom, fitted to the page. Print and
    // Print Preview call it; a derived view may lay out a page of its own.
    virtual void PrintPage(QPrinter& printer);
    bool OnPreparePrinting(QPrinter& printer);
    // Called before a print or preview command lays out its pages (the
    // page orientation, for one): nothing here.
    virtual void PreparePrinter(QPrinter&) {}
    // The printer that the print commands use, kept by the application so
    // that its print setup applies; without one each command uses the
    // system's default printer.
    void SetPrinter(QPrinter* printer) { printer_ = printer; }
    // The picture as last drawn (for saving or checking).
    const QImage& Picture();

public slots:
    void OnZoomIn();
    void OnZoomOut();
    void OnResetZoom();
    void OnPan();
    void OnMagnify();
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();

signals:
    // The active mouse mode changed (for check marks of menus and toolbar).
    void TrackerChanged();

protected:
    virtual void OnSize(int cx, int cy);
    virtual void OnLButtonDown(const QPoint& point);
    virtual void OnLButtonUp(const QPoint& point);
    virtual void OnMouseMove(const QPoint& point);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

    std::unique_ptr<CGraDCPlotter> plotter;
    std::unique_ptr<CPanTracker> panTracker;
    std::unique_ptr<CMagnifyTracker> magnifyTracker;

private:
    class ClientDC;

    void onScrollAction(Qt::Orientation orientation, int action);
    void ensurePictureSize();
    void ensurePicture();
    void drawPicture(const QRegion& region);
    void scrollPicture(int dx, int dy);
    CGraEvent buildEvent(const QPoint& point, DeviceContext& dc);
    void releaseCapture();

    CGraTracker* tracker_ = nullptr;
    const CGraCursor* cursorHolder_ = nullptr;
    int lineStepX_ = 0;
    int lineStepY_ = 0;
    int pageStepX_ = 0;
    int pageStepY_ = 0;
    bool capture_ = false;
    StatusSink statusSink_;
    QImage picture_;
    bool pictureDirty_ = true;
    int clientDCs_ = 0;          // client contexts open on the picture
    QPoint pendingScroll_;
    QPrinter* printer_ = nullptr;
};
