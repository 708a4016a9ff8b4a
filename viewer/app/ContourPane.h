#pragma once
// The contour pane: a plot view that draws its document's contour bands
// of one component over the mesh, with the options of its window. It carries
// out the plot commands of the View menu on those options, and asks for the
// plot popup menu on the right mouse button. The zoom, pan, magnify and
// print commands are those of its base; Reset Zoom fits, and the scroll
// bars stand for, the shape as drawn (deformed or not); a printed page is
// the window's page (see PlotPage), landscape for a model wider than high.

#include "ContourPainter.h"
#include "PlotView.h"

#include <QLineF>
#include <QPointer>

#include <memory>
#include <optional>

class Document;

class ContourPane : public PlotView {
    Q_OBJECT

public:
    // The options belong to the window and outlive the pane.
    ContourPane(Document* document, PlotOptions& options, QWidget* parent = nullptr);
    ~ContourPane() override;

    Document* document() const;
    PlotOptions& options() { return options_; }
    const PlotOptions& options() const { return options_; }

    // Shows the whole model: call once the pane is in its window.
    void initialUpdate() override;
    // The window's page (plot in the window's view, legend, caption) on a
    // printer's page or any paint device.
    void printPage(QPrinter& printer) override;
    bool paintPage(QPaintDevice& page);
    // The last picture on screen left element outlines out as too dense to
    // read (the mesh shown, at this zoom).
    bool meshHidden() const { return meshHidden_; }
    // The status bar's text for the cursor at a pixel of the viewport: the
    // component's value there, the material point under it (undeformed
    // coordinates) and the element ("SIGXX = 4.6713E+06  at (2.50, 0.75)
    // element 12"); empty outside the model.
    QString cursorText(const QPoint& pixel);
    // Zooms by the factor (below 1: closer) keeping the world point at the
    // pixel where it is.
    void zoomAbout(const QPoint& pixel, double factor);

    // The plot commands. Each changes the options (after the dialog, if
    // any, was accepted) and redraws.
    void chooseComponent();
    void changeDeformation();
    void toggleDeformed();
    void toggleMesh();
    void toggleSmoothed();
    void toggleNodeNumbers();
    void toggleElementNumbers();
    void toggleExtremes();
    // The document read its file again: the window keeps its options and,
    // when the data changed, draws the new data (a component the file no
    // longer has falls back to the first; the factor becomes the document's
    // new automatic one unless the user gave one).
    void documentReloaded(bool dataChanged);
    // The probe mode (a mouse mode like pan and magnify; Escape ends it): a
    // left click on the model pins a probe at the material point under it,
    // which stays with that point whatever the factor or zoom.
    void toggleProbe();
    bool probing() const;
    // Pins a probe at the material point (undeformed coordinates).
    void addProbe(double x, double y);
    void clearProbes();
    // The material point (undeformed coordinates) drawn at the world point
    // of the shape as drawn; none outside the model or before a first draw.
    std::optional<WorldPoint> materialPointAt(const WorldPoint& drawn);

    // The line tool (a mouse mode like probe; Escape ends it): a drag draws
    // the line of the window's plot along a line. Its ends are material
    // points (undeformed coordinates): those under the drawn shape, or the
    // drawn point itself off the model. The line is drawn over the plot,
    // on the shape as drawn.
    void toggleLineTool();
    bool drawingLine() const;
    void setProfileLine(const std::optional<QLineF>& line);
    const std::optional<QLineF>& profileLine() const { return profileLine_; }
    // The line being dragged, in viewport pixels (none when no drag).
    void setDraggedLine(const std::optional<QLineF>& pixels);

signals:
    // The options changed in a way the window's commands show (check marks
    // or enabling): after a command, or when a draw learned the factor.
    void optionsChanged();
    // The right button went down at the global position: the window wants
    // the plot popup there.
    void popupRequested(const QPoint& globalPosition);
    // meshHidden() changed with a picture on screen.
    void meshHiddenChanged();
    // The cursor moved over the pane (or left it: an empty text).
    void cursorTextChanged(const QString& text);
    // setProfileLine gave the window another line (or none).
    void profileLineChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Ctrl + wheel zooms about the point under the cursor; the wheel alone
    // scrolls.
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void preparePrinter(QPrinter& printer) override;
    void drawPlot(QPainter& painter, bool onScreen) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void changed();
    // Gives the view the extent of the shape as drawn, keeping what it shows;
    // false when it had it already.
    bool followDrawnShape();

    QPointer<Document> document_;
    PlotOptions& options_;
    ContourPainter painter_;
    std::unique_ptr<MouseMode> probeMode_;
    std::unique_ptr<MouseMode> lineMode_;
    std::optional<QLineF> profileLine_;  // material coordinates
    std::optional<QLineF> draggedLine_;  // viewport pixels
    bool meshHidden_ = false;
    bool painting_ = false;
    ModelExtent shapeExtent_;   // the view's model extents: the shape as drawn
};
