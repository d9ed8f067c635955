#pragma once
// The host's IRunLoop for plug-in views, served by one of our platform run loops: kep-host runs it
// on a poll loop, tests on the manual clock.

#include <map>
#include <vector>

#include "platform/RunLoop.h"
#include "vst3/support/FObject.h"
#include "vst3/support/IRunLoop.h"

namespace kep::vst3 {

class HostRunLoop final : public FObject {
public:
    explicit HostRunLoop(platform::RunLoop& loop);
    ~HostRunLoop() override;

    IRunLoop* runLoop() { return &slot_; }
    FUnknown* unknown() override { return &slot_; }
    FUnknown* findInterface(const FUID& iid) override;

    size_t timerCount() const { return timers_.size(); }
    size_t eventHandlerCount() const { return handlers_.size(); }
    // The most calls one registered timer has had: a plug-in's repeating timer has run that often.
    size_t mostTimerCalls() const;
    // Drops every registration (the plug-in should have done so itself); returns how many were left.
    size_t clear();

    // IRunLoop
    tresult registerEventHandler(IEventHandler* handler, int fd);
    tresult unregisterEventHandler(IEventHandler* handler);
    tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds);
    tresult unregisterTimer(ITimerHandler* handler);

private:
    struct Timer {
        IPtr<ITimerHandler> handler;
        platform::RunLoopHandle handle;
        size_t calls = 0;
    };
    struct Watch {
        IPtr<IEventHandler> handler;
        int fd;
        platform::RunLoopHandle handle;
    };

    platform::RunLoop& loop_;
    uint64_t nextKey_ = 1;
    std::map<uint64_t, Timer> timers_;
    std::map<uint64_t, Watch> handlers_;
    Slot<IRunLoop, HostRunLoop> slot_{this};
};

} // namespace kep::vst3
