/*
 * Runs timers, file-descriptor watches and posted work on a host's IRunLoop. Each timer or watch
 * gets an id from one counter and a reference-counted handler registered with the host. A handler
 * calls back into the adapter, which finds the timer or watch by id. post queues work and writes
 * to an eventfd that the host watches, and runPosted drains the eventfd and runs the queue.
 * Destruction unregisters each handler and detaches it, so a late host callback does nothing.
 */
#include "vst3/support/RunLoopAdapter.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cmath>

#include "vst3/support/FObject.h"

namespace kep::vst3 {

namespace {
// Host timers count whole milliseconds (the nearest one); never ask for 0, which some hosts spin on.
TimerInterval toMilliseconds(double seconds) {
    // For example, 0.0004 s rounds to 0 ms and is raised to 1, and 0.0156 s gives 16.
    const double ms = std::round(seconds * 1000.0);
    return ms < 1 ? 1 : static_cast<TimerInterval>(ms);
}
} // namespace

class RunLoopAdapter::TimerHandler final : public FObject {
public:
    TimerHandler(RunLoopAdapter* loop, uint64_t id, double interval, std::function<void()> callback)
        : loop_(loop), id_(id), interval_(interval), callback_(std::move(callback)) {}
    ITimerHandler* handler() { return &slot_; }
    FUnknown* unknown() override { return &slot_; }
    FUnknown* findInterface(const FUID& iid) override {
        if (iid == ITimerHandler::iid) return &slot_;
        return FObject::findInterface(iid);
    }
    void onTimer() {
        // The extra reference keeps this handler alive until onTimer returns, even if the callback
        // stops the timer and the map drops its reference.
        IPtr<TimerHandler> keep(this);  // the callback may cancel this very timer
        if (loop_ != nullptr) loop_->timerFired(id_);
    }
    void run() { callback_(); }
    void detach() { loop_ = nullptr; }
    double interval() const { return interval_; }
    // False while the first delay is registered in place of the period, and true once the host
    // timer runs at the interval.
    bool rearmed = false;

private:
    RunLoopAdapter* loop_;
    uint64_t id_;
    double interval_;
    std::function<void()> callback_;
    Slot<ITimerHandler, TimerHandler> slot_{this};
};

class RunLoopAdapter::EventHandler final : public FObject {
public:
    explicit EventHandler(std::function<void()> callback) : callback_(std::move(callback)) {}
    IEventHandler* handler() { return &slot_; }
    FUnknown* unknown() override { return &slot_; }
    FUnknown* findInterface(const FUID& iid) override {
        if (iid == IEventHandler::iid) return &slot_;
        return FObject::findInterface(iid);
    }
    void onFDIsSet(int) {
        IPtr<EventHandler> keep(this);  // the callback may end this watch
        if (!detached_) callback_();
    }
    // Stops the callback without destroying it: it may be the one running right now.
    void detach() { detached_ = true; }

private:
    std::function<void()> callback_;
    bool detached_ = false;
    Slot<IEventHandler, EventHandler> slot_{this};
};

RunLoopAdapter::RunLoopAdapter(IRunLoop* hostLoop) : host_(hostLoop) {
    // Non-blocking, so draining in runPosted never waits. Each post adds 1 to its counter.
    postFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (postFd_ >= 0 && host_) {
        postHandler_ = IPtr<EventHandler>::adopt(new EventHandler([this] { runPosted(); }));
        // If the host refuses this handler, post still queues work, but no handler drains the
        // queue.
        if (host_->registerEventHandler(postHandler_->handler(), postFd_) != kResultOk) postHandler_.reset();
    }
}

RunLoopAdapter::~RunLoopAdapter() {
    detachHandles();
    if (host_) {
        for (auto& [id, timer] : timers_) {
            host_->unregisterTimer(timer->handler());
            // Detached after unregistering, so a callback still reaching the handler never calls
            // into the destroyed adapter.
            timer->detach();
        }
        for (auto& [id, watch] : watches_) {
            host_->unregisterEventHandler(watch->handler());
            watch->detach();
        }
        if (postHandler_) {
            host_->unregisterEventHandler(postHandler_->handler());
            postHandler_->detach();
        }
    }
    timers_.clear();
    watches_.clear();
    postHandler_.reset();
    if (postFd_ >= 0) close(postFd_);
}

double RunLoopAdapter::now() const {
    using namespace std::chrono;
    // Seconds on the steady clock, which does not jump when the wall clock changes.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void RunLoopAdapter::post(std::function<void()> work) {
    posted_.add(std::move(work));
    if (postFd_ >= 0) {
        const uint64_t one = 1;
        // The result is ignored, because one nonzero counter is enough to wake the handler however
        // many posts came before.
        [[maybe_unused]] const ssize_t written = write(postFd_, &one, sizeof one);
    }
}

void RunLoopAdapter::runPosted() {
    uint64_t count = 0;
    // Reading resets the counter to 0, so many posts are served by one wakeup.
    [[maybe_unused]] const ssize_t got = read(postFd_, &count, sizeof count);
    for (auto& work : posted_.take()) work();
}

uint64_t RunLoopAdapter::startTimer(double delaySeconds, double intervalSeconds, std::function<void()> callback) {
    const uint64_t id = nextId_++;
    // Without a host loop the id is still handed out but never stored, so isRegistered reports
    // false for it.
    if (!host_) return id;
    auto timer = IPtr<TimerHandler>::adopt(new TimerHandler(this, id, intervalSeconds, std::move(callback)));
    // If the host refuses, the new handler is released when timer goes out of scope, and the id
    // stays unregistered.
    if (host_->registerTimer(timer->handler(), toMilliseconds(delaySeconds)) != kResultOk) return id;
    // A first delay that differs from the period is served by re-registering after the first tick.
    timer->rearmed = intervalSeconds <= 0 || toMilliseconds(delaySeconds) == toMilliseconds(intervalSeconds);
    timers_.emplace(id, std::move(timer));
    return id;
}

void RunLoopAdapter::timerFired(uint64_t id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    IPtr<TimerHandler> timer = it->second;
    if (timer->interval() <= 0) {
        stopTimer(id);  // one-shot: gone before its callback runs, so the callback may start another
    } else if (!timer->rearmed) {
        // The first tick came after the delay, so the host timer is swapped for one at the period.
        host_->unregisterTimer(timer->handler());
        timer->rearmed = true;
        // If the host refuses the period, the timer leaves the map, but this tick's callback still
        // runs because timer holds a reference.
        if (host_->registerTimer(timer->handler(), toMilliseconds(timer->interval())) != kResultOk) timers_.erase(id);
    }
    timer->run();
}

void RunLoopAdapter::stopTimer(uint64_t id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    // Moved out before the erase, so the handler lives until the host has been told to drop it.
    IPtr<TimerHandler> timer = std::move(it->second);
    timers_.erase(it);
    host_->unregisterTimer(timer->handler());
}

uint64_t RunLoopAdapter::startWatch(int fd, std::function<void()> onReadable) {
    const uint64_t id = nextId_++;
    // A negative fd or a missing host loop gives an unregistered id, as for timers.
    if (!host_ || fd < 0) return id;
    auto watch = IPtr<EventHandler>::adopt(new EventHandler(std::move(onReadable)));
    if (host_->registerEventHandler(watch->handler(), fd) != kResultOk) return id;
    watches_.emplace(id, std::move(watch));
    return id;
}

void RunLoopAdapter::stopWatch(uint64_t id) {
    auto it = watches_.find(id);
    if (it == watches_.end()) return;
    IPtr<EventHandler> watch = std::move(it->second);
    watches_.erase(it);
    host_->unregisterEventHandler(watch->handler());
    // Detached because the host may be inside this watch's onFDIsSet right now.
    watch->detach();
}

// Timers and watches draw ids from the one counter, so an id sits in at most one of the maps.
bool RunLoopAdapter::isRegistered(uint64_t id) const { return timers_.count(id) != 0 || watches_.count(id) != 0; }

} // namespace kep::vst3
