#pragma once

#include "WorldView.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class MouseMode;
class QPainter;
class QPrinter;

// The widget that shows a plot: a world view fitted to its viewport, zoom
// and reset, scroll bars that stand for the model's extent, the mouse modes
// (pan, magnify, and any a derived view adds), a position read-out for the
// status bar and printing. Derived views draw in drawPlot.
//
// A QAbstractScrollArea rather than a QGraphicsView: the plot is one picture
// of the whole viewport, redrawn for every change of view, not a scene of
// items, and its scroll bars stand for the model's extent at the current
// zoom (a pan moves the world under a fixed viewport), which a scroll area
// lets the view define itself.
//
// The last full picture is kept in an image: paint events copy from it, the
// rubber band of a drag is drawn over it, and a pan moves it and draws only
// the uncovered strip; invalidate marks it for a full redraw.
class PlotView : public QAbstractScrollArea {
    Q_OBJECT

public:
    using StatusSink = std::function<void(const QString&)>;

    // Scroll requests for one axis ("back" is up or left).
    enum class ScrollCode { None, LineBack, LineForward, PageBack, PageForward, ThumbTrack, ToStart, ToEnd };

    explicit PlotView(QWidget* parent = nullptr);
    ~PlotView() override;

    WorldView& view() { return view_; }
    const WorldView& view() const { return view_; }

    // Shows the scroll bars and the whole picture: call once the view is in
    // its window.
    virtual void initialUpdate();
    void showStatus(const QString& text);
    void setStatusSink(StatusSink sink) { statusSink_ = std::move(sink); }

    void updateScrollBars();
    bool scroll(ScrollCode horizontal, ScrollCode vertical, int thumbPosition);

    // The mouse mode, or none (the position read-out only).
    void setMode(MouseMode* mode);
    MouseMode* mode() const { return mode_; }
    bool panning() const;
    bool magnifying() const;

    // The viewport's rectangle (0, 0, width, height) in pixels.
    QRect clientRect() const;
    // The world point at a pixel of the viewport.
    WorldPoint worldAt(const QPointF& pixel) const;
    // "Pixel (x,y)  Logical(x,y)  World(x,y)" for the status bar, the
    // logical position in hundredths of an inch, y up.
    QString positionText(const QPoint& pixel) const;

    // Marks the whole picture for redrawing and schedules a repaint.
    void invalidate();
    // Moves the picture by (dx, dy) pixels and draws the uncovered part.
    void scrollPicture(int dx, int dy);
    // The rectangle drawn over the picture while a mode drags one.
    void setRubberBand(const std::optional<QRect>& band);
    const std::optional<QRect>& rubberBand() const { return rubberBand_; }
    // The picture as last drawn (for saving or checking).
    const QImage& picture();

    // Draws the view onto the printer's page, which takes the place of the
    // window: same centre and zoom, fitted to the page. A derived view may
    // lay out a page of its own.
    virtual void printPage(QPrinter& printer);
    // Called before a print or preview command lays out its pages: nothing
    // here.
    virtual void preparePrinter(QPrinter&) {}
    // The printer that the print commands use, kept by the application so
    // that its print setup applies; without one each command uses the
    // system's default printer.
    void setPrinter(QPrinter* printer) { printer_ = printer; }

public slots:
    void zoomIn();
    void zoomOut();
    void resetZoom();
    void togglePan();
    void toggleMagnify();
    void print();
    void printDirect();
    void printPreview();

signals:
    // The mouse mode changed (for check marks of menus and toolbar).
    void modeChanged();

protected:
    // Draws the plot with the painter in the view's device coordinates (the
    // view's device rectangle is set); onScreen is false on a page.
    virtual void drawPlot(QPainter& painter, bool onScreen) = 0;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void onScrollAction(Qt::Orientation orientation, int action);
    bool scrollBy(int dx, int dy);
    void ensurePictureSize();
    void ensurePicture();
    void drawPicture(const QRegion& region);
    void releaseCapture();

    WorldView view_;
    std::unique_ptr<MouseMode> pan_;
    std::unique_ptr<MouseMode> magnify_;
    MouseMode* mode_ = nullptr;
    int lineStepX_ = 0;
    int lineStepY_ = 0;
    int pageStepX_ = 0;
    int pageStepY_ = 0;
    bool capture_ = false;
    StatusSink statusSink_;
    QImage picture_;
    bool pictureDirty_ = true;
    bool drawing_ = false;
    std::optional<QRect> rubberBand_;
    QPrinter* printer_ = nullptr;
};
