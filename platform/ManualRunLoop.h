#pragma once
// A run loop with a clock that only moves when its owner says so: tests, and one-off work that
// runs off any real loop (the start-up of an instance that has no editor).

#include "platform/LoopRegistrations.h"
#include "platform/PostedWork.h"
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

    size_t timerCount() const { return registrations_.timers.size(); }
    size_t watchCount() const { return registrations_.watches.size(); }

protected:
    uint64_t startTimer(double delaySeconds, double intervalSeconds, std::function<void()> callback) override;
    void stopTimer(uint64_t id) override;
    uint64_t startWatch(int fd, std::function<void()> onReadable) override;
    void stopWatch(uint64_t id) override;
    bool isRegistered(uint64_t id) const override;

private:
    double now_ = 0;
    LoopRegistrations registrations_;
    PostedWork posted_;
};

} // namespace kep::platform
