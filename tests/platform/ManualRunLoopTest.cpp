#include "platform/ManualRunLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace kep::platform {
namespace {

TEST(ManualRunLoop, TimersFireInTimeOrderAtTheirOwnTimes) {
    ManualRunLoop loop;
    std::vector<std::pair<std::string, double>> fired;
    auto record = [&](std::string name) { return [&, name] { fired.emplace_back(name, loop.now()); }; };
    auto c = loop.scheduleOnce(0.3, record("c"));
    auto a = loop.scheduleOnce(0.1, record("a"));
    auto b1 = loop.scheduleOnce(0.2, record("b1"));
    auto b2 = loop.scheduleOnce(0.2, record("b2"));  // same time: registration order
    loop.advance(0.25);
    EXPECT_EQ(fired, (std::vector<std::pair<std::string, double>>{{"a", 0.1}, {"b1", 0.2}, {"b2", 0.2}}));
    EXPECT_DOUBLE_EQ(loop.now(), 0.25);
    EXPECT_TRUE(c.active());
    EXPECT_FALSE(a.active());  // a one-shot timer is gone after firing
    loop.advance(1);
    EXPECT_EQ(fired.back(), (std::pair<std::string, double>{"c", 0.3}));
    EXPECT_EQ(loop.timerCount(), 0u);
}

TEST(ManualRunLoop, RepeatingTimersAndCancellation) {
    ManualRunLoop loop;
    int ticks = 0;
    RunLoopHandle handle = loop.scheduleRepeating(1.0 / 30, [&] { ++ticks; });
    loop.advance(1.0 + 1e-9);
    EXPECT_EQ(ticks, 30);
    handle.cancel();
    EXPECT_FALSE(handle.active());
    loop.advance(1);
    EXPECT_EQ(ticks, 30);

    // A callback may cancel its own timer.
    RunLoopHandle self;
    int selfTicks = 0;
    self = loop.scheduleRepeating(0.1, [&] {
        if (++selfTicks == 3) self.cancel();
    });
    loop.advance(10);
    EXPECT_EQ(selfTicks, 3);

    // Destroying the handle ends the timer; a zero interval is held at one millisecond.
    int fast = 0;
    {
        auto scoped = loop.scheduleRepeating(0, [&] { ++fast; });
        loop.advance(0.0105);
    }
    EXPECT_EQ(fast, 10);
    loop.advance(1);
    EXPECT_EQ(fast, 10);
    EXPECT_EQ(loop.timerCount(), 0u);
}

TEST(ManualRunLoop, OddDelaysFireAtOnce) {
    ManualRunLoop loop;
    int fired = 0;
    auto nan = loop.scheduleOnce(std::nan(""), [&] { ++fired; });
    auto negative = loop.scheduleOnce(-5, [&] { ++fired; });
    auto repeating = loop.scheduleRepeating(std::nan(""), [&] { ++fired; });
    loop.advance(0);
    EXPECT_EQ(fired, 2);
    loop.advance(0.001);
    EXPECT_EQ(fired, 3);
}

TEST(ManualRunLoop, HandlesMoveAndOutliveTheLoop) {
    int fired = 0;
    RunLoopHandle survivor;
    {
        ManualRunLoop loop;
        RunLoopHandle first = loop.scheduleOnce(1, [&] { ++fired; });
        RunLoopHandle moved = std::move(first);
        EXPECT_FALSE(first.active());
        EXPECT_TRUE(moved.active());
        // Assigning over a live handle cancels what it held.
        moved = loop.scheduleOnce(2, [&] { fired += 10; });
        EXPECT_EQ(loop.timerCount(), 1u);
        loop.advance(5);
        EXPECT_EQ(fired, 10);
        survivor = loop.scheduleOnce(1, [] {});
        // A callback that owns a handle of its loop is destroyed with the loop.
        auto holder = std::make_shared<RunLoopHandle>();
        *holder = loop.scheduleOnce(9, [holder] {});
    }
    EXPECT_FALSE(survivor.active());
    survivor.cancel();  // nothing to reach; no crash
}

TEST(ManualRunLoop, PostedWorkRunsAfterTheCurrentWork) {
    ManualRunLoop loop;
    std::vector<int> order;
    loop.post([&] {
        order.push_back(1);
        loop.post([&] { order.push_back(3); });
        order.push_back(2);
    });
    std::thread other([&] { loop.post([&] { order.push_back(4); }); });
    other.join();
    EXPECT_TRUE(order.empty());
    loop.runPending();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 3}));

    // Work posted by a timer runs before the next timer fires.
    order.clear();
    auto t1 = loop.scheduleOnce(0.1, [&] {
        order.push_back(1);
        loop.post([&] { order.push_back(2); });
    });
    auto t2 = loop.scheduleOnce(0.1, [&] { order.push_back(3); });
    loop.advance(0.1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(ManualRunLoop, WatchesFireUntilCancelled) {
    ManualRunLoop loop;
    int a = 0, b = 0;
    RunLoopHandle watchB;
    auto watchA = loop.watchReadable(5, [&] {
        ++a;
        watchB.cancel();  // removed during the round: not called in it
    });
    watchB = loop.watchReadable(6, [&] { ++b; });
    loop.fireWatches();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(loop.watchCount(), 1u);
    watchA = RunLoopHandle();
    loop.fireWatches();
    EXPECT_EQ(a, 1);
}

} // namespace
} // namespace kep::platform
