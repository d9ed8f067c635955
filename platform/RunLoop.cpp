/*
 * Each RunLoop owns a shared_ptr to a pointer to itself, and handles hold weak_ptrs to it, so once
 * detachHandles() resets it a handle's cancel() and active() do nothing. The public scheduling
 * calls clamp their arguments, forward to the backend's start methods and wrap the returned id in
 * a handle.
 */
#include "platform/RunLoop.h"

namespace kep::platform {

RunLoopHandle::RunLoopHandle(RunLoopHandle&& other) noexcept
    : loop_(std::move(other.loop_)), id_(other.id_), kind_(other.kind_) {
    // An id of 0 marks an empty handle; zeroing the source keeps its destructor from cancelling
    // the registration now owned here.
    other.id_ = 0;
}

RunLoopHandle& RunLoopHandle::operator=(RunLoopHandle&& other) noexcept {
    if (this != &other) {
        // The registration this handle held ends first, so assigning over a live handle does not
        // leave it running.
        cancel();
        loop_ = std::move(other.loop_);
        id_ = other.id_;
        kind_ = other.kind_;
        other.id_ = 0;
    }
    return *this;
}

void RunLoopHandle::cancel() {
    if (id_ == 0) return;
    if (auto loop = loop_.lock()) {
        if (kind_ == Kind::timer) (*loop)->stopTimer(id_);
        else (*loop)->stopWatch(id_);
    }
    id_ = 0;
    loop_.reset();
}

bool RunLoopHandle::active() const {
    if (id_ == 0) return false;
    auto loop = loop_.lock();
    return loop && (*loop)->isRegistered(id_);
}

RunLoop::RunLoop() : alive_(std::make_shared<RunLoop*>(this)) {}

RunLoop::~RunLoop() = default;

RunLoopHandle RunLoop::scheduleOnce(double delaySeconds, std::function<void()> callback) {
    // NaN counts as "now"; backends never see a delay they cannot order or convert.
    uint64_t id = startTimer(delaySeconds > 0 ? delaySeconds : 0, 0, std::move(callback));
    return RunLoopHandle(alive_, id, RunLoopHandle::Kind::timer);
}

RunLoopHandle RunLoop::scheduleRepeating(double intervalSeconds, std::function<void()> callback) {
    // A zero interval would spin the loop; a millisecond is the shortest period we hand out.
    double interval = intervalSeconds >= 0.001 ? intervalSeconds : 0.001;
    uint64_t id = startTimer(interval, interval, std::move(callback));
    return RunLoopHandle(alive_, id, RunLoopHandle::Kind::timer);
}

RunLoopHandle RunLoop::watchReadable(int fd, std::function<void()> onReadable) {
    uint64_t id = startWatch(fd, std::move(onReadable));
    return RunLoopHandle(alive_, id, RunLoopHandle::Kind::watch);
}

} // namespace kep::platform
