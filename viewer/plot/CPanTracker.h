#pragma once

#include "CGraTracker.h"

// Pan mode: the model follows the mouse while the button is held. During
// the drag the existing picture is moved and only the uncovered strip is
// drawn; the whole picture is redrawn once at button-up.
class CPanTracker : public CGraTracker {
public:
    explicit CPanTracker(CGraView* view = nullptr);

    void OnDown(const CGraEvent& e) override;
    void OnTrack(const CGraEvent& e) override;
    void OnUp(const CGraEvent& e) override;
    void Activate() override;

private:
    CGraEvent previous_;
};
