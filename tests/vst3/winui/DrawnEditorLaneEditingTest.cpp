// Editing the current pattern in the drawn editor: steps, last steps, the transforms and the
// sequencer menus, each checked in the document, in the engine's play configuration and in undo.

#include <gtest/gtest.h>

#include <vector>

#include "vst3/winui/Dialogs/DropdownList.h"
#include "vst3/winui/Editor/SequencerLaneKinds.h"
#include "vst3/winui/Widgets/BarLane.h"
#include "vst3/winui/Widgets/Chip.h"
#include "vst3/winui/Widgets/ToggleLane.h"
#include "DrawnEditorTestSupport.h"

namespace kep::vst3::winui {
namespace {

using test::DrawnEditor;

// Dereferences the editor's current pattern without a null check, so each test needs the default
// editor to have one; tests use it to set lanes up directly and to read back what the editor's
// methods wrote.
SequencerPattern& pattern(DrawnEditor& e) { return *e.editor().CurrentPattern(); }

// A velocity of 300 is clamped to 127 in both the document and the engine's track configuration,
// and adds one undo entry.
TEST(DrawnEditorLaneEditing, StepsAreClampedAndAnUnchangedStepCommitsNothing) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    const size_t before = e.undoEntries();
    v.SetLaneStep(kLaneVelocity, 3, 300);
    EXPECT_EQ(pattern(e).lanes[kLaneVelocity].steps[3], 127);
    EXPECT_EQ(e.model().sequencerConfig.tracks[0].velocity[3], 127);
    EXPECT_EQ(e.undoEntries(), before + 1);
    // The clock moves on a second so a later commit could not merge into the first; the count
    // staying at before + 1 shows an unchanged value commits nothing.
    e.nowMs += 1000;
    v.SetLaneStep(kLaneVelocity, 3, 300);
    EXPECT_EQ(e.undoEntries(), before + 1);
    // Lanes hold steps 0 to 63, so index 64 is one past the end and is ignored without an undo
    // entry.
    v.SetLaneStep(kLaneVelocity, 64, 1);  // beyond the lane
    EXPECT_EQ(e.undoEntries(), before + 1);

    // A pitch step also becomes the first note of its chord.
    v.SetLaneStep(kLaneNotes, 5, -20);
    EXPECT_EQ(pattern(e).lanes[kLaneNotes].steps[5], -12);
    EXPECT_EQ(pattern(e).lanes[kLaneNotes].stepNotes[5].front(), -12);
}

TEST(DrawnEditorLaneEditing, LastStepModes) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    // Pages hold 16 steps, so on page 2 the select at position 5 is step 37, stored as lastStep 38
    // (a count, not an index) for every lane.
    v.SelectPage(2);
    e.press(v.lastAllChip);
    EXPECT_TRUE(v.gateLane->selectMode);
    EXPECT_TRUE(v.barLane->selectMode);
    v.gateLane->onSelect(5);
    for (const SequencerLane& lane : pattern(e).lanes) EXPECT_EQ(lane.lastStep, 38);
    EXPECT_FALSE(v.gateLane->selectMode);
    EXPECT_EQ(v.lastAllChip->getValue(), 0);

    // On page 0, select 9 gives lastStep 10 for PITCH and also for FIX, while GATE keeps the 38
    // set above.
    v.SelectLaneKind(kLaneNotes);
    v.SelectPage(0);
    e.press(v.lastLaneChip);
    v.barLane->onSelect(9);
    EXPECT_EQ(pattern(e).lanes[kLaneNotes].lastStep, 10);
    EXPECT_EQ(pattern(e).lanes[kLaneFix].lastStep, 10);
    EXPECT_EQ(pattern(e).lanes[kLaneGate].lastStep, 38);

    // The same chip twice leaves the mode; a select without a mode only ends select state.
    e.press(v.lastLaneChip);
    e.press(v.lastLaneChip);
    EXPECT_EQ(v.lastStepMode, 0);
    v.barLane->onSelect(1);
    EXPECT_EQ(pattern(e).lanes[kLaneNotes].lastStep, 10);
}

TEST(DrawnEditorLaneEditing, DoubleAndHalveLength) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    SequencerLane& gate = pattern(e).lanes[kLaneGate];
    // Steps alternate 0 and 1 over 40 steps; doubling copies them forward but caps lastStep at 64
    // rather than 80, so steps 41 and 63 repeat steps 1 and 23.
    gate.steps.assign(64, 0);
    for (int i = 0; i < 40; ++i) gate.steps[static_cast<size_t>(i)] = i % 2;
    gate.lastStep = 40;
    pattern(e).lanes[kLaneTie].lastStep = 64;
    v.DoubleLength();
    EXPECT_EQ(gate.lastStep, 64);
    EXPECT_EQ(gate.steps[41], 1);
    EXPECT_EQ(gate.steps[63], 1);
    EXPECT_EQ(pattern(e).lanes[kLaneTie].lastStep, 64);

    struct Case {
        int32_t before, after;
    };
    // Halving divides by two with integer rounding and never goes below 1: 3 becomes 1, 1 stays 1.
    for (const Case c : {Case{1, 1}, Case{3, 1}, Case{16, 8}, Case{64, 32}}) {
        gate.lastStep = c.before;
        v.HalveLength();
        EXPECT_EQ(gate.lastStep, c.after) << c.before;
    }
}

TEST(DrawnEditorLaneEditing, TransposeCarriesIntoTheOctaveLane) {
    struct Case {
        bool poly;
        std::vector<int32_t> chord;
        int delta;
        int32_t octaveBefore;
        std::vector<int32_t> chordAfter;
        int32_t octaveAfter;
    };
    // A mono note at ±12 wraps to ±1 and carries one octave, except that an octave already at 3
    // stays 3; chords move each note without a carry, yet 12 in {5, 12} stays, and a one-note poly
    // chord carries like mono.
    const Case cases[] = {
        {false, {12}, 1, 0, {1}, 1},
        {false, {-12}, -1, 0, {-1}, -1},
        {false, {12}, 1, 3, {1}, 3},
        {true, {0, 4, 7}, 1, 0, {1, 5, 8}, 0},
        {true, {5, 12}, 1, 0, {6, 12}, 0},
        {true, {12}, 1, 0, {1}, 1},
    };
    for (const Case& c : cases) {
        // A fresh editor per case, so each starts from the default notes and octave lane.
        DrawnEditor e;
        e.model().sequencer.tracks[0].poly = c.poly;
        SequencerLane& notes = pattern(e).lanes[kLaneNotes];
        notes.steps[0] = c.chord.front();
        notes.stepNotes[0] = c.chord;
        pattern(e).lanes[kLaneOctave].steps[0] = c.octaveBefore;
        e.editor().Transpose(c.delta);
        EXPECT_EQ(notes.stepNotes[0], c.chordAfter) << c.chord.front();
        EXPECT_EQ(notes.steps[0], c.chordAfter.front());
        EXPECT_EQ(pattern(e).lanes[kLaneOctave].steps[0], c.octaveAfter) << c.chord.front();
    }
}

TEST(DrawnEditorLaneEditing, RotateAndClear) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    SequencerLane& velocity = pattern(e).lanes[kLaneVelocity];
    velocity.lastStep = 4;
    velocity.steps[0] = 1;
    velocity.steps[3] = 4;
    // With lastStep 4, rotating moves each of the first four steps one place down, wrapping step 0
    // to step 3; a one-step lane does not change.
    v.Rotate(true);
    EXPECT_EQ(velocity.steps[3], 1);
    EXPECT_EQ(velocity.steps[2], 4);
    v.Rotate(false);
    EXPECT_EQ(velocity.steps[0], 1);
    velocity.lastStep = 1;
    v.Rotate(true);
    EXPECT_EQ(velocity.steps[0], 1);

    v.SelectLaneKind(kLaneVelocity);
    // A triple click on the bar lane sets every step shown to 100.
    v.barLane->onTripleClick();
    EXPECT_EQ(velocity.steps[0], 100);
    EXPECT_EQ(velocity.steps[3], 100);
}

TEST(DrawnEditorLaneEditing, MenusApplyOnlyChangedChoices) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    e.press(v.resolutionChip);
    EXPECT_TRUE(v.dropdownList->open);
    EXPECT_EQ(v.dropdownList->items.size(), 18u);
    EXPECT_TRUE(v.dropdownList->items[1].checked);  // 1/16
    const size_t before = e.undoEntries();
    // Item 1 is the checked current resolution, so picking it again adds no undo entry.
    v.OnMenuChoice(1);  // the resolution it already has
    EXPECT_EQ(e.undoEntries(), before);
    e.press(v.resolutionChip);
    // Item 7 is stored as 116 in both the pattern and the engine's track configuration.
    v.OnMenuChoice(7);
    EXPECT_EQ(pattern(e).resolution, 116);
    EXPECT_EQ(e.model().sequencerConfig.tracks[0].resolution, 116);
    EXPECT_EQ(e.undoEntries(), before + 1);
    // A choice after the list was closed (purpose cleared) does nothing.
    v.OnMenuChoice(0);
    EXPECT_EQ(pattern(e).resolution, 116);

    e.press(v.playModeChip);
    v.OnMenuChoice(4);
    EXPECT_EQ(pattern(e).direction, 4);

    // The selected CTL B chip again opens its target menu; a pick writes target B.
    v.SelectLaneKind(kLaneCcB);
    e.press(v.laneKindChips[6]);
    EXPECT_EQ(v.menuPurpose, KepSampleEditorViewWin::kControlTargetMenu_);
    // Item 4 is stored as target value 10 in target B; target A stays 0.
    v.OnMenuChoice(4);  // LOOP MODE
    EXPECT_EQ(e.model().sequencer.tracks[0].controlTargetB, 10);
    EXPECT_EQ(e.model().sequencer.tracks[0].controlTargetA, 0);
    // Pressing the selected PITCH chip again opens nothing.
    v.SelectLaneKind(kLaneNotes);
    // Closing the list first means the check below sees only what the press opens.
    v.dropdownList->Close();
    e.press(v.laneKindChips[0]);
    EXPECT_FALSE(v.dropdownList->open);
}

} // namespace
} // namespace kep::vst3::winui
