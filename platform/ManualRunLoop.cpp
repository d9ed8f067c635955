/*
 * Drives a clock that moves only through advance(), which takes due timers one at a time in due
 * order, sets now_ to each timer's due time before calling it and drains posted work after each.
 * fireWatches() calls each watch once, and the protected backend methods edit registrations_
 * directly.
 */
#include "platform/ManualRunLoop.h"

namespace kep::platform {

ManualRunLoop::~ManualRunLoop() { detachHandles(); }

void ManualRunLoop::post(std::function<void()> work) { posted_.add(std::move(work)); }

// Loops because work may post more; take() swaps the queue out, so anything posted during a batch
// lands in the next one.
void ManualRunLoop::runPending() {
    for (;;) {
        auto batch = posted_.take();
        if (batch.empty()) return;
        for (auto& work : batch) work();
    }
}

void ManualRunLoop::advance(double seconds) {
    // Negative or NaN seconds fail the test and leave the target at now_, so only posted work and
    // already-due timers run.
    const double target = now_ + (seconds > 0 ? seconds : 0);
    runPending();
    auto& timers = registrations_.timers;
    for (;;) {
        // Earliest due timer; ties go to the older registration.
        auto next = timers.end();
        for (auto it = timers.begin(); it != timers.end(); ++it) {
            if (it->second.due <= target && (next == timers.end() || it->second.due < next->second.due)) next = it;
        }
        if (next == timers.end()) break;
        // The copy keeps the callback alive after a one-shot entry is erased below.
        auto callback = next->second.callback;
        // now_ only moves forward, so a timer due before now_ fires without winding the clock
        // back.
        if (next->second.due > now_) now_ = next->second.due;
        // Rescheduling before the call lets the callback stop its own timer; due 1.0 with interval
        // 0.5 and target 2.0 fires at 1.0, 1.5 and 2.0.
        if (next->second.interval > 0) next->second.due += next->second.interval;
        else timers.erase(next);
        (*callback)();
        runPending();
    }
    now_ = target;
}

void ManualRunLoop::fireWatches() {
    std::vector<std::pair<uint64_t, std::shared_ptr<std::function<void()>>>> current;
    // Snapshot, so watches added by a callback wait for the next call and removed ones are
    // skipped.
    for (auto& [id, watch] : registrations_.watches) current.emplace_back(id, watch.callback);
    for (auto& [id, callback] : current) {
        if (registrations_.watches.count(id)) (*callback)();
    }
    runPending();
}

uint64_t ManualRunLoop::startTimer(double delaySeconds, double intervalSeconds, std::function<void()> callback) {
    return registrations_.addTimer(now_ + delaySeconds, intervalSeconds, std::move(callback));
}

void ManualRunLoop::stopTimer(uint64_t id) { registrations_.timers.erase(id); }

uint64_t ManualRunLoop::startWatch(int fd, std::function<void()> onReadable) {
    return registrations_.addWatch(fd, std::move(onReadable));
}

void ManualRunLoop::stopWatch(uint64_t id) { registrations_.watches.erase(id); }

bool ManualRunLoop::isRegistered(uint64_t id) const { return registrations_.contains(id); }

} // namespace kep::platform
