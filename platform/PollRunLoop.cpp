/*
 * Runs rounds on poll(2): posted work, then timers due at the round's start, then a poll of the
 * eventfd plus every watched descriptor, timed out at the earliest timer or the deadline. post()
 * and stop() write the eventfd so a blocked poll returns. stopRequested_ is checked between steps
 * and cleared when runUntil returns, so one stop ends one run.
 */
#include "platform/PollRunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <limits>
#include <system_error>

namespace kep::platform {

PollRunLoop::PollRunLoop() {
    // Non-blocking keeps wake() and the drain read from ever blocking the caller or the loop.
    eventFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (eventFd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

PollRunLoop::~PollRunLoop() {
    detachHandles();
    // Callbacks may own handles of this loop; they find it detached and do nothing.
    registrations_.clear();
    posted_.take();
    ::close(eventFd_);
}

double PollRunLoop::now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void PollRunLoop::post(std::function<void()> work) {
    posted_.add(std::move(work));
    wake();
}

void PollRunLoop::wake() {
    const uint64_t one = 1;
    // A full counter (EAGAIN) already means "wake up".
    while (::write(eventFd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void PollRunLoop::stop() {
    stopRequested_ = true;
    wake();
}

void PollRunLoop::run() { runUntil(std::numeric_limits<double>::infinity()); }

void PollRunLoop::runFor(double seconds) {
    // NaN, infinite or non-positive seconds give a deadline of now, which still runs one round of
    // posted work and due timers before the deadline check ends it.
    runUntil(now() + (std::isfinite(seconds) && seconds > 0 ? seconds : 0));
}

void PollRunLoop::runPosted() {
    // One batch per call; work posted meanwhile waits for the next round, which the zero poll
    // timeout brings at once.
    for (auto& work : posted_.take()) work();
}

void PollRunLoop::fireDueTimers() {
    // Only timers due when this round began fire in it, so a zero-delay timer scheduled from a
    // callback cannot keep the loop here forever.
    const double current = now();
    auto& timers = registrations_.timers;
    std::vector<std::pair<double, uint64_t>> due;
    for (const auto& [id, timer] : timers) {
        if (timer.due <= current) due.emplace_back(timer.due, id);
    }
    // Pairs sort by due time, then by id, so equal due times fire oldest registration first.
    std::sort(due.begin(), due.end());
    for (const auto& [when, id] : due) {
        auto it = timers.find(id);
        if (it == timers.end()) continue;  // cancelled by an earlier callback
        auto callback = it->second.callback;
        if (it->second.interval > 0) {
            // Keep the period; after a stall, skip the missed beats instead of firing them in a burst.
            it->second.due += it->second.interval;
            // With interval 1 and due 10, a round at 13.5 first gives 11, still past, so the timer
            // moves to 14.5 instead of firing three times.
            if (it->second.due <= current) it->second.due = current + it->second.interval;
        } else {
            timers.erase(it);
        }
        (*callback)();
        // Due timers not yet reached stay registered and fire in a later run.
        if (stopRequested_) return;
    }
}

void PollRunLoop::runUntil(double deadline) {
    std::vector<pollfd> fds;
    std::vector<uint64_t> watchIds;
    while (!stopRequested_) {
        runPosted();
        if (stopRequested_) break;
        fireDueTimers();
        if (stopRequested_) break;

        const double current = now();
        if (current >= deadline) break;
        double wakeAt = deadline;
        for (const auto& [id, timer] : registrations_.timers) wakeAt = std::min(wakeAt, timer.due);
        int timeoutMs = -1;
        if (std::isfinite(wakeAt)) {
            // Rounding up keeps poll from waking just before a timer is due and spinning: 0.2 ms
            // left gives 1. The one-day cap keeps the value in int range; the next round
            // recomputes it.
            const double ms = std::ceil((wakeAt - current) * 1000.0);
            timeoutMs = ms <= 0 ? 0 : ms >= 86400000.0 ? 86400000 : static_cast<int>(ms);
        }
        // Work posted after this round's take, or from a timer, must not wait behind a blocking
        // poll.
        if (!posted_.empty()) timeoutMs = 0;

        // fds[0] is the eventfd and fds[i] pairs with watchIds[i - 1]; both are rebuilt each round
        // because callbacks may add or remove watches.
        fds.assign(1, pollfd{eventFd_, POLLIN, 0});
        watchIds.clear();
        for (const auto& [id, watch] : registrations_.watches) {
            fds.push_back(pollfd{watch.fd, POLLIN, 0});
            watchIds.push_back(id);
        }
        const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "poll");
        }
        // Reading resets the counter, so many wake() calls collapse into one read and the next
        // poll can block again.
        if (fds[0].revents & POLLIN) {
            uint64_t count;
            while (::read(eventFd_, &count, sizeof count) < 0 && errno == EINTR) {
            }
        }
        for (size_t i = 1; i < fds.size() && !stopRequested_; ++i) {
            // Any event other than POLLNVAL, including POLLHUP or POLLERR, calls the callback.
            if (!fds[i].revents) continue;
            auto it = registrations_.watches.find(watchIds[i - 1]);
            if (it == registrations_.watches.end()) continue;  // cancelled by an earlier callback
            if (fds[i].revents & POLLNVAL) {
                // The descriptor was closed without cancelling its watch; polling it again would spin.
                registrations_.watches.erase(it);
                continue;
            }
            auto callback = it->second.callback;
            (*callback)();
        }
    }
    stopRequested_ = false;
}

uint64_t PollRunLoop::startTimer(double delaySeconds, double intervalSeconds, std::function<void()> callback) {
    return registrations_.addTimer(now() + delaySeconds, intervalSeconds, std::move(callback));
}

void PollRunLoop::stopTimer(uint64_t id) { registrations_.timers.erase(id); }

uint64_t PollRunLoop::startWatch(int fd, std::function<void()> onReadable) {
    return registrations_.addWatch(fd, std::move(onReadable));
}

void PollRunLoop::stopWatch(uint64_t id) { registrations_.watches.erase(id); }

bool PollRunLoop::isRegistered(uint64_t id) const { return registrations_.contains(id); }

} // namespace kep::platform
