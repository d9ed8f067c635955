// The plug-in's run loop adapter on a host's IRunLoop, here our host loop on the manual clock.

#include <gtest/gtest.h>

#include <unistd.h>

#include <thread>

#include "platform/ManualRunLoop.h"
#include "vst3/support/HostRunLoop.h"
#include "vst3/support/RunLoopAdapter.h"

using namespace kep;
using namespace kep::vst3;

// Each test gets a fresh manual clock and a host loop built on it. `adopt` takes over the new
// object's first reference, so once every adapter has let go, the fixture's `host` is the only
// holder and `refCount()` reads 1.
class RunLoopAdapterTest : public ::testing::Test {
protected:
    platform::ManualRunLoop clock;
    IPtr<HostRunLoop> host = IPtr<HostRunLoop>::adopt(new HostRunLoop(clock));
};

TEST_F(RunLoopAdapterTest, TimersFireThroughTheHostLoop) {
    RunLoopAdapter loop(host->runLoop());
    const size_t postWatch = host->eventHandlerCount();
    EXPECT_EQ(postWatch, 1u) << "posted work is woken through an eventfd handler";
    int once = 0;
    int repeating = 0;
    auto a = loop.scheduleOnce(0.010, [&] { ++once; });
    // 1/30 s is about 33.3 ms, which the host's whole-millisecond timers round to 33 ms. Within
    // 500 ms that gives floor(500 / 33) = 15 firings.
    auto b = loop.scheduleRepeating(1.0 / 30, [&] { ++repeating; });
    // Each schedule call registers one host timer. The one-shot unregisters itself after firing,
    // which takes the count from 2 to 1.
    EXPECT_EQ(host->timerCount(), 2u);
    clock.advance(0.5);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(a.active()) << "a one-shot timer ends after firing";
    EXPECT_EQ(host->timerCount(), 1u);
    EXPECT_EQ(repeating, 15) << "33 ms period (the nearest whole ms) over 500 ms";
    b.cancel();
    EXPECT_EQ(host->timerCount(), 0u);
    clock.advance(1.0);
    EXPECT_EQ(repeating, 15);
}

TEST_F(RunLoopAdapterTest, CallbacksMayCancelThemselvesAndStartOthers) {
    RunLoopAdapter loop(host->runLoop());
    int ticks = 0;
    int followUps = 0;
    platform::RunLoopHandle self;
    platform::RunLoopHandle followUp;
    // The handle is assigned before the clock moves, so `self` is already valid when the callback
    // cancels its own timer from inside its third firing.
    self = loop.scheduleRepeating(0.010, [&] {
        if (++ticks == 3) {
            self.cancel();
            followUp = loop.scheduleOnce(0.005, [&] { ++followUps; });
        }
    });
    // Over 100 ms the repeating timer fires at 10, 20 and 30 ms, then stops. The follow-up
    // scheduled at 30 ms fires once at 35 ms, after which no host timers remain.
    clock.advance(0.1);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(followUps, 1);
    EXPECT_EQ(host->timerCount(), 0u);
}

TEST_F(RunLoopAdapterTest, FirstDelayDiffersFromThePeriod) {
    RunLoopAdapter loop(host->runLoop());
    std::vector<double> times;
    // scheduleRepeating uses the period as first delay; a 1 s delay then 10 ms period is built on
    // a once timer that starts the repeating one.
    platform::RunLoopHandle repeating;
    // The entries land at 1.000 (once timer), then 1.010, 1.020 and 1.030 (repeating). Advancing
    // to 1.035 stops before 1.040, so exactly four are recorded.
    auto first = loop.scheduleOnce(1.0, [&] {
        times.push_back(clock.now());
        repeating = loop.scheduleRepeating(0.010, [&] { times.push_back(clock.now()); });
    });
    clock.advance(1.035);
    ASSERT_EQ(times.size(), 4u);
    EXPECT_NEAR(times[0], 1.0, 1e-9);
    EXPECT_NEAR(times[3], 1.030, 1e-9);
}

TEST_F(RunLoopAdapterTest, WatchesAndPostedWorkRunOnTheLoop) {
    RunLoopAdapter loop(host->runLoop());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int readable = 0;
    auto watch = loop.watchReadable(fds[0], [&] { ++readable; });
    EXPECT_EQ(host->eventHandlerCount(), 2u);
    // `fireWatches` runs the registered handlers even though nothing was written to the pipe, so
    // `readable` counts calls, not bytes.
    clock.fireWatches();
    EXPECT_EQ(readable, 1);

    int posted = 0;
    // `post` from another thread only queues the work; it runs later, on the loop, when the
    // adapter's own posted-work handler is fired.
    std::thread other([&] { loop.post([&] { ++posted; }); });
    other.join();
    EXPECT_EQ(posted, 0) << "posted work waits for the loop";
    clock.fireWatches();
    EXPECT_EQ(posted, 1);

    watch.cancel();
    // Cancelling removes only the pipe watch; the adapter's posted-work handler stays registered
    // while the adapter lives.
    EXPECT_EQ(host->eventHandlerCount(), 1u);
    close(fds[0]);
    close(fds[1]);
}

TEST_F(RunLoopAdapterTest, DestroyingTheAdapterUnregistersEverything) {
    platform::RunLoopHandle timer;
    platform::RunLoopHandle watch;
    {
        RunLoopAdapter loop(host->runLoop());
        timer = loop.scheduleRepeating(0.01, [] {});
        // Descriptor 0 is only registered here and never fired; the point is to have one watch
        // alive when the adapter is destroyed.
        watch = loop.watchReadable(0, [] {});
        EXPECT_EQ(host->eventHandlerCount(), 2u);
    }
    // The adapter's destructor unregisters its timers and handlers, including its own posted-work
    // handler, so both counts drop to zero.
    EXPECT_EQ(host->timerCount(), 0u);
    EXPECT_EQ(host->eventHandlerCount(), 0u);
    EXPECT_FALSE(timer.active()) << "a handle that outlives its loop does nothing";
    // Cancelling handles after their adapter is gone must do nothing and must not touch the
    // destroyed adapter.
    timer.cancel();
    watch.cancel();
    // A count of 1 shows the destroyed adapter released every reference it took on the host loop.
    EXPECT_EQ(host->refCount(), 1u);
}

TEST_F(RunLoopAdapterTest, HostLoopRefusesBadRegistrations) {
    // Null timer and handler objects are refused with `kInvalidArgument` rather than being
    // registered or unregistered.
    EXPECT_EQ(host->runLoop()->registerTimer(nullptr, 10), kInvalidArgument);
    EXPECT_EQ(host->runLoop()->registerEventHandler(nullptr, 0), kInvalidArgument);
    EXPECT_EQ(host->runLoop()->unregisterTimer(nullptr), kInvalidArgument);
}
