#pragma once
// platform::RunLoop on the host's IRunLoop: timers become timer handlers, descriptor watches event
// handlers, and posted work goes through an eventfd registered with the host, so that everything
// the editor does runs on the host's main thread and no thread of our own is needed.

#include <map>

#include "platform/PostedWork.h"
#include "platform/RunLoop.h"
#include "vst3/support/IRunLoop.h"

namespace kep::vst3 {

class RunLoopAdapter final : public platform::RunLoop {
public:
    // Construct on the host's main thread; keeps a reference to the host's loop.
    explicit RunLoopAdapter(IRunLoop* hostLoop);
    ~RunLoopAdapter() override;

    double now() const override;
    void post(std::function<void()> work) override;

    // Registrations the host accepted and that are still active.
    size_t timerCount() const { return timers_.size(); }
    size_t watchCount() const { return watches_.size(); }

protected:
    uint64_t startTimer(double delaySeconds, double intervalSeconds, std::function<void()> callback) override;
    void stopTimer(uint64_t id) override;
    uint64_t startWatch(int fd, std::function<void()> onReadable) override;
    void stopWatch(uint64_t id) override;
    bool isRegistered(uint64_t id) const override;

private:
    class TimerHandler;
    class EventHandler;
    friend class TimerHandler;

    void timerFired(uint64_t id);
    void runPosted();

    IPtr<IRunLoop> host_;
    uint64_t nextId_ = 1;
    std::map<uint64_t, IPtr<TimerHandler>> timers_;
    std::map<uint64_t, IPtr<EventHandler>> watches_;
    int postFd_ = -1;
    IPtr<EventHandler> postHandler_;
    platform::PostedWork posted_;
};

} // namespace kep::vst3
