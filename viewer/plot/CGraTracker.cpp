/*
 * The base mouse mode: each event writes a prefixed position read-out to the view's status.
 * installOwnCursor swaps in the mode's cursor and Deactivate puts the old one back.
 */
#include "CGraTracker.h"

#include "CGraView.h"

CGraTracker::CGraTracker(CGraView* view, const CGraCursor* cursor) : view_(view), ownCursor_(cursor) {}

void CGraTracker::OnDown(const CGraEvent& e)
{
    ShowText(QStringLiteral("Down at ") + e.PositionText());
}

void CGraTracker::OnTrack(const CGraEvent& e)
{
    ShowText(QStringLiteral("Tracking at ") + e.PositionText());
}

void CGraTracker::OnUp(const CGraEvent& e)
{
    ShowText(QStringLiteral("Up at ") + e.PositionText());
}

void CGraTracker::OnMove(const CGraEvent& e)
{
    ShowText(QStringLiteral("Move at ") + e.PositionText());
}

void CGraTracker::ShowText(const QString& text)
{
    if (view_ != nullptr)
        view_->ShowStatus(text);
}

void CGraTracker::Activate() {}

void CGraTracker::Deactivate()
{
    // Only a cursor installed by installOwnCursor is restored; a second call does nothing.
    if (!cursorInstalled_ || view_ == nullptr)
        return;
    view_->SetCursorObject(savedCursor_);
    savedCursor_ = nullptr;
    cursorInstalled_ = false;
}

void CGraTracker::installOwnCursor()
{
    if (view_ == nullptr)
        return;
    // SetCursorObject returns the cursor it replaces, which is kept for Deactivate.
    savedCursor_ = view_->SetCursorObject(ownCursor_);
    cursorInstalled_ = true;
}
