#pragma once
// The timers and descriptor watches of a run loop that dispatches them itself, by registration id.
// Callbacks are shared so that one can run while it cancels its own registration.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace kep::platform {

class LoopRegistrations {
public:
    struct Timer {
        double due;
        double interval;  // 0 for a one-shot timer
        std::shared_ptr<std::function<void()>> callback;
    };
    struct Watch {
        int fd;
        std::shared_ptr<std::function<void()>> callback;
    };

    uint64_t addTimer(double due, double interval, std::function<void()> callback);
    uint64_t addWatch(int fd, std::function<void()> onReadable);
    bool contains(uint64_t id) const { return timers.count(id) || watches.count(id); }
    void clear();

    std::map<uint64_t, Timer> timers;
    std::map<uint64_t, Watch> watches;

private:
    uint64_t nextId_ = 1;
};

} // namespace kep::platform
