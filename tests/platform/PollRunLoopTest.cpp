#include "platform/PollRunLoop.h"

#include <gtest/gtest.h>

#include "tests/support/WaitFor.h"
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace kep::platform {
namespace {

TEST(PollRunLoop, WorkPostedFromAnotherThreadWakesTheLoop) {
    PollRunLoop loop;
    std::vector<int> order;
    std::thread other([&] {
        loop.post([&] { order.push_back(1); });
        loop.post([&] {
            order.push_back(2);
            loop.stop();
        });
    });
    loop.run();  // returns only through the posted stop
    other.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(PollRunLoop, TimersFireInDueOrderAndRepeatUntilCancelled) {
    PollRunLoop loop;
    std::vector<std::string> oneShots;
    int ticks = 0;
    // Stops once the last one-shot timer and the fourth tick have both happened, in either order.
    auto stopWhenDone = [&] {
        if (ticks == 4 && oneShots.size() == 3) loop.stop();
    };
    // Registered out of order, far enough apart that the time taken to register them cannot matter.
    auto c = loop.scheduleOnce(0.3, [&] { oneShots.push_back("c"); stopWhenDone(); });
    auto a = loop.scheduleOnce(0, [&] { oneShots.push_back("a"); stopWhenDone(); });
    auto b = loop.scheduleOnce(0.15, [&] { oneShots.push_back("b"); stopWhenDone(); });
    RunLoopHandle repeating;
    repeating = loop.scheduleRepeating(0.005, [&] {
        if (++ticks == 4) repeating.cancel();
        stopWhenDone();
    });
    loop.run();
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(oneShots, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(loop.timerCount(), 0u);

    // Cancelled timers never fire, not even once a later one has.
    int cancelled = 0;
    {
        auto gone = loop.scheduleOnce(0, [&] { ++cancelled; });
    }
    ASSERT_TRUE(test::turnLoop(loop));
    EXPECT_EQ(cancelled, 0);
}

TEST(PollRunLoop, WatchesCallWhenReadableAndDropClosedDescriptors) {
    PollRunLoop loop;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string received;
    auto watch = loop.watchReadable(fds[0], [&] {
        char buffer[16];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0) received.append(buffer, static_cast<size_t>(n));
        if (received == "hello") loop.stop();
    });
    std::thread writer([&] { ASSERT_EQ(::write(fds[1], "hello", 5), 5); });
    loop.run();
    writer.join();
    EXPECT_EQ(received, "hello");

    // A descriptor closed behind the watch's back is dropped instead of spinning the loop.
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_TRUE(test::waitFor(loop, [&] { return loop.watchCount() == 0; }));
    EXPECT_FALSE(watch.active());
}

TEST(PollRunLoop, StopBeforeRunReturnsAtOnceAndHandlesOutliveTheLoop) {
    RunLoopHandle survivor;
    {
        PollRunLoop loop;
        int ran = 0;
        loop.post([&] { ++ran; });
        loop.stop();
        loop.run();
        EXPECT_EQ(ran, 0);
        loop.runFor(0);  // the stop was used up; pending work runs now
        EXPECT_EQ(ran, 1);
        survivor = loop.scheduleRepeating(1, [] {});
        EXPECT_TRUE(survivor.active());
    }
    EXPECT_FALSE(survivor.active());
}

} // namespace
} // namespace kep::platform
