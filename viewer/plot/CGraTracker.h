#pragma once

#include "CGraEvent.h"

#include <QString>

class CGraCursor;
class CGraView;

// A mouse mode of a view. The view calls OnDown when the left button goes
// down, OnTrack for moves while it holds the mouse, OnUp when the button
// comes up, and OnMove for moves without the button. The base mode only
// reports the position in the status bar.
class CGraTracker {
public:
    explicit CGraTracker(CGraView* view = nullptr, const CGraCursor* cursor = nullptr);
    virtual ~CGraTracker() = default;
    CGraTracker(const CGraTracker&) = delete;
    CGraTracker& operator=(const CGraTracker&) = delete;

    virtual void OnDown(const CGraEvent& e);
    virtual void OnTrack(const CGraEvent& e);
    virtual void OnUp(const CGraEvent& e);
    virtual void OnMove(const CGraEvent& e);
    virtual void ShowText(const QString& text);
    virtual void Activate();
    virtual void Deactivate();

    void SetView(CGraView* view) { view_ = view; }
    CGraView* View() const { return view_; }

protected:
    // Installs this mode's cursor in the view and keeps the one it replaces
    // until Deactivate.
    void installOwnCursor();

    CGraView* view_;
    const CGraCursor* savedCursor_ = nullptr;
    const CGraCursor* ownCursor_;
    bool cursorInstalled_ = false;
};
