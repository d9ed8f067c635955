/*
 * Hands out ids from one counter shared by timers and watches, so an id names at most one entry
 * across both maps and contains() needs no kind; each callback is moved into a shared_ptr before
 * it is stored.
 */
#include "platform/LoopRegistrations.h"

namespace kep::platform {

uint64_t LoopRegistrations::addTimer(double due, double interval, std::function<void()> callback) {
    const uint64_t id = nextId_++;
    timers[id] = Timer{due, interval, std::make_shared<std::function<void()>>(std::move(callback))};
    return id;
}

uint64_t LoopRegistrations::addWatch(int fd, std::function<void()> onReadable) {
    const uint64_t id = nextId_++;
    watches[id] = Watch{fd, std::make_shared<std::function<void()>>(std::move(onReadable))};
    return id;
}

// nextId_ is kept, so ids handed out before clear() are never reused afterwards.
void LoopRegistrations::clear() {
    timers.clear();
    watches.clear();
}

} // namespace kep::platform
