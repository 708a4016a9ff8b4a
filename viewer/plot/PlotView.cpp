/*
 * Implements the plot widget. ensurePicture redraws an off-screen picture_ through drawPlot only
 * after invalidate has marked it dirty. paintEvent copies that picture and draws the rubber band
 * over it, and scrollPicture shifts it during a pan. Mouse events go to the current MouseMode, and
 * capture_ tracks a left-button drag so that release, deactivation, hiding or a mode change ends
 * or cancels it. Scroll-bar actions become ScrollCode steps, and the resulting change in bar
 * position becomes a pan of the WorldView; updateScrollBars rebuilds the bars from the view's
 * scroll fraction and zoom.
 */
#include "PlotView.h"

#include "MouseModes.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Dots per metre of an image whose logical resolution is `dpi`.
int dotsPerMetre(int dpi)
{
    // An inch is 0.0254 m, and adding 0.5 rounds: 96 dpi gives 3779.53 + 0.5, stored as 3780.
    return int(dpi / 0.0254 + 0.5);
}

int clampToInt(long long v)
{
    // scroll computes its targets in long long, where ToEnd's INT_MAX minus a position can leave
    // the int range.
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

PlotView::ScrollCode scrollCodeFor(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return PlotView::ScrollCode::LineBack;
    case QAbstractSlider::SliderSingleStepAdd: return PlotView::ScrollCode::LineForward;
    case QAbstractSlider::SliderPageStepSub: return PlotView::ScrollCode::PageBack;
    case QAbstractSlider::SliderPageStepAdd: return PlotView::ScrollCode::PageForward;
    case QAbstractSlider::SliderToMinimum: return PlotView::ScrollCode::ToStart;
    case QAbstractSlider::SliderToMaximum: return PlotView::ScrollCode::ToEnd;
    case QAbstractSlider::SliderMove: return PlotView::ScrollCode::ThumbTrack;
    // Any other action, such as no action, maps to None, which leaves that axis where it is.
    default: return PlotView::ScrollCode::None;
    }
}

} // namespace

PlotView::PlotView(QWidget* parent)
    : QAbstractScrollArea(parent),
      view_(true),
      pan_(std::make_unique<PanMode>(*this)),
      magnify_(std::make_unique<MagnifyMode>(*this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tracking delivers moves without a button, which feed the position read-out and
    // MouseMode::moved.
    viewport()->setMouseTracking(true);
    // paintEvent covers every damaged pixel from picture_, so Qt need not clear the background
    // first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    view_.setDeviceRect(clientRect());
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { onScrollAction(Qt::Horizontal, action); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { onScrollAction(Qt::Vertical, action); });
}

PlotView::~PlotView() = default;

QRect PlotView::clientRect() const
{
    return QRect(QPoint(0, 0), viewport()->size());
}

WorldPoint PlotView::worldAt(const QPointF& pixel) const
{
    return view_.worldAt(pixel);
}

QString PlotView::positionText(const QPoint& pixel) const
{
    // Converts pixels to hundredths of an inch, taking 96 dpi when the device reports none; 48 px
    // at 96 dpi gives 50. The y value is negated so that it grows upward.
    const auto hundredths = [](int v, int dpi) { return int(std::lround(v * 100.0 / (dpi > 0 ? dpi : 96))); };
    const WorldPoint w = worldAt(pixel);
    return QString::asprintf("Pixel (%d,%d)  Logical(%d,%d)  World(%g,%g)", pixel.x(), pixel.y(),
                             hundredths(pixel.x(), viewport()->logicalDpiX()),
                             -hundredths(pixel.y(), viewport()->logicalDpiY()), w.x, w.y);
}

void PlotView::initialUpdate()
{
    updateScrollBars();
    invalidate();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The bars stay off until this point; the second pass sizes them again for the viewport that
    // is left once the bars take their space.
    updateScrollBars();
}

void PlotView::showStatus(const QString& text)
{
    if (statusSink_)
        statusSink_(text);
}

void PlotView::updateScrollBars()
{
    const int w = clientRect().width();
    const int h = clientRect().height();
    double fx = 0.0, fy = 0.0;
    view_.scrollFraction(fx, fy);
    const double zoom = view_.zoom();
    // The bar's range stands for the full extent, its thumb for the window.
    auto pageFor = [zoom](int size) { return std::clamp(int(zoom * size), 0, size); };
    const int pageX = pageFor(w);
    // For example, w=400 and zoom 0.5 give a page of 200 and a range of 0..200, and fx=0.25 puts
    // the thumb at 100.
    const int posX = std::clamp(int(fx * w), 0, w - pageX);
    const int pageY = pageFor(h);
    // Bar positions run downwards, world y upwards: the window's top edge
    // is 1 - (bottom fraction) - (page) from the top of the extent.
    const int posY = std::clamp(int((1.0 - fy) * h) - pageY, 0, h - pageY);

    QScrollBar* bars[] = {horizontalScrollBar(), verticalScrollBar()};
    const int sizes[] = {w, h};
    const int pages[] = {pageX, pageY};
    const int positions[] = {posX, posY};
    for (int i = 0; i < 2; ++i) {
        // The blocker keeps the bar from emitting signals while its range, steps and value are
        // rewritten.
        const QSignalBlocker block(bars[i]);
        bars[i]->setRange(0, sizes[i] - pages[i]);
        bars[i]->setPageStep(pages[i]);
        bars[i]->setSingleStep(std::max(1, pages[i] / 10));
        bars[i]->setValue(positions[i]);
    }
    // These steps, a tenth of a page for a line, are what scroll uses; a page of 200 moves 20 per
    // line.
    lineStepX_ = pageX / 10;
    lineStepY_ = pageY / 10;
    pageStepX_ = pageX;
    pageStepY_ = pageY;
}

void PlotView::onScrollAction(Qt::Orientation orientation, int action)
{
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    const ScrollCode code = scrollCodeFor(action);
    // For ThumbTrack, the slider position is where the user is dragging the thumb, which may
    // differ from the bar's value.
    const int thumb = bar->sliderPosition();
    if (orientation == Qt::Horizontal)
        scroll(code, ScrollCode::None, thumb);
    else
        scroll(ScrollCode::None, code, thumb);
    // The slider has already moved itself by its own rules; the position
    // that scroll settled on is the one that counts.
    bar->setSliderPosition(bar->value());
}

bool PlotView::scroll(ScrollCode horizontal, ScrollCode vertical, int thumbPosition)
{
    QScrollBar* hbar = horizontalScrollBar();
    QScrollBar* vbar = verticalScrollBar();
    const int oldX = hbar->value();
    const int oldY = vbar->value();
    // Example: at oldX=100, PageForward with a page of 200 targets 300; scrollBy then clamps this
    // to the bar's maximum. ToEnd aims at INT_MAX for the same clamping.
    auto target = [thumbPosition](ScrollCode code, int c, int line, int page) -> long long {
        switch (code) {
        case ScrollCode::LineBack: return (long long)c - line;
        case ScrollCode::LineForward: return (long long)c + line;
        case ScrollCode::PageBack: return (long long)c - page;
        case ScrollCode::PageForward: return (long long)c + page;
        case ScrollCode::ThumbTrack: return thumbPosition;
        case ScrollCode::ToStart: return 0;
        case ScrollCode::ToEnd: return INT_MAX;
        case ScrollCode::None: break;
        }
        return c;
    };
    const int dx = clampToInt(target(horizontal, oldX, lineStepX_, pageStepX_) - oldX);
    const int dy = clampToInt(target(vertical, oldY, lineStepY_, pageStepY_) - oldY);
    // False when neither bar can move, so nothing is panned or redrawn.
    if (!scrollBy(dx, dy))
        return false;
    // Bar positions are pixels of a range that stands for the full extent;
    // the world distance they map to at the current zoom, divided by the
    // zoom, is the distance at full extent that the centre moves.
    const WorldPoint oldWorld = worldAt(QPointF(oldX, oldY));
    const WorldPoint newWorld = worldAt(QPointF(hbar->value(), vbar->value()));
    const double zoom = view_.zoom();
    view_.panBy(-(newWorld.x - oldWorld.x) / zoom, -(newWorld.y - oldWorld.y) / zoom);
    invalidate();
    return true;
}

bool PlotView::scrollBy(int dx, int dy)
{
    QScrollBar* hbar = horizontalScrollBar();
    QScrollBar* vbar = verticalScrollBar();
    // Before initialUpdate the bars are off, so scrolling does nothing on either axis.
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff || !hbar->isEnabled())
        dx = 0;
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff || !vbar->isEnabled())
        dy = 0;
    const int oldX = hbar->value();
    const int oldY = vbar->value();
    // The sum is formed in long long because dx may be near the int limits after clampToInt.
    const int newX = int(std::clamp<long long>((long long)oldX + dx, 0, hbar->maximum()));
    const int newY = int(std::clamp<long long>((long long)oldY + dy, 0, vbar->maximum()));
    if (newX == oldX && newY == oldY)
        return false;
    hbar->setValue(newX);
    vbar->setValue(newY);
    return true;
}

void PlotView::scrollContentsBy(int, int)
{
    // Scroll bar values only change through scroll, which pans the model
    // and redraws; nothing is moved here.
}

void PlotView::zoomIn()
{
    // zoomIn and zoomOut use reciprocal factors.
    view_.zoomBy(1.0 / 1.1);
    invalidate();
    updateScrollBars();
}

void PlotView::zoomOut()
{
    view_.zoomBy(1.1);
    invalidate();
    updateScrollBars();
}

void PlotView::resetZoom()
{
    view_.resetView();
    invalidate();
    updateScrollBars();
}

bool PlotView::panning() const
{
    return mode_ == pan_.get();
}

bool PlotView::magnifying() const
{
    return mode_ == magnify_.get();
}

void PlotView::togglePan()
{
    // Choosing the active mode again switches to no mode.
    setMode(panning() ? nullptr : pan_.get());
}

void PlotView::toggleMagnify()
{
    setMode(magnifying() ? nullptr : magnify_.get());
}

// Escape ends the pan or magnify mode (and a drag in it).
void PlotView::keyPressEvent(QKeyEvent* event)
{
    // Only a plain Escape in pan or magnify mode is taken; every other key goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && (panning() || magnifying())) {
        setMode(nullptr);
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void PlotView::setMode(MouseMode* mode)
{
    // Cancelling first lets the mode that owned the drag receive cancelled before mode_ changes.
    if (capture_)
        releaseCapture();
    MouseMode* previous = mode_;
    mode_ = mode;
    if (mode_ != nullptr)
        viewport()->setCursor(mode_->cursor());
    else
        viewport()->unsetCursor();
    // The cursor is set again even when the mode is unchanged, but the signal is emitted only on a
    // real change.
    if (previous != mode_)
        emit modeChanged();
}

void PlotView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The view is refitted to the new viewport before the bars and the picture, which both depend
    // on it.
    view_.setDeviceRect(clientRect());
    updateScrollBars();
    invalidate();
    showStatus(QString::asprintf("Size %dx%d", event->size().width(), event->size().height()));
}

void PlotView::mousePressEvent(QMouseEvent* event)
{
    // Only a left press with a mode starts a drag; the view ignores other buttons, or any press
    // with no mode.
    if (event->button() != Qt::LeftButton || mode_ == nullptr)
        return;
    capture_ = true;
    mode_->pressed(event->position().toPoint());
}

void PlotView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release whose press this view did not see (or whose capture was
    // lost) must not finish a drag.
    if (event->button() != Qt::LeftButton || mode_ == nullptr || !capture_)
        return;
    capture_ = false;
    mode_->released(event->position().toPoint());
}

void PlotView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pixel = event->position().toPoint();
    // With no mode, a move only updates the read-out; during a drag it goes to dragged, otherwise
    // to moved.
    if (mode_ == nullptr)
        showStatus(positionText(pixel));
    else if (capture_)
        mode_->dragged(pixel);
    else
        mode_->moved(pixel);
}

void PlotView::releaseCapture()
{
    // A drag cut short leaves neither its rubber band nor a moved picture.
    capture_ = false;
    if (mode_ != nullptr)
        mode_->cancelled();
    // The band is cleared here as well, since a mode's cancelled may do nothing. The full redraw
    // replaces any picture a pan has shifted.
    rubberBand_.reset();
    invalidate();
}

void PlotView::changeEvent(QEvent* event)
{
    // Losing activation mid-drag ends the drag, because the release may never arrive.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && capture_)
        releaseCapture();
    QAbstractScrollArea::changeEvent(event);
}

void PlotView::hideEvent(QHideEvent* event)
{
    if (capture_)
        releaseCapture();
    QAbstractScrollArea::hideEvent(event);
}

void PlotView::invalidate()
{
    // Only marks the picture; the redraw waits for the next paint or call to picture().
    pictureDirty_ = true;
    viewport()->update();
}

void PlotView::setRubberBand(const std::optional<QRect>& band)
{
    rubberBand_ = band;
    viewport()->update();
}

void PlotView::ensurePictureSize()
{
    // A zero-sized viewport still gets a 1x1 image. A new size means a new blank image, which must
    // be drawn in full.
    const QSize size = clientRect().size().expandedTo(QSize(1, 1));
    if (picture_.size() == size)
        return;
    picture_ = QImage(size, QImage::Format_RGB32);
    picture_.setDotsPerMeterX(dotsPerMetre(viewport()->logicalDpiX()));
    picture_.setDotsPerMeterY(dotsPerMetre(viewport()->logicalDpiY()));
    picture_.fill(Qt::white);
    pictureDirty_ = true;
}

void PlotView::ensurePicture()
{
    ensurePictureSize();
    // While a draw is running, no nested draw starts, and the current image is used as it is.
    if (!pictureDirty_ || drawing_)
        return;
    drawPicture(QRegion(picture_.rect()));
    pictureDirty_ = false;
}

void PlotView::drawPicture(const QRegion& region)
{
    drawing_ = true;
    // drawPlot expects the view's device rectangle to match the viewport.
    view_.setDeviceRect(clientRect());
    {
        QPainter painter(&picture_);
        painter.setClipRegion(region);
        // Each rectangle of the region is cleared to white, and clipping keeps drawPlot inside the
        // region.
        for (const QRect& r : region)
            painter.fillRect(r, Qt::white);
        drawPlot(painter, true);
    }
    drawing_ = false;
}

void PlotView::scrollPicture(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    // Shifting a stale or half-drawn picture would keep wrong pixels, so a full redraw is
    // scheduled instead.
    if (pictureDirty_ || drawing_) {
        invalidate();
        return;
    }
    // The image cannot be its own source while being painted, so it is copied; Source mode
    // replaces the pixels rather than blending them.
    const QImage before = picture_.copy();
    {
        QPainter p(&picture_);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(dx, dy), before);
    }
    const QRect all = picture_.rect();
    // Only the uncovered strip is drawn; on a 400x300 picture, dx=10 redraws columns 0 to 9.
    drawPicture(QRegion(all).subtracted(QRegion(all.translated(dx, dy))));
    viewport()->update();
}

const QImage& PlotView::picture()
{
    // Any pending redraw is done first, so callers never get a stale picture.
    ensurePicture();
    return picture_;
}

// The picture, and over it the rubber band of a drag: a dotted rectangle in
// black over white, which shows on any colour of band.
void PlotView::paintEvent(QPaintEvent* event)
{
    ensurePicture();
    QPainter p(viewport());
    // Only the damaged rectangle is copied from the picture.
    p.drawImage(event->rect(), picture_, event->rect());
    if (rubberBand_) {
        const QRect band = rubberBand_->normalized();
        p.setBrush(Qt::NoBrush);
        // A solid white line under a black dotted one, both cosmetic (width 0), keeps the band
        // visible on any colour.
        p.setPen(QPen(Qt::white, 0));
        p.drawRect(band);
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        p.drawRect(band);
    }
}

void PlotView::printPage(QPrinter& printer)
{
    QPainter painter;
    // If the printer cannot begin, nothing is drawn, but the device rectangle is still restored
    // below.
    if (painter.begin(&printer)) {
        view_.setDeviceRect(QRectF(0, 0, printer.width(), printer.height()));
        drawPlot(painter, false);
        painter.end();
    }
    // The page was the view's rectangle; the window's comes back.
    view_.setDeviceRect(clientRect());
}

void PlotView::print()
{
    QPrinter own;
    // Without an application printer, a local default one serves this command only.
    QPrinter& printer = printer_ != nullptr ? *printer_ : own;
    preparePrinter(printer);
    QPrintDialog dialog(&printer, this);
    // The plot is a single page, so the dialog offers no page range.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() == QDialog::Accepted)
        printPage(printer);
}

void PlotView::printDirect()
{
    QPrinter own;
    QPrinter& printer = printer_ != nullptr ? *printer_ : own;
    preparePrinter(printer);
    printPage(printer);
}

void PlotView::printPreview()
{
    QPrinter own;
    QPrinter& printer = printer_ != nullptr ? *printer_ : own;
    preparePrinter(printer);
    QPrintPreviewDialog dialog(&printer, this);
    // The preview asks for pages each time it refreshes; each request goes through printPage,
    // which also restores the window's device rectangle.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* page) { printPage(*page); });
    dialog.exec();
}
