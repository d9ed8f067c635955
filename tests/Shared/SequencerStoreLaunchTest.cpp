// Scene and pattern launches on the manual clock: scheduled at the next launch point with the
// configuration to switch to, shown with progress, committed when the poll reaches the target,
// cancelled, replaced, applied when the transport stops, and engine notices.

#include "SequencerStoreTestSupport.h"

#include "engine/SequencerConfig.h"

#include <cmath>
#include <limits>

namespace kep::testing {
namespace {

// Fixture whose helpers build a hosted store and then move the manual clock; each test sets its
// own launch, and a launch commits only on a tick that polls the transport.
class LaunchTest : public StoreTest {
protected:
    // Hosted, transport moving at the given beat.
    void startPlaying(Preset document, double beat)
    {
        // The store must exist before it is hosted, and it must be hosted before the first tick,
        // so that the poll reads the engine's transport.
        makeStore(std::move(document));
        hostLikeTheBridge();
        moveTo(beat);
    }
    void moveTo(double beat)
    {
        // The sixteenth step is the floor of beat × 4. For example, beat 5.3 gives 21.2 and so
        // step 21, and beat 11.9375 gives step 47.
        setTransport(true, beat, static_cast<int64_t>(std::floor(beat * 4)));
        // Only a tick makes the store poll the new position, so the clock moves in the store's
        // view only after it.
        tick();
    }
    const std::string& trackID(size_t index) const { return store->preset().tracks[index].id; }
};

TEST_F(LaunchTest, SceneLaunchWaitsForTheNextBar)
{
    Preset document = documentWithTracks(2);
    // A resolution of 1 means a launch interval of 16 sixteenths, as the grid test below checks.
    document.sceneLaunchResolution = 1;
    // Pattern slots are one-based: slot 2 later selects pattern index 1 on track 0, and slot 4
    // selects index 3 on track 1.
    document.chordPresets[3].patterns = {2, 4, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    // Beat 9.375 is sixteenth 37.5, which lies inside the bar from 32 to 48, so the next launch
    // point is 48.
    startPlaying(document, 37.5 / 4);
    engine.clearLog();
    // This captures the history size so that the commit below can be checked to add exactly one
    // undo step.
    const size_t undoBefore = store->history().snapshots.size();

    store->selectSceneOrScheduleLaunch(3);
    EXPECT_EQ(store->activeSceneIndex(), 3); // at once, while the tracks still play the old scene
    EXPECT_EQ(store->pendingSceneSelectionIndex, 3);
    EXPECT_EQ(store->pendingSceneSelectionTargetSixteenthStep, 48);
    EXPECT_TRUE(store->pendingSceneSelectionScheduledInHostedEngine);
    // Progress is measured from the fractional position inside the launch interval: (37.5 − 32) /
    // 16 = 0.34375.
    EXPECT_DOUBLE_EQ(store->pendingSceneSelectionProgressValue(), 0.34375);
    ASSERT_EQ(engine.sceneLaunches.size(), 1u);
    // Beat 12 is the target sixteenth 48 divided by 4.
    EXPECT_EQ(engine.sceneLaunches[0].beat, 12.0);
    EXPECT_EQ(engine.sceneLaunches[0].count, 11112);
    // The launch carries the scene's chord and pattern slots.
    const SequencerConfig launched = decodeConfigBuffer(engine.sceneLaunches[0].words.data(), 6);
    EXPECT_EQ(launched.notePoolCount, 2);
    EXPECT_EQ(launched.notePool[0], 51);
    EXPECT_EQ(store->selectedPatternIndexOfTrack(trackID(0)), 0);

    moveTo(10.0);
    // At beat 10.0 the position is sixteenth 40, so progress is (40 − 32) / 16 = 0.5.
    EXPECT_DOUBLE_EQ(store->pendingSceneSelectionProgressValue(), 0.5);
    EXPECT_EQ(store->pendingSceneSelectionIndex, 3);
    // Sixteenth 47.75 is still short of 48, so the launch keeps waiting.
    moveTo(11.9375);
    EXPECT_EQ(store->pendingSceneSelectionIndex, 3);

    engine.clearLog();
    // Step 48 reaches the target, so the poll commits the scene, its chord and its pattern slots.
    moveTo(12.0);
    EXPECT_EQ(store->pendingSceneSelectionIndex, std::nullopt);
    EXPECT_EQ(store->pendingSceneSelectionProgressValue(), 0.0);
    EXPECT_EQ(store->preset().notesPool, (std::vector<int64_t>{51, 58}));
    EXPECT_EQ(store->selectedPatternIndexOfTrack(trackID(0)), 1);
    EXPECT_EQ(store->selectedPatternIndexOfTrack(trackID(1)), 3);
    // The engine switched by itself: no new push, but one undo step.
    EXPECT_EQ(engine.count("pushConfigBuffer"), 0u);
    EXPECT_EQ(store->history().snapshots.size(), undoBefore + 1);
    EXPECT_EQ(store->history().labels.back(), "Select chord");
}

TEST_F(LaunchTest, SceneGrid)
{
    // The default store is not hosted, which is enough here because only the grid arithmetic is
    // checked.
    makeStore();
    struct Case {
        int64_t resolution;
        int64_t interval;
        std::vector<std::pair<int64_t, int64_t>> next; // sixteenth, launch point
    };
    // Launch points are the next multiple of the interval that is strictly greater than the step,
    // rounded down for negative steps. For example, with interval 16, step −1 goes to 0 and step
    // −20 goes to −16.
    const std::vector<Case> cases{
        {1, 16, {{0, 16}, {15, 16}, {16, 32}, {-1, 0}, {-20, -16}}},
        {4, 4, {{7, 8}, {8, 12}}},
        {8, 2, {{7, 8}, {8, 10}}},
        {16, 1, {{7, 8}, {8, 9}}},
        {2, 1, {{7, 8}}},
    };
    for (const Case& c : cases) {
        Preset next = store->preset();
        // The preset is copied, changed and set again, because the interval is read from the
        // stored document.
        next.sceneLaunchResolution = c.resolution; // a stored 2 reads as an interval of 1
        store->preset.set(next);
        EXPECT_EQ(store->sceneLaunchIntervalSixteenths(), c.interval);
        for (const auto& [k, target] : c.next)
            EXPECT_EQ(store->nextSceneLaunchSixteenth(k), target) << "resolution " << c.resolution << " at " << k;
        // Only resolutions 1 and 4, which give intervals of 16 and 4, count as coarse.
        EXPECT_EQ(store->isCoarseSceneLaunchResolution(), c.resolution == 1 || c.resolution == 4);
    }
}

TEST_F(LaunchTest, TapsWhileStoppedSelectAtOnce)
{
    Preset document = documentWithTracks(2);
    document.resyncOnNewScene = true;
    // The store is hosted but the transport never moves, so every tap in this test is applied at
    // once.
    makeStore(document);
    hostLikeTheBridge();
    engine.clearLog();
    store->selectSceneOrScheduleLaunch(0); // the active scene: nothing
    EXPECT_TRUE(engine.calls.empty());
    store->selectSceneOrScheduleLaunch(2);
    EXPECT_EQ(store->activeSceneIndex(), 2);
    EXPECT_EQ(store->pendingSceneSelectionIndex, std::nullopt);
    // Even with resync on a new scene enabled, no resync is armed while the transport stands.
    EXPECT_TRUE(engine.resyncArms.empty());
    EXPECT_EQ(engine.count("pushConfigBuffer"), 1u);
    // Slot 1 is the one-based form of the pattern index 0 that track 0 was playing.
    EXPECT_EQ(store->preset().chordPresets[2].patterns[0], 1); // empty slots of the active scene filled

    store->selectPatternOrScheduleLaunch(4);
    EXPECT_EQ(store->selectedPatternIndexOfTrack(trackID(0)), 4);
    // Pattern index 4 is stored as slot 5 in the active scene.
    EXPECT_EQ(store->preset().chordPresets[2].patterns[0], 5); // the scene remembers the tap
    EXPECT_TRUE(engine.patternLaunches.empty());
    store->selectSceneOrScheduleLaunch(8); // no such scene
    EXPECT_EQ(store->activeSceneIndex(), 2);
}

TEST_F(LaunchTest, ResyncIsArmedAtTheTapOnce)
{
    Preset document = documentWithTracks(2);
    document.resyncOnNewScene = true;
    // Beat 5.3 is sixteenth 21, so the scene launch lands at sixteenth 32, which is beat 8.0.
    startPlaying(document, 5.3);
    store->selectSceneOrScheduleLaunch(1);
    store->selectSceneOrScheduleLaunch(2);
    store->armResync();
    // The second tap and the explicit arm only replace the target; the engine still sees one arm,
    // with value 1.
    EXPECT_EQ(engine.resyncArms, (std::vector<int32_t>{1}));
    EXPECT_TRUE(store->resyncModeActive());
    EXPECT_EQ(store->pendingSceneSelectionIndex, 2);
    EXPECT_EQ(engine.sceneLaunches.back().beat, 8.0);
}

TEST_F(LaunchTest, PatternLaunchesNameTheBeatThenTheTrack)
{
    // The third track is made active so that the launch's track field can be told apart from 0.
    startPlaying(documentWithTracks(3), 5.3); // sixteenth 21
    store->activeTrackIndex.set(2);
    engine.clearLog();
    store->selectPatternOrScheduleLaunch(3);
    store->selectPatternOrScheduleLaunch(5);
    ASSERT_EQ(engine.patternLaunches.size(), 2u);
    // Pattern launches wait only for the next sixteenth: from step 21 that is 22, which is beat
    // 5.5.
    EXPECT_EQ(engine.patternLaunches[1].beat, 5.5);
    EXPECT_EQ(engine.patternLaunches[1].track, 2);
    EXPECT_EQ(engine.patternLaunches[1].count, 11112);
    EXPECT_EQ(store->pendingPatternSelectionPatternIndex, 5);
    EXPECT_EQ(store->pendingPatternSelectionTargetSixteenthStep, 22);
    // Progress is 21.2 − 21 within a one-sixteenth interval.
    EXPECT_NEAR(store->pendingPatternSelectionProgressValue(), 0.2, 1e-9);
    EXPECT_EQ(engine.count("cancelPatternLaunch"), 0u); // replaced, not cancelled
    // Until the launch is reached, the track keeps its old pattern.
    EXPECT_EQ(store->selectedPatternIndexOfTrack(trackID(2)), 0);

    // A tap on the playing pattern cancels the switch, also in the engine.
    store->selectPatternOrScheduleLaunch(0);
    EXPECT_EQ(engine.count("cancelPatternLaunch"), 1u);
    EXPECT_EQ(store->pendingPatternSelectionTrackID, std::nullopt);
    EXPECT_EQ(store->pendingPatternSelectionProgressValue(), 0.0);

    // Scheduled again and reached: committed without a new push.
    store->selectPatternOrScheduleLaunch(6);
    // The log is cleared after scheduling, so that only calls made at the commit are counted.
    engine.clearLog();
    // Beat 5.5 is sixteenth 22, the target, so the poll commits the switch.
    moveTo(5.5);
    EXPECT_EQ(store->selectedPatternIndexOfTrack(trackID(2)), 6);
    EXPECT_EQ(store->pendingPatternSelectionTrackID, std::nullopt);
    EXPECT_EQ(engine.count("pushConfigBuffer"), 0u);
}

TEST_F(LaunchTest, PatternLaunchWithoutTheEngineIsCommittedWithAPush)
{
    startPlaying(documentWithTracks(2), 2.0);
    // With no engine scheduler set, the store has to carry out the switch itself.
    store->hostedAppPlaySchedulePatternLaunch = nullptr;
    store->selectPatternOrScheduleLaunch(1);
    EXPECT_FALSE(store->pendingPatternSelectionScheduledInHostedEngine);
    engine.clearLog();
    // Beat 2.25 is sixteenth 9, the next step after 8, so the commit pushes the new configuration.
    moveTo(2.25);
    EXPECT_EQ(store->selectedPatternIndexOfTrack(trackID(0)), 1);
    EXPECT_EQ(engine.count("pushConfigBuffer"), 1u);
}

TEST_F(LaunchTest, WaitingLaunchesAreSentAgainAfterAPush)
{
    startPlaying(documentWithTracks(2), 1.0);
    store->selectSceneOrScheduleLaunch(1);
    store->selectPatternOrScheduleLaunch(2);
    engine.clearLog();
    store->setSwingPercent(60);
    // After the push, both waiting launches are scheduled again, so that the engine holds launches
    // built from the new configuration.
    EXPECT_EQ(engine.commands(),
              (std::vector<std::string>{"setTrackLimit", "setTrackMIDIOutOffsetsMs", "pushConfigBuffer",
                                        "scheduleSceneLaunch", "schedulePatternLaunch", "setEnabled"}));
    EXPECT_EQ(decodeConfigBuffer(engine.sceneLaunches[0].words.data(), 6).swingPercent, 60);
}

TEST_F(LaunchTest, EngineNotices)
{
    Preset document = documentWithTracks(2);
    document.resyncOnNewScene = true;
    startPlaying(document, 9.0);
    // Beat 10.125 is sixteenth 40.5.
    store->applyEngineSceneLaunchNotice(2, 10.125);
    EXPECT_EQ(store->activeSceneIndex(), 2);
    EXPECT_EQ(store->pendingSceneSelectionTargetSixteenthStep, 41); // 40.5 rounded away from zero
    EXPECT_TRUE(store->pendingSceneSelectionScheduledInHostedEngine);
    EXPECT_EQ(engine.resyncArms, (std::vector<int32_t>{1}));
    // The engine already scheduled this launch, so the store sends no launch back.
    EXPECT_TRUE(engine.sceneLaunches.empty());

    store->applyEngineSceneLaunchNotice(4, std::nullopt); // requested but not scheduled: at once
    EXPECT_EQ(store->activeSceneIndex(), 4);
    EXPECT_EQ(store->pendingSceneSelectionIndex, std::nullopt);
    // The scene's chord becomes the notes pool.
    EXPECT_EQ(store->preset().notesPool, store->preset().chordPresets[4].chord);

    store->applyEngineSceneLaunchNotice(4, 20.0); // the active scene, nothing pending
    EXPECT_EQ(store->pendingSceneSelectionIndex, std::nullopt);
    // Scene 9 is out of range, so the notice is ignored.
    store->applyEngineSceneLaunchNotice(9, 20.0);
    EXPECT_EQ(store->activeSceneIndex(), 4);
}

TEST_F(LaunchTest, AHostLoopCommitsOnlyLaunchesItPassed)
{
    struct Case {
        int64_t target;
        bool committed;
    };
    // Each case builds a new store at sixteenth 47, places the launch by a notice and then jumps
    // back to step 2. Target 48, just ahead, counts as passed by the wrap, while target 4 lies
    // beyond the new position 2 and keeps waiting.
    for (const Case c : {Case{48, true}, Case{4, false}}) {
        startPlaying(documentWithTracks(2), 47.8 / 4);
        store->applyEngineSceneLaunchNotice(3, static_cast<double>(c.target) / 4);
        moveTo(2.0 / 4); // the host jumped back to sixteenth 2
        EXPECT_EQ(store->pendingSceneSelectionIndex.has_value(), !c.committed) << "target " << c.target;
    }
}

TEST_F(LaunchTest, AStoppingTransportAppliesWaitingLaunches)
{
    startPlaying(documentWithTracks(2), 3.0);
    store->selectSceneOrScheduleLaunch(5);
    store->selectPatternOrScheduleLaunch(3);
    // A position of −1 together with a stopped transport is what the store sees when playback
    // ends.
    setTransport(false, 3.0, -1);
    tick();
    tick();
    // After two polls of the stopped transport the launches still wait; the third poll below
    // applies them.
    EXPECT_EQ(store->pendingSceneSelectionIndex, 5);
    engine.clearLog();
    tick();
    EXPECT_EQ(store->pendingSceneSelectionIndex, std::nullopt);
    EXPECT_EQ(store->pendingPatternSelectionTrackID, std::nullopt);
    EXPECT_EQ(store->preset().notesPool, store->preset().chordPresets[5].chord);
    EXPECT_EQ(store->selectedPatternIndexOfTrack(trackID(0)), 3);
    // The waiting pattern launch is cancelled in the engine before the store applies it itself.
    EXPECT_EQ(engine.count("cancelPatternLaunch"), 1u);
    EXPECT_GE(engine.count("pushConfigBuffer"), 1u);
    // The play position is cleared once the transport stops.
    EXPECT_EQ(store->appPlayGlobalStep(), std::nullopt);
}

TEST_F(LaunchTest, LeavingHostedModeAppliesAPendingSceneFirst)
{
    startPlaying(documentWithTracks(2), 3.0);
    store->selectSceneOrScheduleLaunch(6);
    engine.clearLog();
    // Leaving hosted mode applies the waiting scene before the engine is disabled.
    store->setHostedUI(false);
    EXPECT_EQ(store->pendingSceneSelectionIndex, std::nullopt);
    EXPECT_EQ(store->preset().notesPool, store->preset().chordPresets[6].chord);
    // Applied while still hosted: its push reached the engine before the engine was switched off.
    const auto commands = engine.commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "pushConfigBuffer"), 1);
    EXPECT_EQ(commands.back(), "setEnabled");
    EXPECT_EQ(engine.enabled.back(), 0);
}

TEST_F(LaunchTest, PositionsBeyondExactSixteenthsAreUnknown)
{
    // Sixteenth positions at 2^53 or above can no longer be counted exactly in a double.
    const double huge = std::ldexp(1.0, 51); // beat x 4 = 2^53
    startPlaying(documentWithTracks(2), 3.0);
    engine.clearLog();
    setTransport(true, huge, 4);
    tick();
    // Such a position clears the last known sixteenth, so taps and notices below fall back to
    // selecting at once.
    EXPECT_EQ(store->hostedLastSixteenthPosition, std::nullopt);
    EXPECT_EQ(store->currentSixteenthStep(), std::nullopt);
    store->selectSceneOrScheduleLaunch(1);
    EXPECT_EQ(store->pendingSceneSelectionIndex, std::nullopt); // selected at once
    EXPECT_EQ(store->activeSceneIndex(), 1);
    store->selectPatternOrScheduleLaunch(2);
    EXPECT_EQ(store->pendingPatternSelectionTrackID, std::nullopt);
    EXPECT_EQ(store->selectedPatternIndexOfTrack(trackID(0)), 2);
    EXPECT_TRUE(engine.sceneLaunches.empty());
    EXPECT_TRUE(engine.patternLaunches.empty());
    // A notice at a beat outside the exact range is applied at once, without a target.
    store->applyEngineSceneLaunchNotice(3, -huge);
    EXPECT_EQ(store->pendingSceneSelectionIndex, std::nullopt);
    EXPECT_EQ(store->activeSceneIndex(), 3);

    // Just inside the exact range a position is usable.
    setTransport(true, std::ldexp(1.0, 51) - 1.0, 4);
    // The step is read straight from the transport without a tick: (2^51 − 1) × 4 = 2^53 − 4,
    // which is still exact.
    EXPECT_EQ(store->currentSixteenthStep(), static_cast<int64_t>(std::ldexp(1.0, 53) - 4.0));
    // An infinite or NaN beat also yields no step.
    for (const double bad : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        engine.beat = bad;
        EXPECT_EQ(store->currentSixteenthStep(), std::nullopt);
    }
}

TEST_F(LaunchTest, StandaloneTapsSelectAtOnce)
{
    makeStore();
    // Without hosting, a running play state still selects at once, because launches wait only in
    // hosted mode.
    store->appPlayRunning.set(true);
    store->selectSceneOrScheduleLaunch(1);
    EXPECT_EQ(store->pendingSceneSelectionIndex, std::nullopt);
    EXPECT_EQ(store->preset().notesPool, store->preset().chordPresets[1].chord);
    store->selectPatternOrScheduleLaunch(7);
    EXPECT_EQ(store->selectedPatternIndexOfTrack(trackID(0)), 7);
}

TEST_F(LaunchTest, UndoAndAdoptionDropWaitingLaunches)
{
    startPlaying(documentWithTracks(2), 3.0);
    store->beginUndoTransaction("Swing");
    store->setSwingPercent(55);
    store->endUndoTransaction();
    store->selectSceneOrScheduleLaunch(2);
    store->selectPatternOrScheduleLaunch(4);
    engine.clearLog();
    // Undoing the swing edit also drops both waiting launches, and it cancels the pattern launch
    // in the engine.
    store->undo();
    EXPECT_EQ(store->preset().swingPercent, 50);
    EXPECT_EQ(store->pendingSceneSelectionIndex, std::nullopt);
    EXPECT_EQ(store->pendingPatternSelectionTrackID, std::nullopt);
    EXPECT_EQ(engine.count("cancelPatternLaunch"), 1u);

    store->selectPatternOrScheduleLaunch(5);
    engine.clearLog();
    // Replacing the document drops a waiting pattern launch in the same way.
    store->replaceDocument(documentWithTracks(2), true, false, "Replace preset");
    EXPECT_EQ(store->pendingPatternSelectionTrackID, std::nullopt);
    EXPECT_EQ(engine.count("cancelPatternLaunch"), 1u);
}

} // namespace
} // namespace kep::testing
