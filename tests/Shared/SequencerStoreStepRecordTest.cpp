// Recording played notes into the step grid: the step of a beat, waiting for its boundary, the
// flushes of the playhead timer, and the positions at which nothing is recorded.

#include "SequencerStoreTestSupport.h"

#include "Shared/SequencerStore/StepRecordGrid.h"

#include <cmath>
#include <limits>

namespace kep::testing {
namespace {

// Fixture with two tracks, hosted like the bridge, with live step recording on. Top bar messages
// are collected in shown, and the message from turning recording on is discarded.
class StepRecordTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        makeStore(documentWithTracks(2));
        hostLikeTheBridge();
        store->drumsShowTopBarInfo = [this](const std::string& name, const std::string& value) {
            shown.push_back(name + " " + value);
        };
        store->toggleLiveStepRecord();
        shown.clear();
    }
    const Pattern& pattern(size_t index = 0) const { return store->preset().tracks[0].patterns[index]; }
    // Reads one step of a lane in pattern 0 of track 0.
    int64_t step(LaneKind kind, size_t index) const { return pattern().lane(kind).steps[index]; }

    std::vector<std::string> shown;
};

TEST(StepRecordGrid, SnapsBeatsAndNotes)
{
    struct Snap {
        double beat, grid, anchor;
        int64_t step;
        double boundary;
    };
    // Beats snap to the nearest step of the grid from the anchor. 3.9 and 4.1 both give step 16 at
    // beat 4.0. With anchor 0.5, beat 4.0 gives (4.0 - 0.5) / 0.25 = 14. Halves round away from
    // zero: 0.125 gives 1 and -0.125 gives -1. A grid of 0 or -2 acts as 0.25, so beat 1.0 gives
    // 4.
    for (const Snap c : {Snap{3.9, 0.25, 0, 16, 4.0}, Snap{4.1, 0.25, 0, 16, 4.0}, Snap{4.0, 0.25, 0.5, 14, 4.0},
                         Snap{0.125, 0.25, 0, 1, 0.25}, Snap{-0.125, 0.25, 0, -1, -0.25}, Snap{1.0, 0, 0, 4, 1.0},
                         Snap{1.0, -2, 0, 4, 1.0}}) {
        const auto snapped = snapBeatToGrid(c.beat, c.grid, c.anchor);
        ASSERT_TRUE(snapped) << c.beat;
        EXPECT_EQ(snapped->globalStep, c.step) << c.beat << " anchor " << c.anchor;
        EXPECT_DOUBLE_EQ(snapped->boundaryBeat, c.boundary);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(snapBeatToGrid(nan, 0.25, 0));
    EXPECT_FALSE(snapBeatToGrid(1.0, 0.25, inf));
    EXPECT_FALSE(snapBeatToGrid(1e300, 0.25, 0));
    // Both values are finite, but their difference in steps does not fit, so the snap is refused.
    EXPECT_FALSE(snapBeatToGrid(2e18, 0.25, -2e18)); // fits apart, not as a difference

    struct Pitch {
        int64_t note, degree, octave;
    };
    // Degrees count from 60 modulo 12, after the note is clamped to 0..127 and the octave to
    // -3..3. For 55 that is -5, so degree 7 in octave -1. Note 300 becomes 127, which is +67,
    // degree 7 in octave 5, clamped to 3. Note 10 has degree 10 and octave -5, clamped to -3.
    for (const Pitch c : {Pitch{55, 7, -1}, Pitch{36, 0, -2}, Pitch{10, 10, -3}, Pitch{60, 0, 0}, Pitch{127, 7, 3},
                          Pitch{-20, 0, -3}, Pitch{300, 7, 3}}) {
        const DegreeAndOctave result = noteToDegreeAndOctave(c.note, 60);
        EXPECT_EQ(result.degree, c.degree) << c.note;
        EXPECT_EQ(result.octave, c.octave) << c.note;
    }
}

TEST_F(StepRecordTest, ANotePlayedJustBeforeItsStepWaitsForIt)
{
    setTransport(true, 3.9, 15);
    // Beat 3.9 snaps to global step 16, whose boundary 4.0 is still ahead, so the note waits as a
    // pending commit for lane step 16 mod 16 = 0.
    store->handleLiveStepRecordNote(67, 90, 1);
    ASSERT_EQ(store->pendingStepRecordCommits.size(), 1u);
    EXPECT_EQ(store->pendingStepRecordCommits[0].laneStep, 0); // global step 16 in a lane of 16
    EXPECT_EQ(step(LaneKind::notes, 0), 0);
    tick(); // still before 4.0
    EXPECT_EQ(store->pendingStepRecordCommits.size(), 1u);

    setTransport(true, 4.0, 16);
    tick();
    EXPECT_TRUE(store->pendingStepRecordCommits.empty());
    EXPECT_EQ(step(LaneKind::gate, 0), 1);
    // Note 67 is degree 7 in octave 0 from 60. Velocity, gate and fix are written with it.
    EXPECT_EQ(step(LaneKind::notes, 0), 7);
    EXPECT_EQ(step(LaneKind::octave, 0), 0);
    EXPECT_EQ(step(LaneKind::velocity, 0), 90);
    EXPECT_EQ(step(LaneKind::fix, 0), 1);
    EXPECT_EQ(store->history().labels.back(), "Step record");

    // Just after the boundary it is written at once.
    setTransport(true, 4.3, 17);
    // Beat 4.3 snaps to step 17, whose boundary 4.25 has passed, so the note is written at once in
    // lane step 1. Note 48 is degree 0 in octave -1.
    store->handleLiveStepRecordNote(48, 100, 1);
    EXPECT_TRUE(store->pendingStepRecordCommits.empty());
    EXPECT_EQ(step(LaneKind::notes, 1), 0);
    EXPECT_EQ(step(LaneKind::octave, 1), -1);
    EXPECT_TRUE(shown.empty());
}

TEST_F(StepRecordTest, WaitingCommitsAreWrittenOnJumpsAndStops)
{
    setTransport(true, 15.95, 63);
    // Beat 15.95 snaps to step 64, boundary 16.0, which is lane step 0.
    store->handleLiveStepRecordNote(62, 80, 1);
    ASSERT_EQ(store->pendingStepRecordCommits.size(), 1u);
    tick();
    // The host jumps back before the boundary is reached, and the next tick writes the waiting
    // note. Note 62 is degree 2.
    setTransport(true, 0.1, 0); // the host loops back before the boundary
    tick();
    EXPECT_TRUE(store->pendingStepRecordCommits.empty());
    EXPECT_EQ(step(LaneKind::notes, 0), 2);

    setTransport(true, 7.9, 31);
    store->handleLiveStepRecordNote(64, 80, 1);
    ASSERT_EQ(store->pendingStepRecordCommits.size(), 1u);
    // Beat 7.9 snaps to step 32, lane step 0. Turning the hosted UI off stops the timer and writes
    // the waiting note 64 as degree 4.
    store->setHostedUI(false); // stopping the timer writes what waits
    EXPECT_TRUE(store->pendingStepRecordCommits.empty());
    EXPECT_EQ(step(LaneKind::notes, 0), 4);
}

TEST_F(StepRecordTest, NothingIsRecordedWithoutAUsablePosition)
{
    const Preset before = store->preset();
    struct Case {
        std::string name;
        bool moving;
        double beat;
    };
    // Stopped transport, NaN, infinity, 2^51 beats and -2^52 beats each leave no usable step. The
    // note is refused with a top bar message and nothing is written.
    const std::vector<Case> cases{
        {"stopped", false, 4.0},
        {"not a number", true, std::numeric_limits<double>::quiet_NaN()},
        {"infinite", true, std::numeric_limits<double>::infinity()},
        {"beyond exact sixteenths", true, std::ldexp(1.0, 51)},
        {"far behind", true, -std::ldexp(1.0, 52)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        setTransport(c.moving, c.beat, 4);
        store->handleLiveStepRecordNote(60, 100, 1);
        EXPECT_EQ(shown, (std::vector<std::string>{"STEP REC WAIT FOR TRANSPORT"}));
        EXPECT_TRUE(store->pendingStepRecordCommits.empty());
        EXPECT_EQ(store->preset(), before);
    }
    shown.clear();
    setTransport(true, 1.0, 4);
    // A note on channel 2 writes nothing, and the preset check at the end covers it.
    store->handleLiveStepRecordNote(60, 100, 2); // another channel
    store->stopLiveStepRecord();
    shown.clear();
    // With recording stopped, a note shows nothing and writes nothing.
    store->handleLiveStepRecordNote(60, 100, 1); // recording off
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(store->preset(), before);
}

TEST_F(StepRecordTest, HugeLastStepsPlayAndRecordLikeSixtyFour)
{
    Preset next = store->preset();
    // Every lane of pattern 0 gets the largest last step. It is read as 64.
    for (auto& [kind, lane] : next.tracks[0].patterns[0].lanes)
        lane.lastStep = std::numeric_limits<int64_t>::max();
    store->preset.set(next);
    // Beat 16.25 is global step 65, and 65 mod 64 = 1. Note 61 gives degree 1.
    setTransport(true, 16.25, 65); // global step 65 is lane step 1 of 64
    store->handleLiveStepRecordNote(61, 100, 1);
    EXPECT_EQ(step(LaneKind::notes, 1), 1);
    // Global step 130 mod 64 = 2.
    EXPECT_EQ(store->laneStepForGlobalStep(130, std::numeric_limits<int64_t>::max()), 2);
}

} // namespace
} // namespace kep::testing
