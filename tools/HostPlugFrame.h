#pragma once
// The frame around a plug-in view: it carries resize requests to the host window and offers the
// host's run loop (the way plug-in views on Linux find it).

#include <functional>

#include "vst3/support/FObject.h"
#include "vst3/support/HostRunLoop.h"
#include "vst3/support/IPlugView.h"

namespace kep {

class HostPlugFrame final : public vst3::FObject {
public:
    explicit HostPlugFrame(vst3::HostRunLoop* runLoop) : runLoop_(runLoop) {}

    vst3::IPlugFrame* plugFrame() { return &frameSlot_; }
    vst3::FUnknown* unknown() override { return &frameSlot_; }
    vst3::FUnknown* findInterface(const vst3::FUID& iid) override;

    // Resizes the host window; the frame then tells the view its new size.
    void setResizer(std::function<bool(int width, int height)> resizer) { resizer_ = std::move(resizer); }
    int resizeRequests() const { return resizeRequests_; }

    // IPlugFrame
    vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize);
    // IRunLoop, served by the host's loop
    vst3::tresult registerEventHandler(vst3::IEventHandler* handler, int fd) {
        return runLoop_ ? runLoop_->registerEventHandler(handler, fd) : vst3::kNotImplemented;
    }
    vst3::tresult unregisterEventHandler(vst3::IEventHandler* handler) {
        return runLoop_ ? runLoop_->unregisterEventHandler(handler) : vst3::kNotImplemented;
    }
    vst3::tresult registerTimer(vst3::ITimerHandler* handler, vst3::TimerInterval ms) {
        return runLoop_ ? runLoop_->registerTimer(handler, ms) : vst3::kNotImplemented;
    }
    vst3::tresult unregisterTimer(vst3::ITimerHandler* handler) {
        return runLoop_ ? runLoop_->unregisterTimer(handler) : vst3::kNotImplemented;
    }

private:
    vst3::HostRunLoop* runLoop_;
    std::function<bool(int, int)> resizer_;
    int resizeRequests_ = 0;
    vst3::Slot<vst3::IPlugFrame, HostPlugFrame> frameSlot_{this};
    vst3::Slot<vst3::IRunLoop, HostPlugFrame> runLoopSlot_{this};
};

} // namespace kep
