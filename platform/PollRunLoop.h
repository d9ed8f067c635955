#pragma once
// A real run loop on poll(2) for tools and tests: timers, watched descriptors and work posted from
// any thread (an eventfd wakes the loop).

#include <atomic>

#include "platform/LoopRegistrations.h"
#include "platform/PostedWork.h"
#include "platform/RunLoop.h"

namespace kep::platform {

class PollRunLoop final : public RunLoop {
public:
    // Throws std::system_error when no eventfd can be made.
    PollRunLoop();
    ~PollRunLoop() override;

    double now() const override;
    void post(std::function<void()> work) override;

    // Runs until stop() is called.
    void run();
    // Runs until `seconds` have passed or stop() is called, whichever comes first.
    void runFor(double seconds);
    // Makes the current (or the next) run() or runFor() return after the work at hand. Any thread.
    void stop();

    size_t timerCount() const { return registrations_.timers.size(); }
    size_t watchCount() const { return registrations_.watches.size(); }

protected:
    // Registrations belong to the loop's thread, like the callbacks they carry.
    uint64_t startTimer(double delaySeconds, double intervalSeconds, std::function<void()> callback) override;
    void stopTimer(uint64_t id) override;
    uint64_t startWatch(int fd, std::function<void()> onReadable) override;
    void stopWatch(uint64_t id) override;
    bool isRegistered(uint64_t id) const override;

private:
    void runUntil(double deadline);
    void runPosted();
    void fireDueTimers();
    void wake();

    int eventFd_ = -1;
    LoopRegistrations registrations_;
    std::atomic<bool> stopRequested_{false};
    PostedWork posted_;
};

} // namespace kep::platform
