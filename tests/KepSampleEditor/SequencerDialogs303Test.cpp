// The 303 pattern generator dialog: keys, time buttons, cursor, velocities, audition and the one
// undo step of a visit, driven by pointer events on a headless surface.

#include "KepSampleEditor/SequencerDialogs/SequencerDialogHeader.h"
#include "KepSampleEditor/Sequencer/ModalOption.h"
#include "KepSampleEditor/Sequencer/SequencerControlKeys.h"
#include "KepSampleEditor/SequencerDialogs/PatternGenerator303Modal.h"
#include "SequencerDialogsTestSupport.h"

namespace kep::test {
namespace {

using Modal = PatternGenerator303Modal;

// Drives the 303 pattern generator modal with pointer events on the SequencerDialogTest window,
// then reads back the generator's own state and the lanes of the selected pattern it writes to.
// Each test calls open() first. It sets the gate lane's last step, which bounds how many steps key
// and time entries fill, marks every time step as a note, activates the modal and mounts it at a
// 940-point viewport. key() and allShown() find views by identifier and position, and state() and
// notesLaneStep() read the results after each action.
class PatternGenerator303Test : public SequencerDialogTest {
protected:
  Modal& open(int64_t gateLastStep = 16) {
    setGateLastStep(gateLastStep);
    // Every step a gate, so that entered pitches reach the pattern.
    PatternGenerator303State s = store.patternGenerator303();
    std::fill(s.time.begin(), s.time.end(), PatternGenerator303State::kNote);
    store.patternGenerator303.set(s);
    store.activeModal.set(KepModal::patternGenerator303);
    // 940 is the widest the panel gets (see the geometry test), so the mounted panel measures
    // exactly 940.
    host().setEnvironment(KepModalViewportWidthKey, 940.0);
    return mount(std::make_unique<Modal>(store));
  }
  // Edits a copy of the preset and writes it back through set(). Only the first track's first
  // pattern is touched.
  void setGateLastStep(int64_t lastStep) {
    Preset doc = store.preset();
    auto& pattern = doc.tracks[0].patterns[0];
    pattern.lanes[LaneKind::gate].lastStep = lastStep;
    store.preset.set(doc);
  }
  // For a white key the leftmost match wins, so "C" resolves to the lower C. With white false the
  // first match in tree order is kept. Returns nullptr when no view carries the identifier.
  ui::View* key(const std::string& label, bool white = true) {
    // White keys sit in the lower row; the upper C shares its label with the lower one.
    ui::View* found = nullptr;
    for (ui::View* v : allShown(&window.root())) {
      if (v->identifier() != "key:" + label) continue;
      if (!found || (white ? v->frameIn().x < found->frameIn().x : false)) found = v;
    }
    return found;
  }
  // Collects v and every descendant in depth-first pre-order, with no isShown check, so hidden
  // views are included.
  static std::vector<ui::View*> allShown(ui::View* v) {
    std::vector<ui::View*> out{v};
    for (const auto& c : v->children())
      for (ui::View* d : allShown(c.get())) out.push_back(d);
    return out;
  }
  const PatternGenerator303State& state() { return store.patternGenerator303(); }
  // at() throws std::out_of_range for an index past the lane's steps, which fails the test instead
  // of reading past the vector.
  int64_t notesLaneStep(size_t i) { return store.selectedPatternLane(LaneKind::notes).steps.at(i); }
};

// Needs no store. Viewports below 360 are raised to 360 and those above 940 are capped at 940,
// including the largest double. Values in between pass through.
TEST(PatternGenerator303Geometry, PanelWidthAndVelocityDrags) {
  struct WidthCase {
    double viewport, width;
  };
  for (const auto& c : std::vector<WidthCase>{{200, 360}, {700, 700}, {2000, 940}, {std::numeric_limits<double>::max(), 940}})
    EXPECT_EQ(Modal::panelWidth(c.viewport), c.width) << c.viewport;

  struct DragCase {
    int64_t start;
    double dy;
    int64_t value;
  };
  // Every drag is measured from its start value. From 120, 60 points up clamps at 127. From 100, 2
  // points up leaves 100, 3 gives 101 and 12 only 102. Downward drags lower the value and clamp at
  // 0, and a NaN distance returns the start unchanged.
  for (const auto& c : std::vector<DragCase>{{120, -60, 127},
                                             {120, 0, 120},
                                             {100, -2, 100},
                                             {100, -3, 101},
                                             {100, -12, 102},
                                             {100, 3, 99},
                                             {5, 1000, 0},
                                             {64, std::nan(""), 64}})
    EXPECT_EQ(Modal::draggedVelocity(c.start, c.dy), c.value) << c.start << " " << c.dy;

  EXPECT_EQ(Modal::attributeCellWidth, 63.5);
  EXPECT_EQ(Modal::wideControlWidth, 137);
  EXPECT_EQ(Modal::columnHeight, 216);
}

TEST_F(PatternGenerator303Test, OpensWithFreshStateAndItsTitle) {
  Modal& modal = open();
  // A fresh mount has no pressed key or time button, no pressing or navigation flag, and no
  // velocity drag in progress.
  EXPECT_FALSE(modal.pressedPitchClass);
  EXPECT_FALSE(modal.pressedTimeState);
  EXPECT_FALSE(modal.isNavigationStepStateVisible || modal.isPitchEntryPressing || modal.isTimeEntryPressing);
  EXPECT_FALSE(modal.noAccentVelocityDragStartValue || modal.accentVelocityDragStartValue);
  EXPECT_TRUE(hasText("Pattern generator : 303"));
  EXPECT_EQ(modal.panel()->frameIn().width, 940);
  for (const char* label : {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"}) EXPECT_TRUE(key(label)) << label;
  EXPECT_TRUE(hasText("DOWN") && hasText("UP") && hasText("ACCENT") && hasText("SLIDE"));
  save("303-pitch");
}

TEST_F(PatternGenerator303Test, KeyTapsFillConsecutiveStepsUpToTheLastStep) {
  open(8);
  const char* keys[] = {"C", "D", "E", "F", "G", "A", "B", "C#", "D#", "F#"};
  // Each tap writes the cursor step and advances the cursor. With eight steps the cursor stops at
  // index 7, so the ninth and tenth taps both overwrite step 8.
  for (const char* k : keys) click(key(k));
  const int64_t expected[] = {60, 62, 64, 65, 67, 69, 71, 66};  // the last two taps rewrite step 8
  // C to B map to 60 to 71 (pitch class plus 60). F# (66) is the last value written to step 8.
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(state().pitch[i].pitch, expected[i]) << i;
  EXPECT_EQ(state().pitch[8].pitch, 60);  // beyond the range: untouched
  EXPECT_EQ(state().stepIndex, 7);
  // The pattern follows: step 2 holds note 2 (D).
  EXPECT_EQ(notesLaneStep(1), 2);
}

TEST_F(PatternGenerator303Test, TopCKeyStoresTheNextOctave) {
  open();
  // The upper C is the rightmost key labelled C.
  ui::View* upper = nullptr;
  // Same search as key() with the comparison flipped, so it picks the rightmost C.
  for (ui::View* v : allShown(&window.root()))
    if (v->identifier() == "key:C" && (!upper || v->frameIn().x > upper->frameIn().x)) upper = v;
  click(upper);
  // Pitch 72 splits across the lanes into pitch class 0 and octave offset 1.
  EXPECT_EQ(state().pitch[0].pitch, 72);
  EXPECT_EQ(notesLaneStep(0), 0);
  EXPECT_EQ(store.selectedPatternLane(LaneKind::octave).steps.at(0), 1);
}

TEST_F(PatternGenerator303Test, TimeModeTakesNoKeysAndEntersGateHoldRest) {
  open(4);
  click(shown("mode:TIME"));
  EXPECT_EQ(state().mode, PatternGenerator303Mode::time);
  for (const char* label : {"GATE", "HOLD", "REST"}) EXPECT_TRUE(hasText(label)) << label;
  EXPECT_TRUE(key("1") && key("8"));  // white keys numbered
  const PatternGenerator303State before = state();
  // In time mode the white keys carry numbers and enter nothing, so the whole state, cursor
  // included, compares equal.
  click(key("3"));
  EXPECT_EQ(state(), before);  // keys do nothing in time mode

  click(shown("\u25CF"));
  click(shown("\u25CB"));
  click(shown("\u2014"));
  // The three buttons enter 1, 2 and 0 on steps 1 to 3. Step 4 gets no entry and keeps the kNote
  // fill from open(), which the check reads as 1.
  EXPECT_EQ((std::vector<int64_t>{state().time.begin(), state().time.begin() + 4}), (std::vector<int64_t>{1, 2, 0, 1}));
  // Three entries move the cursor from 0 to index 3, the last of the four steps.
  EXPECT_EQ(state().stepIndex, 3);
  // A time value of 1 on step 1 shows up as 1 in the gate lane.
  EXPECT_EQ(store.selectedPatternLane(LaneKind::gate).steps.at(0), 1);
  save("303-time");
}

TEST_F(PatternGenerator303Test, ModeTapPutsTheCursorOnStepOneAndStopsTheAudition) {
  hosted();
  open();
  click(key("C"));
  click(key("D"));
  ASSERT_EQ(state().stepIndex, 2);
  midi.clear();
  // A note still sounding from an audition.
  store.patternGenerator303AuditioningNote = 64;
  // Channel 1 comes out as status 0x80, because the low nibble is the channel minus one.
  store.patternGenerator303AuditioningChannel = 1;
  click(shown("mode:PITCH"));  // the active one
  // Tapping the mode that is already active still resets the cursor. It also sends exactly one
  // note-off, for the auditioning note.
  EXPECT_EQ(state().stepIndex, 0);
  ASSERT_EQ(midi.size(), 1u);
  EXPECT_EQ(midi[0], (std::array<uint8_t, 3>{0x80, 64, 0}));
}

TEST_F(PatternGenerator303Test, KeyPressAuditionsAndReleaseStopsBeforeTheWrite) {
  hosted();
  Preset doc = store.preset();
  doc.tracks[0].midiOutputChannel = 3;
  store.preset.set(doc);
  Modal& modal = open();
  PatternGenerator303State s = state();
  // Octave -1 on the cursor step drops the audition by 12. The stored pitch is still the key's
  // plain value, 64.
  s.pitch[0].octave = -1;
  store.patternGenerator303.set(s);

  press(key("E"));
  // While the key is held, the displayed pitch class follows it (E is 4) and one note-on goes out
  // at velocity 100.
  EXPECT_TRUE(modal.isPitchEntryPressing);
  EXPECT_EQ(modal.displayedPitchClass(), 4);
  ASSERT_EQ(midi.size(), 1u);
  EXPECT_EQ(midi[0], (std::array<uint8_t, 3>{0x92, 52, 100}));  // 60 + 4 - 12 on channel 3
  release(key("E"));
  // Release sends the matching note-off and clears the auditioning note, and only then is the
  // pitch written.
  ASSERT_EQ(midi.size(), 2u);
  EXPECT_EQ(midi[1], (std::array<uint8_t, 3>{0x82, 52, 0}));
  EXPECT_FALSE(store.patternGenerator303AuditioningNote);
  EXPECT_EQ(state().pitch[0].pitch, 64);
  EXPECT_FALSE(modal.isPitchEntryPressing);
}

TEST_F(PatternGenerator303Test, BackAndNextMoveTheCursorAndShowTheStep) {
  hosted();
  Modal& modal = open(8);
  click(key("G"));
  click(key("A"));
  ASSERT_EQ(state().stepIndex, 2);
  midi.clear();

  // Back acts on press, moving the cursor from index 2 to 1. It sounds that step's A (69, pitch
  // class 9) and shows the step while held.
  press(shown("Back"));
  EXPECT_TRUE(modal.isNavigationStepStateVisible);
  EXPECT_EQ(state().stepIndex, 1);  // back on press, sounding the step it lands on
  ASSERT_EQ(midi.size(), 1u);
  EXPECT_EQ(midi[0][1], 69);
  EXPECT_EQ(modal.displayedPitchClass(), 9);
  // Releasing hides the step view and sends a note-off on channel 1.
  release(shown("Back"));
  EXPECT_FALSE(modal.isNavigationStepStateVisible);
  EXPECT_EQ(midi.back()[0], 0x80);

  press(shown("Next"));
  EXPECT_EQ(state().stepIndex, 1);  // next moves only on release
  release(shown("Next"));
  EXPECT_EQ(state().stepIndex, 2);

  // A cursor stored beyond the range shows as stored; an advancing entry brings it back.
  PatternGenerator303State s = state();
  // Index 11 lies past an 8-step range, yet stepCount() still reports 8. The next key entry
  // clamps: C lands on index 7 and the cursor stays there.
  s.stepIndex = 11;
  store.patternGenerator303.set(s);
  EXPECT_EQ(modal.stepCount(), 8);
  click(key("C"));
  EXPECT_EQ(state().pitch[7].pitch, 60);
  EXPECT_EQ(state().stepIndex, 7);

  // A double click on the step box sends the cursor back to index 0.
  doubleClick(shown("stepBox"));
  EXPECT_EQ(state().stepIndex, 0);
}

TEST_F(PatternGenerator303Test, SingleStepRangeKeepsTheCursorOnStepOne) {
  // Last steps 0 and 1 both give a one-step range, so Next and Back have nowhere to go. Each pass
  // calls open() again and mounts a fresh modal.
  for (int64_t last : {0, 1}) {
    open(last);
    click(shown("Next"));
    click(shown("Back"));
    EXPECT_EQ(state().stepIndex, 0) << last;
  }
}

TEST_F(PatternGenerator303Test, AttributeTogglesActOnTheCursorStep) {
  open();
  // A and S toggle accent and slide. The arrows toggle the octave: the first ↓ from 0 gives -1, a
  // second ↓ returns to 0, and ↑ gives +1.
  click(shown("A"));
  click(shown("S"));
  click(shown("\u2193"));
  EXPECT_TRUE(state().pitch[0].accent);
  EXPECT_TRUE(state().pitch[0].slide);
  EXPECT_EQ(state().pitch[0].octave, -1);
  click(shown("\u2193"));
  EXPECT_EQ(state().pitch[0].octave, 0);
  click(shown("\u2191"));
  EXPECT_EQ(state().pitch[0].octave, 1);
  EXPECT_EQ(state().stepIndex, 0);  // toggles never move the cursor
  EXPECT_EQ(store.selectedPatternLane(LaneKind::velocity).steps.at(0), 127);  // accented
}

TEST_F(PatternGenerator303Test, VelocityDragsFromTheValueAtTheirStart) {
  open();
  PatternGenerator303State s = state();
  s.noAccentVelocity = 120;
  store.patternGenerator303.set(s);
  // The field is dragged by hand so a check can sit between the move and the release.
  ui::View* field = shown("No accent");
  const ui::Point c = centerOf(field);
  window.pointerDown(c);
  window.pointerMove({c.x, c.y - 60});
  settle();
  EXPECT_EQ(state().noAccentVelocity, 127);
  // Moving back to the press point restores 120, because each move is measured from the value at
  // the start, not from the last move.
  window.pointerMove(c);
  window.pointerUp(c);
  settle();
  EXPECT_EQ(state().noAccentVelocity, 120);

  // A drag of 18 in a single call ends the accent velocity at 124.
  dragVertically(shown("Accent"), 18);
  EXPECT_EQ(state().accentVelocity, 124);
}

TEST_F(PatternGenerator303Test, ClearKeepsModeAndVelocities) {
  open();
  // A time entry and a changed velocity give Clear something to reset and something to keep.
  click(shown("mode:TIME"));
  click(shown("\u25CF"));
  PatternGenerator303State s = state();
  s.noAccentVelocity = 90;
  store.patternGenerator303.set(s);
  // Clear resets the cursor, the time steps and the gate lane, but keeps the mode and the velocity
  // set above.
  click(shown("Clear pattern"));
  EXPECT_EQ(state().mode, PatternGenerator303Mode::time);
  EXPECT_EQ(state().noAccentVelocity, 90);
  EXPECT_EQ(state().stepIndex, 0);
  EXPECT_EQ(state().time[0], 0);
  EXPECT_EQ(store.selectedPatternLane(LaneKind::gate).steps.at(0), 0);
}

TEST_F(PatternGenerator303Test, AVisitIsOneUndoStepAndNoneWithoutChange) {
  open();
  // Counted relative to the entries already present, so setup edits don't matter.
  const size_t initial = undoLabels().size();
  // Closing a visit with no edit adds no undo entry.
  click(shown("modal-close"));
  EXPECT_FALSE(store.activeModal());
  EXPECT_EQ(undoLabels().size(), initial);

  open();
  click(key("D"));
  click(key("E"));
  // Two key entries in one visit collapse into one undo entry with this label.
  click(shown("modal-close"));
  ASSERT_EQ(undoLabels().size(), initial + 1);
  EXPECT_EQ(undoLabels().back(), "303 pattern generator");
}

}  // namespace
}  // namespace kep::test
