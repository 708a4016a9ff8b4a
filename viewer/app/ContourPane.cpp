#include "ContourPane.h"

#include "ComponentDialog.h"
#include "Document.h"
#include "MagnifyDialog.h"
#include "PlotOptions.h"
#include "PlotPage.h"

#include "MouseModes.h"
#include "PlotCanvas.h"
#include "ProbeText.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QWheelEvent>

#include <cmath>
#include <QTimer>

namespace {

// The probe mode: a left click on the model pins a probe at the material
// point under it.
class ProbeMode : public MouseMode {
public:
    explicit ProbeMode(ContourPane& pane) : MouseMode(pane), pane_(pane) {}
    void pressed(const QPoint& pixel) override
    {
        MouseMode::pressed(pixel);
        if (const std::optional<WorldPoint> material = pane_.materialPointAt(pane_.worldAt(pixel)))
            pane_.addProbe(material->x, material->y);
    }

private:
    ContourPane& pane_;
};

// The line tool: press at one end, release at the other.
class LineMode : public MouseMode {
public:
    // Drags shorter than this (pixels) are clicks, which draw no line.
    static constexpr double kMinimumDrag = 4.0;

    explicit LineMode(ContourPane& pane) : MouseMode(pane), pane_(pane) {}
    QCursor cursor() const override { return QCursor(Qt::CrossCursor); }
    void pressed(const QPoint& pixel) override
    {
        MouseMode::pressed(pixel);
        anchor_ = pixel;
        pane_.setDraggedLine(QLineF(pixel, pixel));
    }
    void dragged(const QPoint& pixel) override { pane_.setDraggedLine(QLineF(anchor_, pixel)); }
    void released(const QPoint& pixel) override
    {
        pane_.setDraggedLine(std::nullopt);
        if (QLineF(anchor_, pixel).length() < kMinimumDrag)
            return;
        const QPointF a = material(anchor_), b = material(pixel);
        pane_.setProfileLine(QLineF(a, b));
    }
    void cancelled() override { pane_.setDraggedLine(std::nullopt); }

private:
    QPointF material(const QPoint& pixel) const
    {
        const WorldPoint drawn = pane_.worldAt(pixel);
        const std::optional<WorldPoint> m = pane_.materialPointAt(drawn);
        return m ? QPointF(m->x, m->y) : QPointF(drawn.x, drawn.y);
    }

    ContourPane& pane_;
    QPoint anchor_;
};

// The zoom at which a fitted view with this base size shows a window of
// width x height: the base size times the zoom, widened along one axis to
// the window's aspect ratio, is that window.
double zoomShowing(const WorldPoint& base, double width, double height)
{
    if (!(width > 0.0 && height > 0.0) || !(base.x > 0.0 || base.y > 0.0))
        return 1.0;
    if (!(base.y > 0.0) || base.x / base.y > width / height)
        return width / base.x;
    return height / base.y;
}

} // namespace

ContourPane::ContourPane(Document* document, PlotOptions& options, QWidget* parent)
    : PlotView(parent), document_(document), options_(options), probeMode_(std::make_unique<ProbeMode>(*this)),
      lineMode_(std::make_unique<LineMode>(*this))
{
}

ContourPane::~ContourPane()
{
    if (probing())
        setMode(nullptr);
}

Document* ContourPane::document() const
{
    return document_;
}

void ContourPane::initialUpdate()
{
    const ContourData none;
    const ContourData& data = document_ ? document_->data() : none;
    setUpContourView(view(), data);
    shapeExtent_ = modelExtent(data);
    PlotView::initialUpdate();
}

// A window without a factor of its own takes the document's automatic one
// (worked out for this pane's drawing area if no window has drawn yet); with
// no component the mesh is the whole picture, so it is shown.
void ContourPane::drawPlot(QPainter& painter, bool onScreen)
{
    const bool factorKnown = options_.factorKnown;
    bool meshHidden = false;
    painting_ = true;
    if (document_ && !document_->isEmpty()) {
        Document* document = document_;
        settleOptions(options_, view(), [document](double aspect) { return document->automaticFactor(aspect); });
        // The factor just learned draws the deformed shape: the view takes
        // its extent before anything is drawn.
        if (options_.factorKnown != factorKnown)
            followDrawnShape();
        PlotCanvas canvas(painter, view(), painter.device()->logicalDpiY());
        painter_.setOutline(&document_->outline());
        painter_.setMergedBands(true); // repainted at every zoom, pan and size
        painter_.paint(document_->data(), options_, canvas);
        meshHidden = options_.meshShown() && painter_.meshHidden();
    }
    painting_ = false;
    // Told once the paint is over: what follows (the commands' state, the
    // legend's width) may resize this pane, which must not happen while it
    // paints into its picture.
    if (options_.factorKnown != factorKnown)
        QTimer::singleShot(0, this, [this] {
            updateScrollBars();
            emit optionsChanged();
        });
    // The screen's picture tells the status bar; a page is drawn at its own
    // resolution.
    if (onScreen && meshHidden != meshHidden_) {
        meshHidden_ = meshHidden;
        QTimer::singleShot(0, this, &ContourPane::meshHiddenChanged);
    }
}

void ContourPane::printPage(QPrinter& printer)
{
    paintPage(printer);
}

// The window draws first if it has not yet: that settles the factor the
// page shows, the window's own.
bool ContourPane::paintPage(QPaintDevice& page)
{
    picture();
    PageContent content;
    if (document_) {
        content.data = &document_->data();
        content.outline = &document_->outline();
        content.fileName = document_->title();
    }
    content.options = options_;
    content.view = view().state();
    return ::paintPage(page, content);
}

void ContourPane::changed()
{
    followDrawnShape();
    invalidate();
    emit optionsChanged();
}

void ContourPane::chooseComponent()
{
    if (!document_)
        return;
    ComponentDialog dialog(document_->componentNames(), options_.component, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    options_.component = dialog.component();
    if (options_.component == -1)
        options_.showMesh = true;   // with no component the mesh is the whole picture
    changed();
}

void ContourPane::changeDeformation()
{
    MagnifyDialog dialog(options_.factor, options_.defaultFactor, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    options_.deformed = true;
    options_.factor = dialog.factor();
    // Accepting the automatic factor (Reset) leaves it automatic; the
    // dialog shows it with 15 significant digits, so "the same" allows for
    // the last of them.
    options_.factorGiven =
        std::abs(options_.factor - options_.defaultFactor) > 1e-13 * std::abs(options_.defaultFactor);
    changed();
}

void ContourPane::toggleDeformed()
{
    options_.deformed = !options_.deformed;
    changed();
}

void ContourPane::toggleMesh()
{
    // With no component the mesh is the whole picture.
    options_.showMesh = !options_.showMesh || options_.component == -1;
    changed();
}

void ContourPane::toggleSmoothed()
{
    options_.smoothed = !options_.smoothed;
    changed();
}

void ContourPane::toggleNodeNumbers()
{
    options_.nodeNumbers = !options_.nodeNumbers;
    changed();
}

void ContourPane::toggleElementNumbers()
{
    options_.elementNumbers = !options_.elementNumbers;
    changed();
}

void ContourPane::documentReloaded(bool dataChanged)
{
    if (!document_ || !dataChanged)
        return;
    if (options_.component != -1 && !document_->data().hasComponent(options_.component))
        options_.component = 0;
    // New displacements want a new automatic factor: the document's for
    // the new data (used unless the user gave a factor of his own), or,
    // when no window has drawn yet, the one the next draw works out.
    if (const std::optional<double> automatic = document_->knownAutomaticFactor()) {
        options_.defaultFactor = *automatic;
        if (!options_.factorGiven)
            options_.factor = *automatic;
        options_.factorKnown = true;
    } else {
        options_.factorKnown = false;
    }
    changed();
}

bool ContourPane::followDrawnShape()
{
    const ModelExtent extent = document_ ? drawnExtent(document_->data(), options_) : ModelExtent();
    if (extent.centreX == shapeExtent_.centreX && extent.centreY == shapeExtent_.centreY
        && extent.width == shapeExtent_.width && extent.height == shapeExtent_.height)
        return false;
    shapeExtent_ = extent;
    // The window shows what it showed; the scroll range grows to hold it.
    const WorldPoint lowerLeft = view().lowerLeft(), upperRight = view().upperRight();
    const WorldPoint centre = view().center();
    view().setModelExtents(extent.centreX, extent.centreY, extent.width, extent.height);
    const WorldPoint base = view().baseSize();
    view().setState(
        WorldView::State{centre, base, zoomShowing(base, upperRight.x - lowerLeft.x, upperRight.y - lowerLeft.y)});
    view().fitExtent();
    if (!painting_)   // not while a picture is drawn
        updateScrollBars();
    return true;
}

void ContourPane::toggleExtremes()
{
    options_.showExtremes = !options_.showExtremes;
    changed();
}

void ContourPane::toggleProbe()
{
    setMode(probing() ? nullptr : probeMode_.get());
}

bool ContourPane::probing() const
{
    return mode() == probeMode_.get();
}

void ContourPane::addProbe(double x, double y)
{
    options_.probes.push_back(ProbePin{x, y});
    changed();
}

std::optional<WorldPoint> ContourPane::materialPointAt(const WorldPoint& drawn)
{
    if (!document_ || document_->isEmpty() || !options_.factorKnown)
        return std::nullopt;
    const double factor = options_.deformed ? options_.factor : 0.0;
    const inspect::Hit hit = document_->locator(factor).find(inspect::Point{drawn.x, drawn.y});
    if (!hit.found())
        return std::nullopt;
    const inspect::Point material = inspect::pointAt(document_->outline().mesh(), hit, 0.0);
    return WorldPoint{material.x, material.y};
}

void ContourPane::toggleLineTool()
{
    setMode(drawingLine() ? nullptr : lineMode_.get());
}

bool ContourPane::drawingLine() const
{
    return mode() == lineMode_.get();
}

void ContourPane::setProfileLine(const std::optional<QLineF>& line)
{
    profileLine_ = line;
    viewport()->update();
    emit profileLineChanged();
}

void ContourPane::setDraggedLine(const std::optional<QLineF>& pixels)
{
    draggedLine_ = pixels;
    viewport()->update();
}

// The plot's picture, then the line of the plot along a line over it: its
// ends where the shape as drawn puts their material points (a straight line
// between them; off the model an end stays where it is).
void ContourPane::paintEvent(QPaintEvent* event)
{
    PlotView::paintEvent(event);
    std::optional<QLineF> pixels = draggedLine_;
    if (!pixels && profileLine_ && document_ && !document_->isEmpty()) {
        const double factor = options_.deformed && options_.factorKnown ? options_.factor : 0.0;
        auto drawn = [&](QPointF m) {
            WorldPoint w{m.x(), m.y()};
            if (factor != 0.0) {
                const inspect::Hit hit = document_->locator(0.0).find(inspect::Point{m.x(), m.y()});
                if (hit.found()) {
                    const inspect::Point p = inspect::pointAt(document_->outline().mesh(), hit, factor);
                    w = WorldPoint{p.x, p.y};
                }
            }
            return view().deviceAt(w);
        };
        pixels = QLineF(drawn(profileLine_->p1()), drawn(profileLine_->p2()));
    }
    if (!pixels)
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2.0));
    painter.drawLine(*pixels);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(Qt::black, 1.0));
    painter.drawEllipse(pixels->p1(), 3.5, 3.5);
    painter.drawEllipse(pixels->p2(), 3.5, 3.5);
}

void ContourPane::clearProbes()
{
    options_.probes.clear();
    changed();
}

void ContourPane::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        emit popupRequested(viewport()->mapToGlobal(event->position().toPoint()));
        event->accept();
        return;
    }
    PlotView::mousePressEvent(event);
}

void ContourPane::zoomAbout(const QPoint& pixel, double factor)
{
    const WorldPoint before = worldAt(pixel);
    view().zoomBy(factor);
    const WorldPoint after = worldAt(pixel);
    view().panBy(after.x - before.x, after.y - before.y);
    invalidate();
    updateScrollBars();
}

void ContourPane::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        PlotView::wheelEvent(event);
        return;
    }
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        zoomAbout(event->position().toPoint(), std::pow(1.1, -steps));
    event->accept();
}

QString ContourPane::cursorText(const QPoint& pixel)
{
    if (!document_ || document_->isEmpty() || !options_.factorKnown)
        return QString();
    const WorldPoint world = worldAt(pixel);
    const inspect::Hit hit =
        document_->locator(options_.deformed ? options_.factor : 0.0).find(inspect::Point{world.x, world.y});
    if (!hit.found())
        return QString();
    // The material point under the cursor, in undeformed coordinates.
    const inspect::Point at = inspect::pointAt(document_->outline().mesh(), hit, 0.0);
    const ContourData& data = document_->data();
    const ModelExtent extent = modelExtent(data);
    const int decimals = inspect::coordinateDecimals(std::max(extent.width, extent.height));
    if (!data.hasComponent(options_.component))
        return QStringLiteral("at (%1, %2)  element %3")
            .arg(QString::fromStdString(inspect::formatCoordinate(at.x, decimals)),
                 QString::fromStdString(inspect::formatCoordinate(at.y, decimals)))
            .arg(hit.element + 1);
    const std::string& name = data.componentNames[std::size_t(options_.component)];
    return QString::fromStdString(
        inspect::probeLine(name, valueAt(data, hit, options_.component), at, hit.element, decimals));
}

void ContourPane::mouseMoveEvent(QMouseEvent* event)
{
    PlotView::mouseMoveEvent(event);
    emit cursorTextChanged(cursorText(event->position().toPoint()));
}

// Escape ends the probe mode, as it ends pan and magnify.
void ContourPane::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && (probing() || drawingLine())) {
        setMode(nullptr);
        event->accept();
        return;
    }
    PlotView::keyPressEvent(event);
}

// A page takes the orientation of the shape drawn: landscape for a model
// wider than high, portrait otherwise.
void ContourPane::preparePrinter(QPrinter& printer)
{
    printer.setPageOrientation(shapeExtent_.width > shapeExtent_.height ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait);
}

bool ContourPane::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave)
        emit cursorTextChanged(QString());
    return PlotView::viewportEvent(event);
}
