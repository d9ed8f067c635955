/*
 * Serves IRunLoop on top of a platform run loop. Each registration gets a fresh key and is stored
 * in a map with a reference to its handler and the run loop's handle. The run loop's callback
 * looks its key up again before calling out, so a registration removed in the meantime is skipped.
 * clear, which the destructor also runs, drops whatever the plug-in left.
 */
#include "vst3/support/HostRunLoop.h"

#include <algorithm>

namespace kep::vst3 {

HostRunLoop::HostRunLoop(platform::RunLoop& loop) : loop_(loop) {}

HostRunLoop::~HostRunLoop() { clear(); }

FUnknown* HostRunLoop::findInterface(const FUID& iid) {
    if (iid == IRunLoop::iid) return &slot_;
    return FObject::findInterface(iid);
}

size_t HostRunLoop::clear() {
    // Counted before anything is dropped, so the result is how many registrations were still
    // there.
    const size_t left = timers_.size() + handlers_.size();
    // Move out first: releasing a handler may call back into this loop.
    auto timers = std::move(timers_);
    auto handlers = std::move(handlers_);
    // A moved-from map is valid but unspecified, so both maps are emptied explicitly before the
    // moved copies release their handlers.
    timers_.clear();
    handlers_.clear();
    timers.clear();
    handlers.clear();
    return left;
}

tresult HostRunLoop::registerEventHandler(IEventHandler* handler, int fd) {
    if (handler == nullptr || fd < 0) return kInvalidArgument;
    const uint64_t key = nextKey_++;
    auto handle = loop_.watchReadable(fd, [this, key, fd] {
        auto it = handlers_.find(key);
        if (it == handlers_.end()) return;
        IPtr<IEventHandler> keep = it->second.handler;  // it may unregister itself
        keep->onFDIsSet(fd);
    });
    // One handler may be registered for several descriptors, and each registration gets its own
    // key.
    handlers_.emplace(key, Watch{IPtr<IEventHandler>(handler), fd, std::move(handle)});
    return kResultOk;
}

tresult HostRunLoop::unregisterEventHandler(IEventHandler* handler) {
    if (handler == nullptr) return kInvalidArgument;
    bool found = false;
    for (auto it = handlers_.begin(); it != handlers_.end();) {
        if (it->second.handler.get() == handler) {
            // Every registration of this handler is removed. it++ steps past the node before
            // extract, and the extracted node holds the handler until this branch ends.
            auto node = handlers_.extract(it++);
            found = true;
        } else {
            ++it;
        }
    }
    return found ? kResultOk : kResultFalse;
}

tresult HostRunLoop::registerTimer(ITimerHandler* handler, TimerInterval milliseconds) {
    if (handler == nullptr || milliseconds == 0) return kInvalidArgument;
    // A handler that already holds a timer is refused with kResultFalse, so unregisterTimer finds
    // at most one match.
    for (const auto& [key, timer] : timers_) {
        if (timer.handler.get() == handler) return kResultFalse;
    }
    const uint64_t key = nextKey_++;
    // Converts milliseconds to seconds: 16 ms becomes 0.016.
    auto handle = loop_.scheduleRepeating(static_cast<double>(milliseconds) / 1000.0, [this, key] {
        auto it = timers_.find(key);
        if (it == timers_.end()) return;
        IPtr<ITimerHandler> keep = it->second.handler;  // it may unregister itself
        ++it->second.calls;
        keep->onTimer();
    });
    timers_.emplace(key, Timer{IPtr<ITimerHandler>(handler), std::move(handle)});
    return kResultOk;
}

size_t HostRunLoop::mostTimerCalls() const {
    size_t most = 0;
    // Only timers still registered are counted; with none, the result is 0.
    for (const auto& [key, timer] : timers_) most = std::max(most, timer.calls);
    return most;
}

tresult HostRunLoop::unregisterTimer(ITimerHandler* handler) {
    if (handler == nullptr) return kInvalidArgument;
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.handler.get() == handler) {
            auto node = timers_.extract(it);
            return kResultOk;
        }
    }
    return kResultFalse;
}

} // namespace kep::vst3
