/*
 * Tests for the gate and tie lanes and for the value row. Each fixture places one view over the
 * shared store, drives it with drags and clicks, and then checks the stored steps, the undo
 * history and what the cells show. Edits made through lane() before a check are followed by
 * apply(). This also holds when the view is already on screen, as the gated-off test shows.
 */
#include "KepSampleEditor/Sequencer/ToggleCell.h"
#include "KepSampleEditor/Sequencer/ToggleLane.h"
#include "KepSampleEditor/Sequencer/ValueRow.h"
#include "SequencerLaneTestSupport.h"

namespace kep::test {
namespace {

class ToggleLaneTest : public SequencerLaneTest {
protected:
  ToggleLane& show(LaneKind kind) {
    // The lane sits 40 points in from the left and 20 down, 320 wide, so its columns start at x 40
    // and end at x 360.
    view = place(std::make_unique<ToggleLane>(store, kind), {40, 20, 320, ToggleLane::kHeight});
    return *view;
  }
  ToggleCell* cell(int column) { return dynamic_cast<ToggleCell*>(view->strip().cellView(column)); }
  // y 32 is 12 points below the lane's top edge at 20, so every point lands inside the lane.
  ui::Point at(int column) const { return {columnX(column), 32}; }

  ToggleLane* view = nullptr;
};

TEST_F(ToggleLaneTest, DragFromAnOffStepTurnsEveryPassedStepOnAsOneUndoStep) {
  show(LaneKind::gate);
  drag({at(2), at(3), at(4), at(5)});
  // Only columns 2 to 5, the ones the pointer passed, turn on; the other twelve of the 16 stay at
  // 0.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(step(LaneKind::gate, i), i >= 2 && i <= 5 ? 1 : 0) << i;
  EXPECT_EQ(undoSteps(), 1u);
  EXPECT_EQ(lastUndoLabel(), "Paint gate");
  EXPECT_EQ(cell(3)->shownValue(), 1);
  // A depth of 0 shows that the paint transaction was closed when the drag ended.
  EXPECT_EQ(store.txnDepth(), 0);

  drag({at(3), at(9)});  // from an on step: off, and the same value wherever the pointer is reported
  EXPECT_EQ(step(LaneKind::gate, 3), 0);
  EXPECT_EQ(step(LaneKind::gate, 9), 0);
  EXPECT_EQ(step(LaneKind::gate, 4), 1) << "columns the pointer skipped are not filled";
}

// With lastStep 64 the pattern has more than one 16-step page, and page 1 maps columns 0 to 15
// onto steps 16 to 31.
TEST_F(ToggleLaneTest, PaintingKeepsToTheEdgeColumnsOfThePage) {
  document.tracks.front().patterns.front().lanes[LaneKind::gate].lastStep = 64;
  apply();
  store.selectPage(1);
  show(LaneKind::gate);
  // x 390 lies past the lane's right edge at 360 and x 600 lies past the window, so both clamp to
  // column 15, which is step 31.
  drag({at(14), {390, 32}, {600, 32}});
  EXPECT_EQ(step(LaneKind::gate, 16 + 15), 1);
  EXPECT_EQ(step(LaneKind::gate, 32), 0) << "never another page";
}

// Each click moves the tie step one place along the cycle 0, 1, 2, 0, and each click records its
// own undo step.
TEST_F(ToggleLaneTest, ClicksCycleTheHoldLegatoLane) {
  show(LaneKind::tie);
  const int64_t expected[] = {1, 2, 0, 1};
  for (int64_t value : expected) {
    clickAt(at(4));
    EXPECT_EQ(step(LaneKind::tie, 4), value);
  }
  EXPECT_EQ(undoSteps(), 4u);
  EXPECT_EQ(lastUndoLabel(), "Paint tie");
  // A fifth click moves the value from 1 to 2, and 2 is the value the cell draws as the legato
  // symbol.
  clickAt(at(4));
  EXPECT_TRUE(cell(4)->showsLegatoSymbol());
  EXPECT_FALSE(cell(5)->showsLegatoSymbol());
  save("tie-lane");
}

TEST_F(ToggleLaneTest, DragFromAHoldStepWritesLegato) {
  lane(LaneKind::tie).steps[1] = 1;
  apply();
  ToggleLane& view = show(LaneKind::tie);
  // The drag starts on a step holding 1, so the paint value becomes 2. The start step itself is
  // rewritten from 1 to 2.
  drag({at(1), at(2), at(3)});
  EXPECT_EQ(step(LaneKind::tie, 1), 2);
  EXPECT_EQ(step(LaneKind::tie, 3), 2);
  EXPECT_EQ(view.paintValue(), 2);
}

TEST_F(ToggleLaneTest, LastStepModeSetsTheLastStepAndPaintsNothing) {
  lane(LaneKind::gate).lastStep = 64;
  apply();
  // On page 2, columns 5 and 6 are steps 37 and 38.
  store.selectPage(2);
  store.lastStepMode.set(LastStepMode::single);
  ToggleLane& view = show(LaneKind::gate);
  drag({at(5), at(6)});
  // The drag ending on column 6 sets lastStep to 38. Step 37 stays inside the lane and step 38
  // falls outside it, which is why cell 6 is dimmed to 0.1 and cell 5 stays at full opacity.
  EXPECT_EQ(stored(LaneKind::gate).lastStep, 38);
  EXPECT_EQ(step(LaneKind::gate, 37), 0);
  // Single mode clears itself after one use.
  EXPECT_FALSE(store.lastStepMode().has_value());
  EXPECT_EQ(lastUndoLabel(), "Last step");
  EXPECT_EQ(store.txnDepth(), 0);
  EXPECT_DOUBLE_EQ(view.strip().cellView(6)->opacity(), 0.1);
  EXPECT_DOUBLE_EQ(view.strip().cellView(5)->opacity(), 1);
}

TEST_F(ToggleLaneTest, TieStepOverAnOffGateIsHalfShownOnlyWhenTheLanesRunTogether) {
  show(LaneKind::tie);
  EXPECT_TRUE(cell(0)->gatedOff());
  // A tie lastStep of 8 differs from the gate lane's, so the lanes no longer run together and the
  // off gate stops marking the cell.
  lane(LaneKind::tie).lastStep = 8;
  apply();
  EXPECT_FALSE(cell(0)->gatedOff());
}

TEST_F(ToggleLaneTest, PlayheadFollowsTheStore) {
  ToggleLane& view = show(LaneKind::gate);
  const ui::View* cellBefore = view.strip().cellView(6);
  // Both the per-track map and the global step are set before the playhead is expected at column
  // 6.
  store.appPlayGlobalStepByTrackID[store.preset().tracks.front().id] = 6;
  store.appPlayGlobalStep.set(6);
  EXPECT_EQ(view.strip().playheadColumn(), 6);
  // Comparing the pointers shows the cell view was not rebuilt.
  EXPECT_EQ(view.strip().cellView(6), cellBefore) << "only the bar moves";
  store.appPlayGlobalStepByTrackID.clear();
  store.appPlayGlobalStep.set(std::nullopt);
  EXPECT_EQ(view.strip().playheadColumn(), std::nullopt);
}

class ValueRowTest : public SequencerLaneTest {
protected:
  // Each call places a new row, so a test calls it only once.
  ValueRow& row() { return *place(std::make_unique<ValueRow>(store), {40, 20, 320, ValueRow::kHeight}); }
};

TEST_F(ValueRowTest, ShowsTheActiveLanesValues) {
  Lane& octave = lane(LaneKind::octave);
  octave.steps[0] = 1;
  octave.steps[2] = -2;
  lane(LaneKind::probability).steps[1] = 6;
  lane(LaneKind::fix).steps[3] = 0;
  lane(LaneKind::notes).steps[4] = 3;
  // A fix lastStep of 12 leaves columns 12 to 15 outside the lane, and those are drawn at 0.1.
  lane(LaneKind::fix).lastStep = 12;
  apply();
  ValueRow& r = row();
  const struct {
    LaneKind lane;
    int column;
    const char* text;
  } cases[] = {
      {LaneKind::velocity, 0, "100"}, {LaneKind::length, 0, "75%"}, {LaneKind::octave, 0, "+1"},
      {LaneKind::octave, 1, "0"},     {LaneKind::octave, 2, "-2"},  {LaneKind::probability, 0, "1/1"},
      {LaneKind::probability, 1, "4/4"}, {LaneKind::notes, 3, "k1"}, {LaneKind::notes, 4, "+3"},
      {LaneKind::ccA, 0, "0"},        {LaneKind::gate, 0, "0"},
  };
  for (const auto& c : cases) {
    // Switching the active lane changes which lane's values the same row shows.
    store.activeLane.set(c.lane);
    EXPECT_EQ(r.text(c.column), c.text) << rawValue(c.lane) << " " << c.column;
  }
  for (int c = 0; c < 16; ++c) EXPECT_DOUBLE_EQ(r.columnOpacity(c), c < 12 ? 1 : 0.1) << c;
  // Hit testing at a point inside the row returns the content view, so pointer input passes
  // through the row.
  EXPECT_EQ(window.root().viewAt({columnX(1), 27}), window.root().contentView()) << "the row takes no input";
}

TEST_F(ValueRowTest, FixPaintingFormPaintsTheFixLaneWhenSwitchedOn) {
  ValueRow& r = row();
  r.setFixPaintingEnabled(true);
  // The drag runs at y 27, inside the row, which only responds because fix painting was switched
  // on.
  drag({{columnX(0), 27}, {columnX(1), 27}});
  EXPECT_EQ(step(LaneKind::fix, 0), 0);
  EXPECT_EQ(step(LaneKind::fix, 1), 0);
  EXPECT_EQ(lastUndoLabel(), "Paint fixed note");
  EXPECT_EQ(undoSteps(), 1u);
}

}  // namespace
}  // namespace kep::test
