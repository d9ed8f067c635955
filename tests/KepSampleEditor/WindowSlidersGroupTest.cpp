/*
 * Tests the sliders group. The static text helpers turn permille values and loop modes into
 * display text. The loop mode button cycles through its modes and dims only the loop controls
 * while the mode is off. The horizontal sliders set slot permille values from the pointer and show
 * modulation bars. The mini knobs put their names in the readout and reset. The window group
 * fixture provides the store, the manual clock, clicks and the readout text.
 */
#include "KepSampleEditor/Controls/KepHSlider.h"
#include "KepSampleEditor/Controls/KepMiniKnob.h"
#include "KepSampleEditor/Controls/KepSliderActionButton.h"
#include "KepSampleEditor/Window/KepSlidersGroup.h"
#include "tests/KepSampleEditor/WindowGroupsTestSupport.h"

namespace kep::test {
namespace {

class SlidersGroupTest : public WindowGroupsTest {};

TEST(SlidersGroupTexts, PermilleAndLoopModes) {
  // Permille is shown as a percentage with one decimal: 125 becomes 12.5%.
  EXPECT_EQ(KepSlidersGroup::permilleText(0), "0.0%");
  EXPECT_EQ(KepSlidersGroup::permilleText(125), "12.5%");
  EXPECT_EQ(KepSlidersGroup::permilleText(1000), "100.0%");
  EXPECT_EQ(KepSlidersGroup::loopModeText(SlotLoopMode::off), "OFF");
  EXPECT_EQ(KepSlidersGroup::loopModeText(SlotLoopMode::forward), "FWD");
  EXPECT_EQ(KepSlidersGroup::loopModeText(SlotLoopMode::alternate), "ALT");
}

TEST_F(SlidersGroupTest, LoopOffDimsTheLoopControlsOnly) {
  auto* group = show<KepSlidersGroup>();
  EXPECT_DOUBLE_EQ(group->loopLabel()->opacity(), KepSlidersGroup::kDimmedLabelOpacity);
  // Only the crossfade knob follows the loop mode; the random knob stays lit while looping is off.
  EXPECT_TRUE(group->crossfadeKnob()->dimmed());
  EXPECT_FALSE(group->randomKnob()->dimmed());
  EXPECT_EQ(group->loopModeButton()->shownText(), "OFF");
  EXPECT_FALSE(group->loopModeButton()->config().isActiveMode);
  save("sliders-loop-off");

  // Starting from OFF, each click moves to the next mode: FWD, then ALT, then back to OFF.
  const char* cycle[] = {"FWD", "ALT", "OFF"};
  for (const char* text : cycle) {
    // The clock moves on a second before each click, and the check below expects three separate
    // undo steps.
    loop_.advance(1);
    click(group->loopModeButton());
    EXPECT_EQ(group->loopModeButton()->shownText(), text);
  }
  EXPECT_EQ(store_.undoStack().size(), 3u);
  EXPECT_EQ(readout(), "none");  // the loop button raises no readout
  // A fourth click goes back to FWD, which turns the loop label, the crossfade knob and the
  // button's active look back on.
  click(group->loopModeButton());
  EXPECT_EQ(slot(0).loopMode, SlotLoopMode::forward);
  EXPECT_DOUBLE_EQ(group->loopLabel()->opacity(), 1);
  EXPECT_FALSE(group->crossfadeKnob()->dimmed());
  EXPECT_TRUE(group->loopModeButton()->config().isActiveMode);
}

TEST_F(SlidersGroupTest, SlidersEditPermilleAndShowModulation) {
  auto* group = show<KepSlidersGroup>();
  store_.copySourceSlotIndex.set(0);
  KepHSlider* start = group->startSlider();
  // A plain drag sets the value from the pointer's position: the far left is 0, the far right 1000.
  const ui::Rect r = start->frameIn();
  // The drag ends past the right edge and the value clamps at 1000. Editing a slider also clears a
  // pending copy source.
  window_.drag({r.maxX() - 1, r.midY()}, {r.maxX() + 40, r.midY()}, 4);
  render();
  EXPECT_FALSE(store_.copySourceSlotIndex().has_value());
  EXPECT_EQ(slot(0).sampleStartPm, 1000);
  EXPECT_EQ(readout(), "START 100.0%");
  // In the same way, dragging past the left edge clamps at 0.
  window_.drag({r.minX() + 1, r.midY()}, {r.minX() - 40, r.midY()}, 4);
  EXPECT_EQ(slot(0).sampleStartPm, 0);
  EXPECT_EQ(readout(), "START 0.0%");

  // The list holds kModulationTargets entries for each slot, laid out one slot after another.
  std::vector<int> values(SampleStore::kModulationTargets * kSampleSlotCount, 0);
  values[0] = -100;  // start of the first slot
  values[2] = 35;    // loop
  store_.updateSlotControlModulation(values);
  render();
  // Only the start slider shows a bar; the end slider gets none.
  EXPECT_EQ(group->startSlider()->modulationBar().has_value(), true);
  EXPECT_FALSE(group->endSlider()->modulationBar().has_value());
}

TEST_F(SlidersGroupTest, MiniKnobsReportAndResetWithTheirNames) {
  auto* group = show<KepSlidersGroup>();
  KepMiniKnob* random = group->randomKnob();
  // Dragging 72 points upward in 6 steps brings the random start from 0 to 30.
  window_.drag(centerOf(random), centerOf(random) + ui::Point{0, -72}, 6);
  render();
  EXPECT_EQ(slot(0).randomStartPerc, 30);
  EXPECT_EQ(readout(), "RANDOM START 30");

  loop_.advance(1);
  // Two quick clicks reset the crossfade knob. It is already at its default, so no undo step is
  // added, but the readout still shows its name and value.
  const size_t steps = store_.undoStack().size();
  window_.click(centerOf(group->crossfadeKnob()));
  window_.click(centerOf(group->crossfadeKnob()));
  render();
  EXPECT_EQ(store_.undoStack().size(), steps);  // already at its default
  EXPECT_EQ(readout(), "X-FADE 0");
}

}  // namespace
}  // namespace kep::test
