// Editing the shown pattern through the store: every command on a small pattern with the exact lanes
// it leaves, one undo step each with its label, the releases it sends and the pushes it makes; the
// queries of the lane views; and gestures that end or are cancelled.

#include "SequencerStoreTestSupport.h"

#include "Shared/SequencerStore/PatternEditing.h"
#include "Shared/SequencerStore/SequencerEditGesture.h"

namespace kep::testing {
namespace {

Lane editingLane(std::vector<int64_t> steps, int64_t lastStep, std::optional<std::vector<NoteChord>> chords = std::nullopt)
{
    Lane result;
    result.steps = std::move(steps);
    result.lastStep = lastStep;
    result.noteStepChords = std::move(chords);
    return result;
}

// Eight-step lanes: gate, tie, notes with one two-note chord, octave and velocity; the other lanes absent.
Pattern smallPattern()
{
    Pattern pattern;
    pattern.lanes[LaneKind::gate] = editingLane({1, 0, 1, 0, 0, 0, 0, 1}, 4);
    pattern.lanes[LaneKind::tie] = editingLane({0, 0, 0, 0, 0, 0, 0, 0}, 4);
    pattern.lanes[LaneKind::notes] = editingLane({12, -12, 5, 0, 3, 0, 0, 9}, 4,
                                          std::vector<NoteChord>{{12}, {-12}, {5, 9}, {0}, {3}, {0}, {0}, {9}});
    pattern.lanes[LaneKind::octave] = editingLane({0, 0, 3, 0, 0, 0, 0, 0}, 4);
    pattern.lanes[LaneKind::velocity] = editingLane({100, 90, 100, 100, 100, 100, 100, 100}, 6);
    return pattern;
}

Preset smallDocument()
{
    Preset document = documentWithTracks(2);
    document.tracks[0].patterns[0] = smallPattern();
    return document;
}

class EditingTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        makeStore(smallDocument());
        hostLikeTheBridge();
        engine.clearLog();
    }
    const Pattern& shown() const { return store->preset().tracks[0].patterns[0]; }
    size_t steps() const { return store->history().snapshots.size(); }
};

using LaneExpectation = std::map<LaneKind, Lane>;

TEST_F(EditingTest, EachCommandIsOneUndoStepWithItsExactLanes)
{
    struct Case {
        const char* label;
        std::function<void(SequencerStore&)> command;
        LaneExpectation lanes;       // the lanes that differ from smallPattern()
        std::vector<uint32_t> released; // masks of forceTrackNotesOff
    };
    const auto gesture = [](const char* label, std::function<void(SequencerStore&)> write) {
        return [label, write](SequencerStore& store) {
            SequencerEditGesture drag(store, label);
            drag.willChange();
            write(store);
            drag.end();
        };
    };
    const std::vector<NoteChord> chords{{12}, {-12}, {5, 9}, {0}, {3}, {0}, {0}, {9}};
    const std::vector<Case> cases{
        {"Paint gate", gesture("Paint gate", [](SequencerStore& s) { s.setStepValue(LaneKind::gate, 1, 1); }),
         {{LaneKind::gate, editingLane({1, 1, 1, 0, 0, 0, 0, 1}, 4)}},
         {}},
        {"Edit notes",
         gesture("Edit notes", [](SequencerStore& s) { s.setStepValue(LaneKind::notes, 2, 7); }),
         {{LaneKind::notes, editingLane({12, -12, 7, 0, 3, 0, 0, 9}, 4,
                                 std::vector<NoteChord>{{12}, {-12}, {7, 9}, {0}, {3}, {0}, {0}, {9}})}},
         {}},
        {"Chord", gesture("Chord", [](SequencerStore& s) { s.setChordNote(2, 12, true, true); }),
         {{LaneKind::notes, editingLane({12, -12, 5, 0, 3, 0, 0, 9}, 4,
                                 std::vector<NoteChord>{{12}, {-12}, {5, 9, 12}, {0}, {3}, {0}, {0}, {9}})}},
         {1}},
        {"Move chord note", gesture("Move chord note", [](SequencerStore& s) { s.moveChordNote(2, 5, -3, false); }),
         {{LaneKind::notes, editingLane({12, -12, -3, 0, 3, 0, 0, 9}, 4,
                                 std::vector<NoteChord>{{12}, {-12}, {-3, 9}, {0}, {3}, {0}, {0}, {9}})}},
         {}},
        {"Last step",
         [](SequencerStore& s) {
             s.toggleLastStepMode(LastStepMode::single);
             s.setLastStep(LaneKind::velocity, 2);
         },
         {{LaneKind::velocity, editingLane({100, 90, 100, 100, 100, 100, 100, 100}, 3)}},
         {}},
        {"Last step",
         [](SequencerStore& s) {
             s.toggleLastStepMode(LastStepMode::all);
             s.setLastStep(LaneKind::gate, 0); // only step 0 plays: it is on
         },
         {{LaneKind::gate, editingLane({1, 0, 1, 0, 0, 0, 0, 1}, 1)},
          {LaneKind::tie, editingLane({0, 0, 0, 0, 0, 0, 0, 0}, 1)},
          {LaneKind::notes, editingLane({12, -12, 5, 0, 3, 0, 0, 9}, 1, chords)},
          {LaneKind::octave, editingLane({0, 0, 3, 0, 0, 0, 0, 0}, 1)},
          {LaneKind::velocity, editingLane({100, 90, 100, 100, 100, 100, 100, 100}, 1)}},
         {}},
        {"Reset velocity lane", [](SequencerStore& s) { s.resetLane(LaneKind::velocity); },
         {{LaneKind::velocity, editingLane(std::vector<int64_t>(8, 100), 6)}},
         {}},
        {"Reset notes lane", [](SequencerStore& s) { s.resetLane(LaneKind::notes); },
         {{LaneKind::notes, editingLane(std::vector<int64_t>(8, 0), 4, std::vector<NoteChord>(8, NoteChord{0}))}},
         {1}},
        {"Double length", [](SequencerStore& s) { s.doublePatternLength(); },
         {{LaneKind::gate, editingLane({1, 0, 1, 0, 1, 0, 1, 0}, 8)},
          {LaneKind::tie, editingLane({0, 0, 0, 0, 0, 0, 0, 0}, 8)},
          {LaneKind::notes, editingLane({12, -12, 5, 0, 12, -12, 5, 0}, 8,
                                 std::vector<NoteChord>{{12}, {-12}, {5, 9}, {0}, {12}, {-12}, {5, 9}, {0}})},
          {LaneKind::octave, editingLane({0, 0, 3, 0, 0, 0, 3, 0}, 8)},
          {LaneKind::velocity, editingLane({100, 90, 100, 100, 100, 100, 100, 90}, 12)}},
         {1}},
        {"Halve length", [](SequencerStore& s) { s.halvePatternLength(); },
         {{LaneKind::gate, editingLane({1, 0, 1, 0, 0, 0, 0, 1}, 2)},
          {LaneKind::tie, editingLane({0, 0, 0, 0, 0, 0, 0, 0}, 2)},
          {LaneKind::notes, editingLane({12, -12, 5, 0, 3, 0, 0, 9}, 2, chords)},
          {LaneKind::octave, editingLane({0, 0, 3, 0, 0, 0, 0, 0}, 2)},
          {LaneKind::velocity, editingLane({100, 90, 100, 100, 100, 100, 100, 100}, 3)}},
         {1}},
        {"Shift notes up", [](SequencerStore& s) { s.shiftNotes(1); },
         {{LaneKind::notes, editingLane({1, -11, 6, 1, 3, 0, 0, 9}, 4,
                                 std::vector<NoteChord>{{1}, {-11}, {6, 9}, {1}, {3}, {0}, {0}, {9}})},
          {LaneKind::octave, editingLane({1, 0, 3, 0, 0, 0, 0, 0}, 4)}},
         {1}},
        {"Shift notes down", [](SequencerStore& s) { s.shiftNotes(-1); },
         {{LaneKind::notes, editingLane({11, -1, 4, -1, 3, 0, 0, 9}, 4,
                                 std::vector<NoteChord>{{11}, {-1}, {4, 9}, {-1}, {3}, {0}, {0}, {9}})},
          {LaneKind::octave, editingLane({0, -1, 3, 0, 0, 0, 0, 0}, 4)}},
         {1}},
        {"Rotate left", [](SequencerStore& s) { s.rotatePattern(true); },
         {{LaneKind::gate, editingLane({0, 1, 0, 1, 0, 0, 0, 1}, 4)},
          {LaneKind::notes, editingLane({-12, 5, 0, 12, 3, 0, 0, 9}, 4,
                                 std::vector<NoteChord>{{-12}, {5, 9}, {0}, {12}, {3}, {0}, {0}, {9}})},
          {LaneKind::octave, editingLane({0, 3, 0, 0, 0, 0, 0, 0}, 4)},
          {LaneKind::velocity, editingLane({90, 100, 100, 100, 100, 100, 100, 100}, 6)}},
         {1}},
        {"Rotate right", [](SequencerStore& s) { s.rotatePattern(false); },
         {{LaneKind::gate, editingLane({0, 1, 0, 1, 0, 0, 0, 1}, 4)},
          {LaneKind::notes, editingLane({0, 12, -12, 5, 3, 0, 0, 9}, 4,
                                 std::vector<NoteChord>{{0}, {12}, {-12}, {5, 9}, {3}, {0}, {0}, {9}})},
          {LaneKind::octave, editingLane({0, 0, 0, 3, 0, 0, 0, 0}, 4)},
          {LaneKind::velocity, editingLane({100, 100, 90, 100, 100, 100, 100, 100}, 6)}},
         {1}},
        {"Pattern direction", [](SequencerStore& s) { s.setSelectedPatternDirection(PatternDirection::pingPong); },
         {},
         {}},
        {"Resolution", [](SequencerStore& s) { s.setSelectedPatternResolution(108); }, {}, {}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        makeStore(smallDocument());
        hostLikeTheBridge();
        engine.clearLog();
        const size_t before = steps();

        c.command(*store);

        ASSERT_EQ(steps(), before + 1);
        EXPECT_EQ(store->history().labels.back(), c.label);
        EXPECT_EQ(store->txnDepth(), 0);
        LaneMap expected = smallPattern().lanes;
        for (const auto& [kind, l] : c.lanes)
            expected[kind] = l;
        // Edited lanes are filled out to 64 steps (checked on its own below); compare them filled.
        LaneMap actual = shown().lanes;
        for (LaneMap* lanes : {&expected, &actual})
            for (auto& [kind, l] : *lanes)
                PatternEditing::completeSteps(l, kind);
        EXPECT_EQ(actual, expected);
        EXPECT_EQ(engine.count("pushConfigBuffer"), 1u); // one push per step, releases before it
        EXPECT_EQ(engine.trackNotesOff, c.released);
        EXPECT_FALSE(store->lastStepMode());

        store->undo();
        EXPECT_EQ(shown(), smallPattern());
    }
}

TEST_F(EditingTest, TheDirectionAndResolutionAreWritten)
{
    store->setSelectedPatternDirection(PatternDirection::backward);
    store->setSelectedPatternResolution(216);
    EXPECT_EQ(shown().direction, PatternDirection::backward);
    EXPECT_EQ(shown().resolution, 216);
    EXPECT_EQ(store->selectedPatternDirection(), PatternDirection::backward);
    EXPECT_EQ(store->selectedPatternResolution(), 216);
    store->setSelectedPatternResolution(3); // any other code reads as 16
    EXPECT_EQ(shown().resolution, 16);
}

TEST_F(EditingTest, CommandsWithNothingToDoRecordNothing)
{
    const size_t before = steps();
    store->shiftNotes(0);
    store->resetLane(LaneKind::tie);    // already at its defaults
    store->resetLane(LaneKind::length); // not in the pattern
    store->setSelectedPatternDirection(PatternDirection::forward);
    store->setSelectedPatternResolution(16);
    EXPECT_FALSE(store->setStepValue(LaneKind::length, 0, 50)); // no such lane
    EXPECT_FALSE(store->setStepValue(LaneKind::gate, 0, 1));    // unchanged
    EXPECT_FALSE(store->setStepValue(LaneKind::gate, 8, 0));    // past the lane's eight steps, where 0 plays
    store->selectPage(3);
    EXPECT_FALSE(store->setStepValue(LaneKind::velocity, 0, 100)); // step 48 plays 100 already
    EXPECT_EQ(store->moveChordNote(0, 5, 7, true), 5);             // step 48 holds neither
    store->selectPage(0);
    store->setChordNote(0, 12, true, true);               // already in the chord
    store->setChordNote(0, 12, false, true);              // the last note stays
    EXPECT_EQ(store->moveChordNote(0, 5, 7, true), 5);    // both absent
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(shown(), smallPattern());
    EXPECT_TRUE(engine.calls.empty());

    // A pattern without a notes lane has nothing to shift; double, halve and rotate still record.
    Preset bare = store->preset();
    bare.tracks[0].patterns[1].lanes.clear();
    store->replaceDocument(bare, true, false, "Replace preset");
    store->selectTrackPattern(2, 0);
    const size_t start = steps();
    store->shiftNotes(1);
    EXPECT_EQ(steps(), start);
    store->rotatePattern(true);
    EXPECT_EQ(steps(), start + 1);
}

// A document may hold lanes of fewer than 64 steps. Edits fill such a lane out with the values it
// already plays there, so every page can be edited, doubling copies whole, and nothing else sounds
// different.
TEST_F(EditingTest, ALaneReadShortIsFilledOutWhenEdited)
{
    // Filling alone changes nothing the engine plays.
    const AppPlayTrackConfig played = store->buildAppPlayTrackConfigs(std::nullopt, {}).configs.at(0);
    Preset filled = store->preset();
    for (auto& [kind, lane] : filled.tracks[0].patterns[0].lanes)
        PatternEditing::completeSteps(lane, kind);
    store->replaceDocument(filled, true, false, "Replace preset");
    EXPECT_EQ(store->buildAppPlayTrackConfigs(std::nullopt, {}).configs.at(0), played);
    store->replaceDocument(smallDocument(), true, false, "Replace preset");

    const Lane gateBefore = shown().lanes.at(LaneKind::gate);
    EXPECT_TRUE(store->setStepValue(LaneKind::gate, 9, 1));
    Lane gate = shown().lanes.at(LaneKind::gate);
    ASSERT_EQ(gate.steps.size(), 64u);
    EXPECT_EQ(gate.lastStep, 4) << "the length stays";
    EXPECT_EQ(gate.steps[9], 1);
    EXPECT_TRUE(std::equal(gateBefore.steps.begin(), gateBefore.steps.end(), gate.steps.begin()));
    EXPECT_EQ(std::count(gate.steps.begin() + 8, gate.steps.end(), 0), 55);

    store->selectPage(3);
    EXPECT_TRUE(store->setStepValue(LaneKind::velocity, 1, 30)); // step 49
    const Lane& velocity = shown().lanes.at(LaneKind::velocity);
    ASSERT_EQ(velocity.steps.size(), 64u);
    EXPECT_EQ(velocity.steps[49], 30);
    EXPECT_EQ(velocity.steps[8], 100) << "filled with what plays there";
    store->setChordNote(2, 4, true, true); // step 50
    const Lane& notes = shown().lanes.at(LaneKind::notes);
    ASSERT_EQ(notes.steps.size(), 64u);
    ASSERT_TRUE(notes.noteStepChords);
    ASSERT_EQ(notes.noteStepChords->size(), 64u);
    EXPECT_EQ(notes.chordAtStep(50), (NoteChord{0, 4}));
    EXPECT_EQ(notes.chordAtStep(2), (NoteChord{5, 9}));

    // Doubling an eight-step lane with last step 6 copies all six steps; then page 2 takes edits.
    store->replaceDocument(smallDocument(), true, false, "Replace preset");
    store->selectPage(0);
    store->doublePatternLength();
    store->doublePatternLength(); // gate 16 steps
    store->doublePatternLength(); // gate 32 steps
    gate = shown().lanes.at(LaneKind::gate);
    EXPECT_EQ(gate.lastStep, 32);
    for (int64_t i = 0; i < 32; ++i)
        EXPECT_EQ(gate.steps[static_cast<size_t>(i)], gateBefore.steps[static_cast<size_t>(i % 4)]) << i;
    const Lane& doubled = shown().lanes.at(LaneKind::velocity);
    EXPECT_EQ(doubled.lastStep, 48);
    EXPECT_EQ(doubled.steps[13], 90) << "step 1's 90 copied to steps 7 and 13";
    store->selectPage(1);
    EXPECT_TRUE(store->setStepValue(LaneKind::gate, 1, 1));
    EXPECT_EQ(shown().lanes.at(LaneKind::gate).steps[17], 1);
}

TEST_F(EditingTest, SilencingStepsReleaseTheTrack)
{
    // Clearing the two gate steps that play leaves the pattern silent: its notes are released.
    SequencerEditGesture drag(*store, "Paint gate");
    drag.willChange();
    EXPECT_TRUE(store->setStepValue(LaneKind::gate, 0, 0));
    EXPECT_TRUE(store->pendingAppPlayTrackNoteReleaseIndices.empty());
    EXPECT_TRUE(store->setStepValue(LaneKind::gate, 2, 0));
    EXPECT_EQ(store->pendingAppPlayTrackNoteReleaseIndices, (std::set<int64_t>{0}));
    drag.end();
    EXPECT_EQ(engine.trackNotesOff, (std::vector<uint32_t>{1}));

    // A last step that leaves no gate step playing queues its release for the next push.
    makeStore(smallDocument());
    Preset document = store->preset();
    document.tracks[0].patterns[0].lanes[LaneKind::gate].steps[0] = 0;
    store->replaceDocument(document, true, false, "Replace preset");
    hostLikeTheBridge();
    engine.clearLog();
    store->toggleLastStepMode(LastStepMode::single);
    store->setLastStep(LaneKind::gate, 1); // step 2 no longer plays
    EXPECT_TRUE(engine.trackNotesOff.empty());
    EXPECT_EQ(store->pendingAppPlayTrackNoteReleaseIndices, (std::set<int64_t>{0}));
}

TEST_F(EditingTest, LastStepModes)
{
    store->toggleLastStepMode(LastStepMode::single);
    store->toggleLastStepMode(LastStepMode::single);
    EXPECT_FALSE(store->lastStepMode());
    store->toggleLastStepMode(LastStepMode::single);
    store->toggleLastStepMode(LastStepMode::all);
    EXPECT_EQ(store->lastStepMode(), LastStepMode::all);

    // On page 1 column 3 the last step is 20; the notes lane takes the fix lane along.
    makeStore(documentWithTracks(1));
    store->selectPage(1);
    store->toggleLastStepMode(LastStepMode::single);
    store->setLastStep(LaneKind::notes, 3);
    EXPECT_EQ(store->preset().tracks[0].patterns[0].lanes.at(LaneKind::notes).lastStep, 20);
    EXPECT_EQ(store->preset().tracks[0].patterns[0].lanes.at(LaneKind::fix).lastStep, 20);
    EXPECT_EQ(store->preset().tracks[0].patterns[0].lanes.at(LaneKind::gate).lastStep, 16);
    EXPECT_FALSE(store->lastStepMode());
}

TEST_F(EditingTest, LaneQueries)
{
    // Dimmed cells: lanes that run with the gate lane (last step 4) where its step is off.
    EXPECT_FALSE(store->isStepGatedOff(LaneKind::notes, 0));
    EXPECT_TRUE(store->isStepGatedOff(LaneKind::notes, 1));
    EXPECT_FALSE(store->isStepGatedOff(LaneKind::notes, 5));   // past the last step
    EXPECT_FALSE(store->isStepGatedOff(LaneKind::velocity, 1)); // another length
    EXPECT_FALSE(store->isStepGatedOff(LaneKind::gate, 1));
    EXPECT_FALSE(store->isStepGatedOff(LaneKind::ccA, 1));

    EXPECT_TRUE(store->isPageInUse(0));
    EXPECT_FALSE(store->isPageInUse(1)); // the absent lanes read as lanes of 16 steps: page 0 only
    store->doublePatternLength();
    store->doublePatternLength();
    store->doublePatternLength(); // velocity reaches 48
    EXPECT_TRUE(store->isPageInUse(2));
    EXPECT_FALSE(store->isPageInUse(3));
    EXPECT_FALSE(store->isPageInUse(4));
    EXPECT_FALSE(store->isPageInUse(-1));
    store->undo();
    store->undo();
    store->undo();

    EXPECT_TRUE(store->chordStepContainsNote(2, 9));
    EXPECT_TRUE(store->chordStepContainsNote(0, 30)); // clamped to 12
    EXPECT_FALSE(store->chordStepContainsNote(2, 7));
    EXPECT_FALSE(store->chordStepContainsNote(8, 0)); // outside the lane

    EXPECT_EQ(store->selectedPatternLane(LaneKind::length), Lane::makeDefault(LaneKind::length));
    EXPECT_EQ(store->selectedPatternLane(LaneKind::gate), smallPattern().lanes[LaneKind::gate]);

    // The playhead: global step 6 sounds lane step 2 of the gate lane (4 steps), step 0 of velocity (6).
    EXPECT_FALSE(store->playheadColumn(LaneKind::gate));
    EXPECT_FALSE(store->playheadPage());
    store->appPlayGlobalStepByTrackID[uuidFor(1)] = 6;
    EXPECT_EQ(store->playheadColumn(LaneKind::gate), 2);
    EXPECT_EQ(store->playheadColumn(LaneKind::velocity), 0);
    EXPECT_EQ(store->playheadPage(), 0);
    store->selectPage(1);
    EXPECT_FALSE(store->playheadColumn(LaneKind::gate));
    store->appPlayGlobalStepByTrackID[uuidFor(1)] = -1;
    EXPECT_FALSE(store->playheadPage());
}

TEST_F(EditingTest, TrackSelections)
{
    EXPECT_FALSE(store->selectTrackPattern(9, 0));
    EXPECT_FALSE(store->selectTrackPattern(0, 0));
    EXPECT_FALSE(store->selectTrackPattern(1, 0)); // already selected
    store->selectPage(2);
    EXPECT_TRUE(store->selectTrackPattern(3, 0));
    EXPECT_EQ(store->selectedPatternIndex(), 2);
    EXPECT_EQ(store->selectedPageIndex(), 2); // the page stays
    EXPECT_TRUE(store->selectTrackPattern(4, 1));
    EXPECT_EQ(store->selections().at(uuidFor(2)), (TrackSelection{3, 0}));
}

TEST_F(EditingTest, ACancelledGestureStillClosesItsStep)
{
    const size_t before = steps();
    {
        SequencerEditGesture drag(*store, "Paint velocity");
        drag.willChange();
        store->setStepValue(LaneKind::velocity, 1, 50);
        drag.willChange(); // further changes stay in the same step
        store->setStepValue(LaneKind::velocity, 2, 60);
        drag.cancel();
        EXPECT_FALSE(drag.isOpen());
        drag.cancel(); // closing twice closes once
    }
    EXPECT_EQ(store->txnDepth(), 0);
    ASSERT_EQ(steps(), before + 1);
    EXPECT_EQ(store->history().labels.back(), "Paint velocity");

    // A gesture dropped mid-drag (its view went away) closes too; later commands are steps of their own.
    {
        SequencerEditGesture drag(*store, "Paint gate");
        drag.willChange();
        store->setStepValue(LaneKind::gate, 1, 1);
    }
    EXPECT_EQ(store->txnDepth(), 0);
    store->doublePatternLength();
    ASSERT_EQ(steps(), before + 3);
    EXPECT_EQ(store->history().labels[before + 1], "Paint gate");
    EXPECT_EQ(store->history().labels[before + 2], "Double length");

    // A gesture that changed nothing records nothing; one that outlives the store does nothing.
    {
        SequencerEditGesture idle(*store, "Idle");
    }
    EXPECT_EQ(steps(), before + 3);
    auto gesture = std::make_unique<SequencerEditGesture>(*store, "Late");
    gesture->willChange();
    store.reset();
    gesture.reset();
}

TEST_F(EditingTest, ChordWritesPushAtOnceAndOnlyOnce)
{
    store->beginUndoTransaction("Chord");
    store->setChordNote(0, 4, true, true);
    EXPECT_EQ(engine.count("pushConfigBuffer"), 1u);
    EXPECT_EQ(engine.trackNotesOff, (std::vector<uint32_t>{1}));
    EXPECT_EQ(store->moveChordNote(0, 4, 7, false), 7);
    EXPECT_EQ(engine.count("pushConfigBuffer"), 1u);
    store->endUndoTransaction();
    EXPECT_EQ(engine.count("pushConfigBuffer"), 1u); // the skip flag saved the second push
    EXPECT_EQ(shown().lanes.at(LaneKind::notes).chordAtStep(0), (NoteChord{7, 12}));
    EXPECT_EQ(shown().lanes.at(LaneKind::notes).steps[0], 7);
}

TEST_F(EditingTest, APolyTrackShiftsWholeChords)
{
    store->setActiveTrackPoly(true);
    store->shiftNotes(-1);
    const Lane& notes = shown().lanes.at(LaneKind::notes);
    EXPECT_EQ(notes.chordAtStep(0), (NoteChord{11}));
    EXPECT_EQ(notes.chordAtStep(1), (NoteChord{-1}));
    EXPECT_EQ(notes.chordAtStep(2), (NoteChord{4, 8}));
    EXPECT_EQ(shown().lanes.at(LaneKind::octave).steps[1], -1);
}

} // namespace
} // namespace kep::testing
