#include "platform/ManualRunLoop.h"

namespace kep::platform {

ManualRunLoop::~ManualRunLoop() { detachHandles(); }

void ManualRunLoop::post(std::function<void()> work) {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(work));
}

void ManualRunLoop::runPending() {
    for (;;) {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(postMutex_);
            batch.swap(posted_);
        }
        if (batch.empty()) return;
        for (auto& work : batch) work();
    }
}

void ManualRunLoop::advance(double seconds) {
    const double target = now_ + (seconds > 0 ? seconds : 0);
    runPending();
    for (;;) {
        // Earliest due timer; ties go to the older registration.
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.due <= target && (next == timers_.end() || it->second.due < next->second.due)) next = it;
        }
        if (next == timers_.end()) break;
        auto callback = next->second.callback;
        if (next->second.due > now_) now_ = next->second.due;
        if (next->second.interval > 0) next->second.due += next->second.interval;
        else timers_.erase(next);
        (*callback)();
        runPending();
    }
    now_ = target;
}

void ManualRunLoop::fireWatches() {
    std::vector<std::pair<uint64_t, std::shared_ptr<std::function<void()>>>> current;
    for (auto& [id, watch] : watches_) current.emplace_back(id, watch.callback);
    for (auto& [id, callback] : current) {
        if (watches_.count(id)) (*callback)();
    }
    runPending();
}

uint64_t ManualRunLoop::startTimer(double delaySeconds, double intervalSeconds, std::function<void()> callback) {
    const uint64_t id = nextId_++;
    timers_[id] = Timer{now_ + delaySeconds, intervalSeconds,
                        std::make_shared<std::function<void()>>(std::move(callback))};
    return id;
}

void ManualRunLoop::stopTimer(uint64_t id) { timers_.erase(id); }

uint64_t ManualRunLoop::startWatch(int fd, std::function<void()> onReadable) {
    const uint64_t id = nextId_++;
    watches_[id] = Watch{fd, std::make_shared<std::function<void()>>(std::move(onReadable))};
    return id;
}

void ManualRunLoop::stopWatch(uint64_t id) { watches_.erase(id); }

bool ManualRunLoop::isRegistered(uint64_t id) const { return timers_.count(id) || watches_.count(id); }

} // namespace kep::platform
