#pragma once
// A run loop with a clock that only moves when a test says so.

#include <map>
#include <mutex>
#include <vector>

#include "platform/RunLoop.h"

namespace kep::platform {

class ManualRunLoop final : public RunLoop {
public:
    ManualRunLoop() = default;
    ~ManualRunLoop() override;

    double now() const override { return now_; }
    void post(std::function<void()> work) override;

    // Runs posted work, including work posted while running, until none is left.
    void runPending();
    // Moves the clock forward, firing due timers in time order (each at its own due time) and
    // running posted work after each one.
    void advance(double seconds);
    // Pretends every watched descriptor became readable once.
    void fireWatches();

    size_t timerCount() const { return timers_.size(); }
    size_t watchCount() const { return watches_.size(); }

protected:
    uint64_t startTimer(double delaySeconds, double intervalSeconds, std::function<void()> callback) override;
    void stopTimer(uint64_t id) override;
    uint64_t startWatch(int fd, std::function<void()> onReadable) override;
    void stopWatch(uint64_t id) override;
    bool isRegistered(uint64_t id) const override;

private:
    struct Timer {
        double due;
        double interval;
        std::shared_ptr<std::function<void()>> callback;
    };
    struct Watch {
        int fd;
        std::shared_ptr<std::function<void()>> callback;
    };
    double now_ = 0;
    uint64_t nextId_ = 1;
    std::map<uint64_t, Timer> timers_;
    std::map<uint64_t, Watch> watches_;
    mutable std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
};

} // namespace kep::platform
