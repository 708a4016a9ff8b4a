/*
 * Draws a plot into an offscreen image and copies that image to the viewport on each paint.
 * Invalidate marks the image dirty, and only then is it redrawn in full. Mouse input becomes
 * events that carry pixel, logical and world coordinates, and these go to the active pan or
 * magnify tracker; a capture flag tells a drag from a plain move. A scroll bar action becomes a
 * pixel delta, which OnScrollBy clamps and which is then turned into a world pan of the plotter.
 * UpdateScrollBars rebuilds the bars from the plotter's zoom and scroll fraction. While any
 * ClientDC is open, full redraws and picture scrolls are held back, and they are replayed when the
 * last one closes.
 */
#include "CGraView.h"

#include "CGraCursor.h"
#include "DeviceContext.h"
#include "LowEnglishMapping.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <climits>
#include <optional>

namespace {

// Fills a new picture and every region before it is redrawn.
constexpr QRgb backgroundColour = qRgb(255, 255, 255);

// Dots per metre of an image whose logical resolution is `dpi`.
int dotsPerMetre(int dpi)
{
    // Rounds to the nearest integer, for example 96 dpi gives 96 / 0.0254 = 3779.53, plus 0.5,
    // truncated to 3780.
    return static_cast<int>(dpi / 0.0254 + 0.5);
}

int clampToInt(long long v)
{
    // Saturates a 64-bit scroll delta, so a target such as INT_MAX never overflows the int it is
    // stored in.
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Actions with no matching code (for example SliderNoAction) become None, which OnScroll treats as
// no movement on that axis.
CGraView::ScrollCode scrollCodeFor(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return CGraView::ScrollCode::LineBack;
    case QAbstractSlider::SliderSingleStepAdd: return CGraView::ScrollCode::LineForward;
    case QAbstractSlider::SliderPageStepSub: return CGraView::ScrollCode::PageBack;
    case QAbstractSlider::SliderPageStepAdd: return CGraView::ScrollCode::PageForward;
    case QAbstractSlider::SliderToMinimum: return CGraView::ScrollCode::ToStart;
    case QAbstractSlider::SliderToMaximum: return CGraView::ScrollCode::ToEnd;
    case QAbstractSlider::SliderMove: return CGraView::ScrollCode::ThumbTrack;
    default: return CGraView::ScrollCode::None;
    }
}

} // namespace

// A device context on the view's picture, prepared by OnPrepareDC and
// attached to the plotter for as long as it lives. `draw` brings the
// picture up to date first, for contexts that draw over it (rubber bands);
// measuring contexts leave a pending redraw pending.
class CGraView::ClientDC {
public:
    ClientDC(CGraView& view, bool draw) : view_(view)
    {
        // Only contexts that draw need the current picture underneath; a measuring context only
        // needs the picture at the viewport's size.
        if (draw)
            view_.ensurePicture();
        else
            view_.ensurePictureSize();
        dc_.emplace(view_.picture_);
        // While this count is above zero, ensurePicture skips full redraws and ScrollClient saves
        // its moves in pendingScroll_.
        ++view_.clientDCs_;
        view_.OnPrepareDC(*dc_);
    }
    ~ClientDC()
    {
        // The plotter is detached only if it still points at this context, because the context is
        // destroyed on the next line and must not stay attached.
        if (view_.plotter->GetAttachedDC() == &*dc_)
            view_.plotter->AttachDC(nullptr);
        dc_.reset();
        // The last context to close replays the scrolls summed while contexts were open, then
        // repaints so that whatever was drawn on the picture reaches the screen.
        if (--view_.clientDCs_ == 0) {
            const QPoint scroll = view_.pendingScroll_;
            view_.pendingScroll_ = QPoint();
            if (!scroll.isNull())
                view_.scrollPicture(scroll.x(), scroll.y());
            view_.viewport()->update();
        }
    }
    ClientDC(const ClientDC&) = delete;
    ClientDC& operator=(const ClientDC&) = delete;

    DeviceContext& dc() { return *dc_; }

private:
    CGraView& view_;
    std::optional<DeviceContext> dc_;
};

CGraView::CGraView(QWidget* parent)
    : QAbstractScrollArea(parent),
      plotter(std::make_unique<CGraDCPlotter>(1)),
      panTracker(std::make_unique<CPanTracker>(this)),
      magnifyTracker(std::make_unique<CMagnifyTracker>(this))
{
    // The bars stay off until OnInitialUpdate, so OnScrollBy ignores scroll requests before then.
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tracking delivers moves with no button held, which feed the status read-out and the
    // tracker's OnMove.
    viewport()->setMouseTracking(true);
    // paintEvent covers its whole rectangle from the picture, so Qt need not clear the background
    // first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The action is handled in onScrollAction, which lets OnScroll decide the new position.
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { onScrollAction(Qt::Horizontal, action); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { onScrollAction(Qt::Vertical, action); });
}

CGraView::~CGraView() = default;

QRect CGraView::ClientRect() const
{
    return QRect(QPoint(0, 0), viewport()->size());
}

// Each edge is converted separately; right and bottom come from left + width and top + height, so
// they are exclusive.
LogicalRect CGraView::ClientLogicalRect() const
{
    const QRect r = ClientRect();
    const int dpiX = viewport()->logicalDpiX();
    const int dpiY = viewport()->logicalDpiY();
    return LogicalRect{lowenglish::deviceToLogicalX(r.left(), dpiX), lowenglish::deviceToLogicalY(r.top(), dpiY),
                       lowenglish::deviceToLogicalX(r.left() + r.width(), dpiX),
                       lowenglish::deviceToLogicalY(r.top() + r.height(), dpiY)};
}

void CGraView::OnPrepareDC(DeviceContext& dc)
{
    // When printing, the whole page in device pixels becomes the plotter's viewport; otherwise the
    // viewport is the drawing area.
    const QRect r = dc.IsPrinting() ? QRect(0, 0, dc.HorizontalResolution(), dc.VerticalResolution()) : ClientRect();
    plotter->AttachToRect(dc, r, true);
}

void CGraView::OnDraw(DeviceContext&) {}

void CGraView::OnInitialUpdate()
{
    OnUpdate();
    // Switching the bars on can shrink the viewport, so the bars are computed again after it.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    UpdateScrollBars();
}

void CGraView::OnUpdate()
{
    UpdateScrollBars();
    Invalidate();
}

void CGraView::ShowStatus(const QString& text)
{
    if (statusSink_)
        statusSink_(text);
}

// The bar range covers the viewport size in pixels and stands for the full extent. For example, w
// = 800, zoom 0.5 and fraction 0.25 give a page of 400, a range of 0 to 400 and a value of 200.
// Vertically, h = 600, zoom 0.5 and fraction 0.25 give 450 - 300 = 150.
void CGraView::UpdateScrollBars()
{
    const int w = ClientRect().width();
    const int h = ClientRect().height();
    double fx = 0.0;
    double fy = 0.0;
    double zx = 1.0;
    double zy = 1.0;
    plotter->GetScrollFraction(fx, fy);
    plotter->GetZoom(zx, zy);
    // The bar's range stands for the full extent, its thumb for the window.
    auto pageFor = [](double zoom, int size) {
        int page = static_cast<int>(zoom * size);
        if (page < 0)
            page = size / 100;
        // A zoom above 1 gives a page equal to the size, so the range collapses to 0 and the bar
        // cannot move.
        if (page > size)
            page = size;
        return page;
    };
    const int pageX = pageFor(zx, w);
    const int posX = std::clamp(static_cast<int>(fx * w), 0, w - pageX);
    const int pageY = pageFor(zy, h);
    // Bar positions run downwards, world y upwards: the window's top edge
    // is 1 - (bottom fraction) - (page) from the top of the extent.
    const int posY = std::clamp(static_cast<int>((1.0 - fy) * h) - pageY, 0, h - pageY);

    QScrollBar* bars[] = {horizontalScrollBar(), verticalScrollBar()};
    const int sizes[] = {w, h};
    const int pages[] = {pageX, pageY};
    const int positions[] = {posX, posY};
    for (int i = 0; i < 2; ++i) {
        // Signals are blocked so that setting the range and value is not taken as a user scroll.
        const QSignalBlocker block(bars[i]);
        bars[i]->setRange(0, sizes[i] - pages[i]);
        bars[i]->setPageStep(pages[i]);
        bars[i]->setSingleStep(std::max(1, pages[i] / 10));
        bars[i]->setValue(positions[i]);
    }
    // These steps drive OnScroll. Unlike the bar's own single step, which is at least 1, the line
    // step is 0 for pages under 10 pixels.
    lineStepX_ = pageX / 10;
    lineStepY_ = pageY / 10;
    pageStepX_ = pageX;
    pageStepY_ = pageY;
}

void CGraView::onScrollAction(Qt::Orientation orientation, int action)
{
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    const ScrollCode code = scrollCodeFor(action);
    // The slider position holds where the thumb was dragged, which OnScroll uses for ThumbTrack.
    const int thumb = bar->sliderPosition();
    if (orientation == Qt::Horizontal)
        OnScroll(code, ScrollCode::None, thumb);
    else
        OnScroll(ScrollCode::None, code, thumb);
    // The slider has already moved itself by its own rules; the position
    // that OnScroll settled on is the one that counts.
    bar->setSliderPosition(bar->value());
}

bool CGraView::OnScroll(ScrollCode horizontal, ScrollCode vertical, int thumbPosition, bool doScroll)
{
    QScrollBar* hbar = horizontalScrollBar();
    QScrollBar* vbar = verticalScrollBar();
    const int oldX = hbar->value();
    const int oldY = vbar->value();
    // Each code gives a target position in 64-bit. ToEnd asks for INT_MAX, and OnScrollBy then
    // clamps it to the bar's maximum.
    auto target = [thumbPosition](ScrollCode code, int c, int line, int page) -> long long {
        switch (code) {
        case ScrollCode::LineBack: return static_cast<long long>(c) - line;
        case ScrollCode::LineForward: return static_cast<long long>(c) + line;
        case ScrollCode::PageBack: return static_cast<long long>(c) - page;
        case ScrollCode::PageForward: return static_cast<long long>(c) + page;
        case ScrollCode::ThumbTrack: return thumbPosition;
        case ScrollCode::ToStart: return 0;
        case ScrollCode::ToEnd: return INT_MAX;
        case ScrollCode::None: break;
        }
        return c;
    };
    const int dx = clampToInt(target(horizontal, oldX, lineStepX_, pageStepX_) - oldX);
    const int dy = clampToInt(target(vertical, oldY, lineStepY_, pageStepY_) - oldY);
    // OnScrollBy clamps the move and sets the bars. With doScroll false, the call only reports
    // whether any movement is possible.
    if (!OnScrollBy(dx, dy, doScroll))
        return false;
    if (!doScroll)
        return true;

    // Bar positions are pixels of a range that stands for the full extent;
    // the world distance they map to at the current zoom, divided by the
    // zoom, is the distance at full extent that the centre moves.
    WorldPoint oldWorld;
    WorldPoint newWorld;
    {
        // A measuring context supplies the current device-to-logical mapping without forcing a
        // redraw, and it is closed before the pan.
        ClientDC client(*this, false);
        plotter->LogicalToWorld(client.dc().DeviceToLogical(oldX, oldY), oldWorld);
        plotter->LogicalToWorld(client.dc().DeviceToLogical(hbar->value(), vbar->value()), newWorld);
    }
    double zx = 1.0;
    double zy = 1.0;
    plotter->GetZoom(zx, zy);
    // Moving a bar right gives a positive world difference; PanBy subtracts its negative, so the
    // centre moves right. Moving a bar down lowers world y, so the centre moves down.
    plotter->PanBy(-(newWorld.x - oldWorld.x) / zx, -(newWorld.y - oldWorld.y) / zy);
    Invalidate();
    return true;
}

bool CGraView::OnScrollBy(int dx, int dy, bool doScroll)
{
    QScrollBar* hbar = horizontalScrollBar();
    QScrollBar* vbar = verticalScrollBar();
    // An axis whose bar is off or disabled never moves.
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff || !hbar->isEnabled())
        dx = 0;
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff || !vbar->isEnabled())
        dy = 0;
    const int oldX = hbar->value();
    const int oldY = vbar->value();
    // The sum is formed in 64-bit and clamped to the bar's range. For example, value 390, maximum
    // 400 and dx = 20 give 400.
    const int newX = static_cast<int>(std::clamp<long long>(static_cast<long long>(oldX) + dx, 0, hbar->maximum()));
    const int newY = static_cast<int>(std::clamp<long long>(static_cast<long long>(oldY) + dy, 0, vbar->maximum()));
    if (newX == oldX && newY == oldY)
        return false;
    if (doScroll) {
        hbar->setValue(newX);
        vbar->setValue(newY);
    }
    return true;
}

void CGraView::scrollContentsBy(int, int)
{
    // Scroll bar values only change through OnScroll, which pans the model
    // and redraws; nothing is moved here.
}

void CGraView::OnZoomIn()
{
    // A factor below 1 narrows the visible window, which zooms in by 10% per step.
    plotter->ZoomBy(1.0 / 1.1);
    Invalidate();
    UpdateScrollBars();
}

void CGraView::OnZoomOut()
{
    plotter->ZoomBy(1.1);
    Invalidate();
    UpdateScrollBars();
}

void CGraView::OnResetZoom()
{
    plotter->ResetView();
    Invalidate();
    UpdateScrollBars();
}

void CGraView::OnPan()
{
    // Choosing the active mode again switches it off.
    SetTracker(tracker_ == panTracker.get() ? nullptr : panTracker.get());
}

void CGraView::OnMagnify()
{
    SetTracker(tracker_ == magnifyTracker.get() ? nullptr : magnifyTracker.get());
}

// Escape ends the pan or magnify mode (and a drag in it).
void CGraView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier
        && (tracker_ == panTracker.get() || tracker_ == magnifyTracker.get())) {
        SetTracker(nullptr);
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

CGraTracker* CGraView::SetTracker(CGraTracker* tracker)
{
    // An open drag ends before the old tracker is deactivated. Setting the same tracker again
    // deactivates and reactivates it but emits no signal.
    if (capture_)
        releaseCapture();
    CGraTracker* previous = tracker_;
    if (tracker_ != nullptr)
        tracker_->Deactivate();
    tracker_ = tracker;
    if (tracker_ != nullptr) {
        tracker_->SetView(this);
        tracker_->Activate();
    }
    if (previous != tracker_)
        emit TrackerChanged();
    return previous;
}

const CGraCursor* CGraView::SetCursorObject(const CGraCursor* holder)
{
    const CGraCursor* previous = cursorHolder_;
    cursorHolder_ = holder;
    // The holder applies its cursor to the viewport; null restores the default cursor.
    if (holder != nullptr)
        holder->Set(*viewport());
    else
        viewport()->unsetCursor();
    return previous;
}

void CGraView::OnSize(int cx, int cy)
{
    // The bars are rebuilt first; opening and closing a measuring context then re-attaches the
    // plotter to the new client rectangle.
    UpdateScrollBars();
    {
        ClientDC client(*this, false);    // the plotter's viewport follows the new size
    }
    ShowStatus(QString::asprintf("Size %dx%d", cx, cy));
}

// The context must already be prepared by ClientDC, so that its device-to-logical mapping and the
// plotter's viewport agree.
CGraEvent CGraView::buildEvent(const QPoint& point, DeviceContext& dc)
{
    CGraEvent e;
    e.plotter = plotter.get();
    e.pixelX = point.x();
    e.pixelY = point.y();
    const LogicalPoint logical = dc.DeviceToLogical(point);
    e.logicalX = logical.x;
    e.logicalY = logical.y;
    WorldPoint world;
    plotter->LogicalToWorld(logical, world);
    e.worldX = world.x;
    e.worldY = world.y;
    return e;
}

void CGraView::OnLButtonDown(const QPoint& point)
{
    if (tracker_ == nullptr)
        return;
    // A drawing context brings the picture up to date before the tracker draws on it.
    ClientDC client(*this, true);
    const CGraEvent e = buildEvent(point, client.dc());
    // Capture is set before OnDown, so later moves go to OnTrack.
    capture_ = true;
    tracker_->OnDown(e);
}

void CGraView::OnLButtonUp(const QPoint& point)
{
    // An up whose down this view did not see (or whose capture was lost)
    // must not finish a drag.
    if (tracker_ == nullptr || !capture_)
        return;
    ClientDC client(*this, true);
    const CGraEvent e = buildEvent(point, client.dc());
    tracker_->OnUp(e);
    capture_ = false;
}

void CGraView::OnMouseMove(const QPoint& point)
{
    // With no tracker, a measuring context is enough for the position text, and a pending redraw
    // is left pending.
    if (tracker_ == nullptr) {
        ClientDC client(*this, false);
        ShowStatus(buildEvent(point, client.dc()).PositionText());
        return;
    }
    ClientDC client(*this, true);
    const CGraEvent e = buildEvent(point, client.dc());
    // A move under capture is part of a drag; otherwise it is a hover.
    if (capture_)
        tracker_->OnTrack(e);
    else
        tracker_->OnMove(e);
}

void CGraView::releaseCapture()
{
    // A drag cut short leaves its rubber band or moved picture behind.
    capture_ = false;
    // A full redraw removes whatever the interrupted drag left on the picture.
    Invalidate();
}

void CGraView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->position().toPoint());
}

void CGraView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(event->position().toPoint());
}

void CGraView::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(event->position().toPoint());
}

void CGraView::changeEvent(QEvent* event)
{
    // Losing window activation ends a drag, since its button release may never arrive.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && capture_)
        releaseCapture();
    QAbstractScrollArea::changeEvent(event);
}

void CGraView::hideEvent(QHideEvent* event)
{
    if (capture_)
        releaseCapture();
    QAbstractScrollArea::hideEvent(event);
}

void CGraView::resizeEvent(QResizeEvent* event)
{
    // The base class runs first, so the viewport already has its new size when OnSize reads
    // ClientRect.
    QAbstractScrollArea::resizeEvent(event);
    OnSize(event->size().width(), event->size().height());
}

void CGraView::Invalidate()
{
    pictureDirty_ = true;
    viewport()->update();
}

void CGraView::ScrollClient(int dx, int dy)
{
    // The picture is not moved while a context is drawing on it; the deltas are summed and
    // replayed when the last ClientDC closes.
    if (clientDCs_ > 0)
        pendingScroll_ += QPoint(dx, dy);
    else
        scrollPicture(dx, dy);
}

void CGraView::ensurePictureSize()
{
    // The size is at least 1x1, so an empty viewport still has a picture. A new image is filled
    // and marked dirty.
    const QSize size = ClientRect().size().expandedTo(QSize(1, 1));
    if (picture_.size() == size)
        return;
    picture_ = QImage(size, QImage::Format_RGB32);
    // The picture carries the viewport's logical dpi.
    picture_.setDotsPerMeterX(dotsPerMetre(viewport()->logicalDpiX()));
    picture_.setDotsPerMeterY(dotsPerMetre(viewport()->logicalDpiY()));
    picture_.fill(backgroundColour);
    pictureDirty_ = true;
}

void CGraView::ensurePicture()
{
    ensurePictureSize();
    // While a context is open, the picture stays dirty, so the next call after the contexts close
    // redraws it.
    if (!pictureDirty_ || clientDCs_ > 0)
        return;
    drawPicture(QRegion(picture_.rect()));
    pictureDirty_ = false;
}

// Fills the region with the background, clips drawing to it, prepares the context and lets OnDraw
// draw. Nothing happens if the context does not become active.
void CGraView::drawPicture(const QRegion& region)
{
    DeviceContext dc(picture_);
    if (!dc.IsActive())
        return;
    dc.SetClipRegion(region);
    for (const QRect& r : region)
        dc.FillDeviceRect(r, backgroundColour);
    OnPrepareDC(dc);
    OnDraw(dc);
    // The plotter is detached because the context is a local that ends with this call.
    if (plotter->GetAttachedDC() == &dc)
        plotter->AttachDC(nullptr);
}

void CGraView::scrollPicture(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    // A dirty picture will be redrawn in full on the next paint, so moving it would be wasted.
    if (pictureDirty_) {
        viewport()->update();
        return;
    }
    // The picture is copied first because it is drawn onto itself. Source mode replaces pixels
    // without blending.
    const QImage before = picture_.copy();
    {
        QPainter p(&picture_);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(dx, dy), before);
    }
    const QRect all = picture_.rect();
    // For example, an 800x600 picture with dx = 30 keeps x 30 to 829 covered, so only the strip at
    // x 0 to 29 is redrawn.
    drawPicture(QRegion(all).subtracted(QRegion(all.translated(dx, dy))));
    // Moves the pixels already on screen and repaints the exposed part from the picture.
    viewport()->scroll(dx, dy);
}

const QImage& CGraView::Picture()
{
    ensurePicture();
    return picture_;
}

void CGraView::paintEvent(QPaintEvent* event)
{
    ensurePicture();
    QPainter p(viewport());
    // Only the exposed rectangle is copied, pixel for pixel.
    p.drawImage(event->rect(), picture_, event->rect());
}
