// Hosted mode on the manual clock: the playhead timer, the transport as the poll sees it, the
// mirrored steps and notes, the lane step of a global step and the probability bar.

#include "SequencerStoreTestSupport.h"

#include "engine/Sequencer.h"

#include <algorithm>
#include <limits>

namespace kep::testing {
namespace {

class TransportTest : public StoreTest {};

TEST_F(TransportTest, EnteringHostedModeConfiguresOnceAndStartsThePoll)
{
    makeStore();
    hostLikeTheBridge();
    EXPECT_TRUE(store->isHostedUI());
    EXPECT_EQ(engine.count("pushConfigBuffer"), 1u);
    EXPECT_EQ(engine.enabled, (std::vector<int32_t>{1}));
    EXPECT_TRUE(store->hostedPlayheadTimerRunning());
    // Two tracks are each asked once per tick, and the first tick already ran inside
    // hostLikeTheBridge.
    EXPECT_GE(engine.count("currentStepGlobal"), 2u); // the first tick runs at once

    engine.clearLog();
    // Entering hosted mode again while already in it sends no commands.
    store->setHostedUI(true);
    EXPECT_TRUE(engine.commands().empty());

    // Without the track state closure there is nothing to poll.
    makeStore();
    installHostedAppPlayHooks(*store, engine.hooks());
    // Without a play-state closure the timer does not start. Setting one starts it, and clearing
    // the hooks stops it again.
    store->setHostedAppPlayState(nullptr);
    store->setHostedUI(true);
    EXPECT_FALSE(store->hostedPlayheadTimerRunning());
    store->setHostedAppPlayState([](int64_t) { return SequencerStore::TrackPlayState{}; });
    EXPECT_TRUE(store->hostedPlayheadTimerRunning());
    clearHostedAppPlayHooks(*store);
    EXPECT_FALSE(store->hostedPlayheadTimerRunning());

    // With the sequencer off, hosted mode neither configures nor polls.
    makeStore();
    installHostedAppPlayHooks(*store, engine.hooks());
    store->useSequencer.set(false);
    engine.clearLog();
    store->setHostedUI(true);
    EXPECT_EQ(engine.count("pushConfigBuffer"), 0u);
    EXPECT_FALSE(store->hostedPlayheadTimerRunning());
}

TEST_F(TransportTest, LeavingHostedModeSilencesTheEngine)
{
    makeStore();
    hostLikeTheBridge();
    store->resyncModeActive.set(true);
    engine.clearLog();
    store->setHostedUI(false);
    // Leaving hosted mode disarms resync before disabling the engine, and the store's resync mode
    // is cleared as well.
    EXPECT_EQ(engine.commands(), (std::vector<std::string>{"setResyncArmed", "setEnabled"}));
    EXPECT_EQ(engine.enabled, (std::vector<int32_t>{0}));
    EXPECT_FALSE(store->resyncModeActive());
    EXPECT_FALSE(store->hostedPlayheadTimerRunning());
    engine.clearLog();
    // A full second on the clock produces no calls, which shows the timer is really stopped.
    loop.advance(1.0);
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(TransportTest, PlayheadFollowsTheEngine)
{
    makeStore(documentWithTracks(3));
    hostLikeTheBridge();
    EXPECT_EQ(store->appPlayGlobalStep(), std::nullopt);

    engine.moving = true;
    engine.steps = {5, 9, -1, -1, -1, -1};
    engine.low[0] = 1;
    engine.high[0] = 1;
    engine.low[1] = 1 << 4;
    tick();
    // The global step comes from the active track (0). The per-track map holds only tracks with a
    // step of 0 or more, so track 3 (step -1) is missing.
    EXPECT_EQ(store->appPlayGlobalStep(), 5);
    EXPECT_EQ(store->appPlayGlobalStepByTrackID,
              (std::map<std::string, int64_t>{{uuidFor(1), 5}, {uuidFor(2), 9}}));
    // Low-mask bit n is note n and high-mask bit n is note 64 + n, so track 0's bits give notes 0
    // and 64. Every track with any bit set is marked note-active.
    EXPECT_EQ(store->appPlayActiveTrackNotes(), (std::set<int64_t>{0, 64}));
    EXPECT_EQ(store->appPlayNoteActiveTrackIDs(), (std::set<std::string>{uuidFor(1), uuidFor(2)}));
    EXPECT_EQ(store->probabilityBarNumber(), 1);

    store->activeTrackIndex.set(1);
    engine.steps = {6, 20, -1, -1, -1, -1};
    tick();
    EXPECT_EQ(store->appPlayGlobalStep(), 20);
    // After the active track changes, its step (20) drives both the playhead and the bar, and its
    // mask gives note 4.
    EXPECT_EQ(store->probabilityBarNumber(), 2);
    EXPECT_EQ(store->appPlayActiveTrackNotes(), (std::set<int64_t>{4}));

    // Views are told only of changes.
    int changes = 0;
    auto subscription = store->appPlayGlobalStep.observe([&](const auto&) { ++changes; });
    tick();
    tick();
    // Two ticks with identical engine state notify nobody, because the observed value did not
    // change.
    EXPECT_EQ(changes, 0);
}

TEST_F(TransportTest, AStopNeedsThreeStoppedPolls)
{
    makeStore();
    hostLikeTheBridge();
    setTransport(true, 4.0, 16);
    tick();
    ASSERT_EQ(store->appPlayGlobalStep(), 16);

    setTransport(false, 4.0, -1);
    tick();
    tick();
    // Two stopped polls keep the last step instead of clearing it.
    EXPECT_EQ(store->appPlayGlobalStep(), 16); // frozen while stopping
    setTransport(true, 4.25, 17);
    tick(); // one moving poll restarts the count
    setTransport(false, 4.25, -1);
    tick();
    tick();
    EXPECT_EQ(store->appPlayGlobalStep(), 17);
    tick();
    // Only the third stopped poll in a row clears the steps and resets the last moving uptime to
    // 0.
    EXPECT_EQ(store->appPlayGlobalStep(), std::nullopt);
    EXPECT_TRUE(store->appPlayGlobalStepByTrackID.empty());
    EXPECT_EQ(store->hostedTransportLastMovingUptime, 0.0);
}

TEST_F(TransportTest, MovingGraceBridgesShortGaps)
{
    makeStore();
    hostLikeTheBridge();
    setTransport(true, 1.0, 4);
    EXPECT_TRUE(store->hostedTransportIsMoving());
    EXPECT_EQ(store->hostedTransportLastMovingUptime, loop.now());

    setTransport(false, 1.0, -1);
    store->hostedTransportLastMovingUptime = loop.now() - 0.1;
    // Being seen moving 0.1 s ago still counts as moving; 0.3 s ago does not.
    EXPECT_TRUE(store->hostedTransportIsMoving());
    store->hostedTransportLastMovingUptime = loop.now() - 0.3;
    EXPECT_FALSE(store->hostedTransportIsMoving());
    // After a stop the uptime is reset: no grace at all.
    store->hostedTransportLastMovingUptime = loop.now() - 0.1;
    tick();
    tick();
    tick();
    EXPECT_EQ(store->hostedTransportLastMovingUptime, 0.0);
    EXPECT_FALSE(store->hostedTransportIsMoving());
    store->setHostedUI(false);
    engine.moving = true;
    // Outside hosted mode the engine's moving flag is ignored.
    EXPECT_FALSE(store->hostedTransportIsMoving());
}

TEST_F(TransportTest, OnlyTheEnginesSixTracksAreAsked)
{
    makeStore(documentWithTracks(8));
    hostLikeTheBridge();
    engine.clearLog();
    setTransport(true, 2.0, 8);
    engine.low.fill(1);
    tick();
    for (const int32_t track : engine.stepQueries)
        EXPECT_LT(track, 6);
    for (const int32_t track : engine.maskQueries)
        EXPECT_LT(track, 6);
    EXPECT_EQ(store->appPlayGlobalStepByTrackID.size(), 6u);
    // Track index 6 (uuidFor(7)) and track 7 are never asked, so only six tracks appear in the map
    // and in the active set.
    EXPECT_EQ(store->appPlayGlobalStepByTrackID.count(uuidFor(7)), 0u);
    EXPECT_EQ(store->appPlayNoteActiveTrackIDs().size(), 6u);
}

TEST_F(TransportTest, NoTickRunsAfterTheTimerStops)
{
    makeStore();
    installHostedAppPlayHooks(*store, engine.hooks());
    // Without runPending the first tick stays queued. Turning the sequencer off before it runs
    // must keep it from polling, and must disable the engine.
    store->setHostedUI(true); // the first tick is queued, not run
    engine.clearLog();
    store->setUseSequencer(false);
    loop.runPending();
    loop.advance(1.0);
    EXPECT_EQ(engine.count("currentStepGlobal"), 0u);
    EXPECT_FALSE(store->hostedPlayheadTimerRunning());
    EXPECT_EQ(engine.enabled.back(), 0);

    store->setUseSequencer(true); // configures and polls again
    loop.runPending();
    EXPECT_TRUE(store->hostedPlayheadTimerRunning());
    EXPECT_GT(engine.count("currentStepGlobal"), 0u);
}

TEST_F(TransportTest, ResyncFollowsTheEngine)
{
    makeStore();
    hostLikeTheBridge();
    setTransport(true, 1.0, 4);
    engine.progress = 1.7;
    store->armResync();
    EXPECT_TRUE(store->resyncModeActive());
    // A progress of 1.7 is shown clamped to 1.0.
    EXPECT_EQ(store->resyncMeasureProgress(), 1.0);
    engine.progress = 0.25;
    tick();
    EXPECT_EQ(store->resyncMeasureProgress(), 0.25);
    engine.progress = std::numeric_limits<double>::quiet_NaN();
    tick();
    // NaN progress is shown as 0.
    EXPECT_EQ(store->resyncMeasureProgress(), 0.0);
    engine.resyncArmed = false; // the resync happened
    tick();
    // Once the engine no longer reports resync armed, the next tick leaves resync mode.
    EXPECT_FALSE(store->resyncModeActive());
}

TEST_F(TransportTest, SwitchingTheSequencerOffStopsStepRecording)
{
    makeStore();
    std::vector<std::pair<std::string, std::string>> shown;
    store->drumsShowTopBarInfo = [&](const std::string& name, const std::string& value) {
        shown.emplace_back(name, value);
    };
    store->toggleLiveStepRecord();
    store->setUseSequencer(false); // standalone too
    store->stopLiveStepRecord();
    // Turning the sequencer off already stopped recording and showed OFF. The later explicit stop
    // adds no second OFF.
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{{"STEP REC", "ON"}, {"STEP REC", "OFF"}}));
    EXPECT_FALSE(store->liveStepRecordEnabled());
}

// ------------------------------------------------------------------------------------ lane steps

std::vector<int64_t> laneSteps(PatternDirection direction, int64_t count, int64_t track, int64_t from, int64_t to)
{
    // Maps global steps from..to, both inclusive, through laneStepForDirection.
    std::vector<int64_t> steps;
    for (int64_t g = from; g <= to; ++g)
        steps.push_back(SequencerStore::laneStepForDirection(g, count, direction, track));
    return steps;
}

TEST(SequencerLaneSteps, OrdersOfEveryDirection)
{
    using D = PatternDirection;
    struct Case {
        D direction;
        int64_t count;
        int64_t track;
        std::vector<int64_t> steps; // global steps 0..
    };
    // pingPong does not repeat its ends (0..3..1, period 6), while pingPong2 plays each end twice
    // (period 8). smartRandom plays each block of eight as a permutation that differs per track;
    // plain random repeats within a block.
    const std::vector<Case> cases{
        {D::forward, 4, 0, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}},
        {D::backward, 4, 0, {3, 2, 1, 0, 3, 2, 1, 0, 3, 2}},
        {D::pingPong, 4, 0, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3}},
        {D::pingPong2, 4, 0, {0, 1, 2, 3, 3, 2, 1, 0, 0, 1}},
        {D::random, 8, 0, {7, 1, 6, 5, 2, 2, 0, 7, 6, 4, 2, 5, 3, 7, 6, 5}},
        {D::smartRandom, 8, 0, {2, 3, 1, 7, 5, 0, 4, 6, 3, 1, 6, 4, 2, 0, 5, 7}},
        {D::smartRandom, 8, 1, {1, 3, 5, 6, 2, 7, 0, 4, 1, 2, 5, 0, 3, 7, 6, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.direction)) + " track " + std::to_string(c.track));
        EXPECT_EQ(laneSteps(c.direction, c.count, c.track, 0, static_cast<int64_t>(c.steps.size()) - 1), c.steps);
    }
    for (const D direction : allCases<D>()) {
        for (const int64_t count : {int64_t{1}, int64_t{0}, int64_t{-7}})
            EXPECT_EQ(laneSteps(direction, count, 0, -5, 5), std::vector<int64_t>(11, 0));
    }
}

TEST(SequencerLaneSteps, CountsAreClampedAsTheEngineClampsLanes)
{
    using D = PatternDirection;
    for (const D direction : allCases<D>()) {
        SCOPED_TRACE(std::string(rawValue(direction)));
        // A huge last step plays like 64 (and returns at once).
        EXPECT_EQ(laneSteps(direction, std::numeric_limits<int64_t>::max(), 2, 60, 140),
                  laneSteps(direction, 64, 2, 60, 140));
        EXPECT_EQ(laneSteps(direction, 99, 0, 0, 130), laneSteps(direction, 64, 0, 0, 130));
        for (int64_t g = 0; g < 300; ++g)
            EXPECT_LT(SequencerStore::laneStepForDirection(g, 1000, direction, 0), 64);
    }
}

TEST(SequencerLaneSteps, AgreeWithTheEnginesSteps)
{
    for (const PatternDirection direction : allCases<PatternDirection>()) {
        for (int64_t count = -2; count <= 70; count += 3) {
            for (int64_t track = 0; track < 6; ++track) {
                for (int64_t g = -40; g < 200; g += 7) {
                    // The engine takes the lane length clamped to 1..64 and the direction as its
                    // case index. The counts from -2 to 70 and the negative global steps cover
                    // both clamps.
                    const int32_t lane = std::clamp<int32_t>(static_cast<int32_t>(count), 1, 64);
                    ASSERT_EQ(SequencerStore::laneStepForDirection(g, count, direction, track),
                              computeStepIndex(g, lane, caseIndex(direction), static_cast<int32_t>(track)))
                        << rawValue(direction) << " count " << count << " track " << track << " step " << g;
                }
            }
        }
    }
    // Far from the anchor, in both directions.
    for (const int64_t g : {std::numeric_limits<int64_t>::max(), -(int64_t{1} << 62)}) {
        // Global steps at the int64 limits must still match the engine for smartRandom.
        EXPECT_EQ(SequencerStore::smartRandomStep(g, 13, 3),
                  computeStepIndex(g, 13, caseIndex(PatternDirection::smartRandom), 3));
    }
}

TEST_F(TransportTest, ProbabilityBarNumbers)
{
    Preset document = documentWithTracks(1);
    makeStore(document);
    hostLikeTheBridge();
    struct Case {
        int64_t resolution;
        double measure;
        int64_t step;
        int64_t bar;
    };
    // Fields are resolution, measure length in beats, global step and expected bar. At 16 and 4
    // beats, bars are 16 steps and wrap after four: step 48 is bar 4, step 64 is bar 1 again and
    // step -1 is bar 4. With a three-beat measure, step 12 is already bar 2. A measure length of 0
    // or -1 behaves like 4.
    const std::vector<Case> cases{
        {16, 4, 0, 1},   {16, 4, 15, 1},  {16, 4, 16, 2}, {16, 4, 31, 2}, {16, 4, 48, 4},
        {16, 4, 63, 4},  {16, 4, 64, 1},  {16, 3, 12, 2}, {116, 4, 11, 2}, {16, 0, 16, 2},
        {16, -1, 16, 2}, {216, 4, 24, 2}, {1, 4, 5, 2},   {16, 4, -1, 4},
    };
    for (const Case& c : cases) {
        Preset next = store->preset();
        next.tracks[0].patterns[0].resolution = c.resolution;
        store->preset.set(next);
        engine.measureLength = c.measure;
        EXPECT_EQ(store->probabilityBarNumberForGlobalStep(c.step), c.bar)
            << "resolution " << c.resolution << " measure " << c.measure << " step " << c.step;
    }
    EXPECT_EQ(store->probabilityBarNumberForGlobalStep(std::nullopt), std::nullopt);
    const auto huge = store->probabilityBarNumberForGlobalStep(std::numeric_limits<int64_t>::max());
    ASSERT_TRUE(huge);
    // Even the largest step yields a bar within 1..4.
    EXPECT_GE(*huge, 1);
    EXPECT_LE(*huge, 4);
}

} // namespace
} // namespace kep::testing
