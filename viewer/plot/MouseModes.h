#pragma once
// The mouse modes of a plot view. The view hands a mode the left button's
// press, the drags while it is held, its release, and moves without it; a
// mode owns the cursor shown while it is active.

#include <QCursor>
#include <QPoint>
#include <QString>

class PlotView;

class MouseMode {
public:
    explicit MouseMode(PlotView& view) : view_(view) {}
    virtual ~MouseMode() = default;
    MouseMode(const MouseMode&) = delete;
    MouseMode& operator=(const MouseMode&) = delete;

    virtual QCursor cursor() const { return QCursor(Qt::ArrowCursor); }
    virtual void pressed(const QPoint& pixel);
    virtual void dragged(const QPoint& pixel);
    virtual void released(const QPoint& pixel);
    virtual void moved(const QPoint& pixel);
    // A drag cut short (the mode ends, the window loses the mouse).
    virtual void cancelled() {}

protected:
    // "Down at Pixel (...)": the view's position read-out in the status bar.
    void report(const char* what, const QPoint& pixel);

    PlotView& view_;
};

// Pan: the model follows the mouse while the button is held.
class PanMode : public MouseMode {
public:
    using MouseMode::MouseMode;
    QCursor cursor() const override;
    void pressed(const QPoint& pixel) override;
    void dragged(const QPoint& pixel) override;
    void released(const QPoint& pixel) override;

private:
    QPoint previous_;
};

// Magnify: a rubber band centred on the pressed point, with the aspect ratio
// of the visible window, follows the mouse; at release the view is centred
// on the pressed point and zoomed so that about the band's width fills it.
class MagnifyMode : public MouseMode {
public:
    // Drags shorter than this in both directions (pixels) are clicks.
    static constexpr int kMinimumDrag = 5;

    using MouseMode::MouseMode;
    QCursor cursor() const override { return QCursor(Qt::CrossCursor); }
    void pressed(const QPoint& pixel) override;
    void dragged(const QPoint& pixel) override;
    void released(const QPoint& pixel) override;
    void cancelled() override;

private:
    // Half extents of the band for a drag of (dx, dy) from the anchor: the
    // larger of the two, measured through the aspect ratio, decides.
    void halfBand(double dx, double dy, double& hx, double& hy) const;

    QPoint anchor_;
    double aspect_ = 1.0;
};
