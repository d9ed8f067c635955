#pragma once
// A trivial editor: a child X11 window filled up to the level, a click sets the level from the
// pointer's x, '+' and '-' keys step it. All of its work runs on the host's run loop.

#include <memory>

#include <xcb/xcb.h>

#include "vst3/support/CPluginView.h"
#include "vst3/support/RunLoopAdapter.h"

namespace kep {

class TestSynthController;

class TestSynthView final : public vst3::CPluginView {
public:
    explicit TestSynthView(TestSynthController* controller);
    ~TestSynthView() override;

    void attachedToParent() override;
    void removedFromParent() override;
    vst3::tresult onKeyDown(char16_t key, vst3::int16 keyCode, vst3::int16 modifiers) override;
    vst3::tresult onSize(vst3::ViewRect* newSize) override;
    vst3::tresult canResize() override { return vst3::kResultTrue; }
    vst3::tresult checkSizeConstraint(vst3::ViewRect* rect) override;

private:
    // Handles the events that came, then sends what was drawn.
    void handleEvents();
    // Sent by the next handleEvents().
    void draw();
    int width() const { return rect_.right - rect_.left; }
    int height() const { return rect_.bottom - rect_.top; }

    vst3::IPtr<TestSynthController> controller_;
    std::unique_ptr<vst3::RunLoopAdapter> loop_;
    kep::platform::RunLoopHandle xcbWatch_;
    kep::platform::RunLoopHandle redrawTimer_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_gcontext_t gc_ = 0;
};

} // namespace kep
