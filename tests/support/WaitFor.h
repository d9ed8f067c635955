#pragma once
// Tests that depend on an X server, a child process, another thread or a timer wait for what they
// check, never for a fixed time: a loaded machine only makes them wait longer, up to a deadline.

#include <chrono>
#include <functional>
#include <thread>

#include "platform/PollRunLoop.h"

namespace kep::test {

inline constexpr std::chrono::seconds kWaitDeadline{10};

// Takes turns of `step` (whatever brings the condition about: a run loop's turn, a settle of a
// manual one; nothing when other threads or processes do it) until the condition holds or the
// deadline passes; the condition's last answer. Between turns the thread rests a millisecond, so
// the threads and programs it waits for get on.
inline bool waitFor(const std::function<bool()>& condition, const std::function<void()>& step = {},
                    std::chrono::steady_clock::duration deadline = kWaitDeadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return condition();
        if (step) step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs the loop until the condition holds.
inline bool waitFor(platform::PollRunLoop& loop, const std::function<bool()>& condition,
                    std::chrono::steady_clock::duration deadline = kWaitDeadline) {
    return waitFor(condition, [&loop] { loop.runFor(0.005); }, deadline);
}

// Runs the loop until the work posted to it so far and its timers due by now have run: what must
// not happen and would have happened by then has not. True once that turn came.
inline bool turnLoop(platform::PollRunLoop& loop) {
    bool posted = false, timed = false;
    loop.post([&posted] { posted = true; });
    // Timers fire in the order they fall due; one due a little later than any due now comes after them.
    platform::RunLoopHandle marker = loop.scheduleOnce(0.002, [&timed] { timed = true; });
    return waitFor(loop, [&] { return posted && timed; });
}

} // namespace kep::test
