#include "CPanTracker.h"

#include "CGraCursor.h"
#include "CGraDCPlotter.h"
#include "CGraView.h"

CPanTracker::CPanTracker(CGraView* view) : CGraTracker(view, &CPanCursor::Instance()) {}

void CPanTracker::Activate()
{
    installOwnCursor();
}

void CPanTracker::OnDown(const CGraEvent& e)
{
    previous_ = e;
    CGraTracker::OnDown(e);
}

void CPanTracker::OnTrack(const CGraEvent& e)
{
    CGraTracker::OnTrack(e);
    if (view_ == nullptr || e.plotter == nullptr)
        return;
    // The previous point is mapped again with the transform as it is now
    // (the last step already moved it), so each step pans by what the mouse
    // moved since then.
    WorldPoint before;
    e.plotter->LogicalToWorld(LogicalPoint{previous_.logicalX, previous_.logicalY}, before);
    e.plotter->PanBy(e.worldX - before.x, e.worldY - before.y);
    view_->ScrollClient(e.pixelX - previous_.pixelX, e.pixelY - previous_.pixelY);
    view_->UpdateScrollBars();
    previous_ = e;
}

void CPanTracker::OnUp(const CGraEvent& e)
{
    CGraTracker::OnUp(e);
    if (view_ == nullptr)
        return;
    view_->Invalidate();
    view_->UpdateScrollBars();
}
