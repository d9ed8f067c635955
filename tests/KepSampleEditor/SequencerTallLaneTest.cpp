/*
 * Tests the tall lane editor over the lane fixture: the static mapping from y to a lane value,
 * bar-graph drags and clicks, double and triple click resets, last-step mode, and the poly notes
 * form, where clicks add or remove chord notes and drags move them. show() writes the track's poly
 * flag and the active lane before placing the lane at y 20. Helpers turn a column and a note
 * offset into window points and read back stored chords and the blocks a cell shows.
 */
#include "KepSampleEditor/Sequencer/BarCell.h"
#include "KepSampleEditor/Sequencer/TallLane.h"
#include "SequencerLaneTestSupport.h"

namespace kep::test {
namespace {

// The lane's top is at y 20, its bottom at 235.
class TallLaneTest : public SequencerLaneTest {
protected:
  TallLane& show(LaneKind kind, bool poly = false) {
    // poly is applied to the track and the active lane is set before the view is created, and
    // together they pick the lane and form it edits.
    track().poly = poly;
    apply();
    store.activeLane.set(kind);
    view = place(std::make_unique<TallLane>(store), {40, 20, 320, TallLane::kHeight});
    return *view;
  }
  static ui::Point at(int column, double yInLane) { return {columnX(column), 20 + yInLane}; }
  // A point in the band of a note offset (25 bands of 8.6 points, +12 at the top).
  static ui::Point note(int column, int offset) { return at(column, (12 - offset + 0.5) * 8.6); }
  std::vector<int64_t> chord(int64_t i) { return stored(LaneKind::notes).chordAtStep(i); }
  std::vector<int64_t> shownBlocks(int column) {
    // A cell that is not a BarCell, or one without block values, gives an empty list.
    auto* cell = dynamic_cast<BarCell*>(view->strip().cellView(column));
    return cell && cell->model().blockValues ? *cell->model().blockValues : std::vector<int64_t>{};
  }

  TallLane* view = nullptr;
};

TEST(SequencerTallLaneValues, ValueUnderThePointer) {
  const struct {
    LaneKind kind;
    double y;
    int64_t value;
  } cases[] = {
      {LaneKind::velocity, 0, 127},  {LaneKind::velocity, 107.5, 64}, {LaneKind::velocity, 215, 0},
      {LaneKind::velocity, -40, 127}, {LaneKind::velocity, 300, 0},   {LaneKind::probability, 1, 6},
      {LaneKind::probability, 214, 0}, {LaneKind::octave, 215, -3},   {LaneKind::octave, 107.5, 0},
      {LaneKind::octave, 0, 3},      {LaneKind::notes, 107.5, 0},     {LaneKind::ccA, 0, 100},
  };
  // Velocity runs from 127 at the top to 0 at the bottom, with the midpoint 107.5 giving 64, and
  // clamps outside the lane. Octave runs from 3 down to −3, while ccA tops out at 100 rather than
  // 127.
  for (const auto& c : cases) {
    EXPECT_EQ(TallLane::valueAt(c.y, 215, LaneConfig::forKind(c.kind)), c.value) << rawValue(c.kind) << " at " << c.y;
  }
}

TEST_F(TallLaneTest, BarDragDrawsACurveAsOneUndoStep) {
  show(LaneKind::velocity);
  // The drag paints columns 1 to 3 at top, middle and bottom, then leaves to the right and above;
  // x clamps to column 15 and y to the top, which gives 127. The whole drag records one undo step.
  drag({at(1, 0), at(2, 107.5), at(3, 215), at(20, -50)});
  EXPECT_EQ(step(LaneKind::velocity, 1), 127);
  EXPECT_EQ(step(LaneKind::velocity, 2), 64);
  EXPECT_EQ(step(LaneKind::velocity, 3), 0);
  EXPECT_EQ(step(LaneKind::velocity, 15), 127) << "leaving sideways keeps writing the edge column";
  EXPECT_EQ(undoSteps(), 1u);
  EXPECT_EQ(lastUndoLabel(), "Edit velocity");
}

TEST_F(TallLaneTest, MonoNotesUseTheBarGraph) {
  TallLane& lane = show(LaneKind::notes);
  EXPECT_FALSE(lane.isPolyForm());
  clickAt(note(0, 5));
  EXPECT_EQ(step(LaneKind::notes, 0), 5);
  EXPECT_EQ(lastUndoLabel(), "Edit notes");
}

TEST_F(TallLaneTest, DoubleClickResetsTheStepAndTripleClickTheLane) {
  const struct {
    LaneKind kind;
    int64_t defaultValue;
  } cases[] = {{LaneKind::velocity, 100}, {LaneKind::length, 75}, {LaneKind::ccB, 0}};
  for (const auto& c : cases) {
    show(c.kind);
    const size_t before = undoSteps();
    // Two quick clicks at the same point: the first paints the top value and the second, a double
    // click, resets the step to the lane's default.
    window.click(at(4, 1));
    window.click(at(4, 1));
    settle();
    pause();
    EXPECT_EQ(step(c.kind, 4), c.defaultValue) << rawValue(c.kind);
    EXPECT_EQ(undoSteps(), before + 2) << "the first click paints, the double click resets";
    EXPECT_EQ(lastUndoLabel(), "Edit " + std::string(rawValue(c.kind)));
    view->removeFromParent();
  }

  show(LaneKind::velocity);
  // The drag paints columns 0 to 5 at 127, and the triple click then resets all 16 steps to 100;
  // txnDepth 0 shows no edit transaction is left open.
  drag({at(0, 0), at(5, 0)});
  for (int i = 0; i < 3; ++i) window.click(at(9, 200));
  settle();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(step(LaneKind::velocity, i), 100) << i;
  EXPECT_EQ(store.txnDepth(), 0);
}

TEST_F(TallLaneTest, LastStepModeSetsTheLastStepInBothForms) {
  for (bool poly : {false, true}) {
    show(LaneKind::notes, poly);
    store.lastStepMode.set(LastStepMode::single);
    const auto before = stored(LaneKind::notes).steps;
    clickAt(note(9, 3));
    // In single mode, clicking column 9 sets lastStep to 10, one past the column, and leaves every
    // step value unchanged in both forms.
    EXPECT_EQ(stored(LaneKind::notes).lastStep, 10) << poly;
    EXPECT_EQ(stored(LaneKind::notes).steps, before) << poly;
    EXPECT_EQ(store.txnDepth(), 0);
    view->removeFromParent();
  }
}

TEST_F(TallLaneTest, PolyClickAddsANoteAndAClickOnANoteRemovesIt) {
  TallLane& lane = show(LaneKind::notes, true);
  EXPECT_TRUE(lane.isPolyForm());
  // The chord starts as {0}; clicking offset 4 adds it and clicking it again removes it.
  clickAt(note(2, 4));
  EXPECT_EQ(chord(2), (std::vector<int64_t>{0, 4}));
  EXPECT_EQ(lastUndoLabel(), "Edit notes");
  clickAt(note(2, 4));
  EXPECT_EQ(chord(2), (std::vector<int64_t>{0}));
  // Clicking the only note keeps it but still records a step, so the three clicks make 3 undo
  // steps.
  clickAt(note(2, 0));
  EXPECT_EQ(chord(2), (std::vector<int64_t>{0})) << "the only note stays";
  EXPECT_EQ(undoSteps(), 3u) << "the click on the only note still records its step";
  EXPECT_EQ(shownBlocks(2), (std::vector<int64_t>{0}));
}

TEST_F(TallLaneTest, PolyNoteDragMovesHidesAndMerges) {
  // The chords are first normalized from the lane's steps, then step 1 gets {0, 3, 7} before
  // show() applies the track.
  lane(LaneKind::notes).noteStepChords = normalizedNoteStepChords({}, lane(LaneKind::notes).steps);
  lane(LaneKind::notes).setChordAtStep({0, 3, 7}, 1);
  show(LaneKind::notes, true);
  ASSERT_EQ(chord(1), (std::vector<int64_t>{0, 3, 7}));

  window.pointerDown(note(1, 3));
  window.pointerMove(note(1, 4));
  window.pointerMove(note(1, 5));
  // Moving the note from 3 to 5 updates the chord while the pointer is still down.
  EXPECT_EQ(chord(1), (std::vector<int64_t>{0, 5, 7}));
  window.pointerMove(note(1, 7));  // onto another note of the chord: hidden, not yet merged
  EXPECT_EQ(chord(1), (std::vector<int64_t>{0, 5, 7}));
  EXPECT_EQ(shownBlocks(1), (std::vector<int64_t>{0, 7}));
  // Release merges the note hidden on 7 into the 7 already there, leaving {0, 7}, and the whole
  // drag records one undo step.
  window.pointerUp(note(1, 7));
  settle();
  pause();
  EXPECT_EQ(chord(1), (std::vector<int64_t>{0, 7}));
  EXPECT_EQ(undoSteps(), 1u);

  // Passing over 7 hides the moved note, reaching the empty row 9 shows it again, and moving
  // beyond the top clamps it to +12, so release leaves {7, 12}.
  window.pointerDown(note(1, 0));
  window.pointerMove(note(1, 7));
  window.pointerMove(note(1, 9));  // moves on to an empty row: shown there again
  EXPECT_EQ(shownBlocks(1), (std::vector<int64_t>{7, 9}));
  window.pointerMove(note(1, 40));  // beyond the top: +12
  window.pointerUp(note(1, 40));
  settle();
  EXPECT_EQ(chord(1), (std::vector<int64_t>{7, 12}));
  EXPECT_EQ(store.txnDepth(), 0);
  save("poly-notes");
}

}  // namespace
}  // namespace kep::test
