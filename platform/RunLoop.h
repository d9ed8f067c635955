#pragma once
// The main thread's loop as the stores and editors see it: posted work, timers and watched file
// descriptors. The plug-in runs it on the host's run loop, tools on PollRunLoop, tests on ManualRunLoop.

#include <cstdint>
#include <functional>
#include <memory>

namespace kep::platform {

class RunLoop;

// Keeps a timer or a descriptor watch registered; destroying or cancelling it ends the registration.
// A handle that outlives its loop does nothing.
class RunLoopHandle {
public:
    RunLoopHandle() = default;
    RunLoopHandle(const RunLoopHandle&) = delete;
    RunLoopHandle& operator=(const RunLoopHandle&) = delete;
    RunLoopHandle(RunLoopHandle&& other) noexcept;
    RunLoopHandle& operator=(RunLoopHandle&& other) noexcept;
    ~RunLoopHandle() { cancel(); }

    void cancel();
    bool active() const;

private:
    friend class RunLoop;
    enum class Kind : uint8_t { timer, watch };
    RunLoopHandle(std::weak_ptr<RunLoop*> loop, uint64_t id, Kind kind)
        : loop_(std::move(loop)), id_(id), kind_(kind) {}
    std::weak_ptr<RunLoop*> loop_;
    uint64_t id_ = 0;
    Kind kind_ = Kind::timer;
};

class RunLoop {
public:
    RunLoop();
    virtual ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Monotonic seconds of this loop's clock.
    virtual double now() const = 0;

    // Runs work on the loop's thread after the current work returns. Safe from any thread.
    virtual void post(std::function<void()> work) = 0;

    // Timers fire on the loop's thread; a repeating timer keeps its interval until cancelled.
    [[nodiscard]] RunLoopHandle scheduleOnce(double delaySeconds, std::function<void()> callback);
    [[nodiscard]] RunLoopHandle scheduleRepeating(double intervalSeconds, std::function<void()> callback);

    // Calls onReadable on the loop's thread whenever fd has data to read.
    [[nodiscard]] RunLoopHandle watchReadable(int fd, std::function<void()> onReadable);

protected:
    // Backends. intervalSeconds is 0 for a one-shot timer, which the backend drops after firing.
    // A callback may cancel its own or any other registration while it runs.
    virtual uint64_t startTimer(double delaySeconds, double intervalSeconds, std::function<void()> callback) = 0;
    virtual void stopTimer(uint64_t id) = 0;
    virtual uint64_t startWatch(int fd, std::function<void()> onReadable) = 0;
    virtual void stopWatch(uint64_t id) = 0;
    virtual bool isRegistered(uint64_t id) const = 0;

    // Subclasses call this first in their destructor so that handles stop reaching a half-destroyed loop.
    void detachHandles() { alive_.reset(); }

private:
    friend class RunLoopHandle;
    std::shared_ptr<RunLoop*> alive_;
};

} // namespace kep::platform
