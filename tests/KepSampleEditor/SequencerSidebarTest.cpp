/*
 * Tests the sequencer sidebar's lane chooser over the lane fixture, plus the step editor's static
 * row positions and the control target names. Taps click a chooser button's centre, and outlined()
 * lists the lanes whose chooser label is active, in allCases order. A first tap on an entry only
 * makes its lane active. A second tap on an already active controller entry posts a target
 * dropdown, whose action writes the track, closes the dropdown and records an undo step.
 */
#include "KepSampleEditor/Sequencer/ControlTargetName.h"
#include "KepSampleEditor/Sequencer/LaneChooserLabel.h"
#include "KepSampleEditor/Sequencer/Sidebar.h"
#include "KepSampleEditor/Sequencer/StepEditorRows.h"
#include "SequencerLaneTestSupport.h"

namespace kep::test {
namespace {

class SidebarTest : public SequencerLaneTest {
protected:
  Sidebar& show() {
    // The sidebar gets its fixed width and the full step-editor height, so each chooser lines up
    // with its row.
    sidebar = place(std::make_unique<Sidebar>(store), {0, 0, Sidebar::kWidth, StepEditorRows::totalHeight()});
    return *sidebar;
  }
  void tap(LaneKind kind) { clickAt(sidebar->chooserButton(kind)->frameIn().center()); }
  // Kinds without a chooser label give null and are skipped.
  std::vector<LaneKind> outlined() {
    std::vector<LaneKind> kinds;
    for (LaneKind k : allCases<LaneKind>()) {
      if (auto* label = sidebar->chooserLabel(k); label && label->isActive()) kinds.push_back(k);
    }
    return kinds;
  }

  Sidebar* sidebar = nullptr;
};

TEST(SequencerStepEditorRows, RowsStandAtTheirPaddedPositions) {
  // Rows start 10 points down at the gate row; the tall row, starting at 102, leaves 247 points
  // before the pages row.
  EXPECT_EQ(StepEditorRows::top(StepEditorRows::gate), 10);
  EXPECT_EQ(StepEditorRows::top(StepEditorRows::hold), 49);
  EXPECT_EQ(StepEditorRows::top(StepEditorRows::values), 82);
  EXPECT_EQ(StepEditorRows::top(StepEditorRows::tall), 102);
  EXPECT_EQ(StepEditorRows::top(StepEditorRows::pages), 349);
  EXPECT_EQ(StepEditorRows::top(StepEditorRows::patterns), 398);
}

TEST(SequencerStepEditorRows, ControlTargetNames) {
  // The names must follow allCases order across all 12 targets; index 4, LOOP MODE, and index 5,
  // HPF, are used again in the dropdown test.
  const char* names[] = {"OFF", "START", "END", "LOOP", "LOOP MODE", "HPF", "LPF", "ATTACK", "RELEASE", "PAN", "LEVEL", "FINE"};
  size_t i = 0;
  for (ControlTarget t : allCases<ControlTarget>()) EXPECT_EQ(controlTargetName(t), names[i++]);
}

TEST_F(SidebarTest, TappingAnEntryMakesItsLaneActiveAndOutlinesOnlyIt) {
  show();
  // notes starts outlined because it is the store's default active lane; tapping it again opens no
  // dropdown because notes is not a controller entry.
  EXPECT_EQ(outlined(), (std::vector<LaneKind>{LaneKind::notes}));
  tap(LaneKind::notes);
  EXPECT_EQ(store.activeLane(), LaneKind::notes);
  EXPECT_FALSE(store.dropdown().has_value());
  tap(LaneKind::velocity);
  EXPECT_EQ(store.activeLane(), LaneKind::velocity);
  EXPECT_EQ(outlined(), (std::vector<LaneKind>{LaneKind::velocity}));
  // Choosing lanes records no undo steps.
  EXPECT_EQ(undoSteps(), 0u);
  save("sidebar");
}

TEST_F(SidebarTest, ActiveControllerEntryOpensItsTargetMenu) {
  // The target is set and applied before show(), so the label is built showing LOOP MODE.
  track().controlATarget = ControlTarget::loopMode;
  apply();
  show();
  // Moving the active lane away first makes the next ccA tap a first tap, which only selects the
  // lane.
  store.activeLane.set(LaneKind::velocity);
  tap(LaneKind::ccA);
  EXPECT_EQ(store.activeLane(), LaneKind::ccA);
  EXPECT_FALSE(store.dropdown().has_value()) << "the first tap only chooses the lane";
  EXPECT_EQ(sidebar->chooserLabel(LaneKind::ccA)->title().secondary()->text, "LOOP MODE");

  tap(LaneKind::ccA);
  ASSERT_TRUE(store.dropdown().has_value());
  const StepsDropdownRequest request = *store.dropdown();
  // The anchor ID resolves in the window to the ccA label's title view, so the dropdown opens
  // beside that title.
  EXPECT_EQ(request.anchorID, sidebar->controlAAnchor());
  EXPECT_EQ(window.root().findDescendant(request.anchorID), &sidebar->chooserLabel(LaneKind::ccA)->title());
  ASSERT_EQ(request.items.size(), 12u);
  EXPECT_EQ(request.items[4].label, "LOOP MODE");
  // Only the current target, LOOP MODE at index 4, is marked active.
  for (size_t i = 0; i < request.items.size(); ++i) EXPECT_EQ(request.items[i].active, i == 4) << i;
  EXPECT_EQ(request.width, 170);
  EXPECT_EQ(request.horizontalOffset, 40);
  EXPECT_EQ(request.verticalOffset, -25);
  EXPECT_TRUE(request.verticalAlignLeading && request.verticalNoScroll && request.vertical);

  // The action writes HPF to the first track, clears the dropdown and records a "Control target"
  // undo step; the label text catches up only after settle().
  request.items[5].action();  // HPF
  EXPECT_EQ(store.preset().tracks.front().controlATarget, ControlTarget::hpf);
  EXPECT_FALSE(store.dropdown().has_value());
  EXPECT_EQ(lastUndoLabel(), "Control target");
  settle();
  EXPECT_EQ(sidebar->chooserLabel(LaneKind::ccA)->title().secondary()->text, "HPF");
}

TEST_F(SidebarTest, TitlesShowTheTargetAndTheProbabilityBar) {
  show();
  const auto& ccB = sidebar->chooserLabel(LaneKind::ccB)->title();
  EXPECT_EQ(ccB.title().text, "CTL B");
  EXPECT_EQ(ccB.secondary()->text, "OFF");
  // Off is shown in the dimmer secondary colour: 0.85 of the inactive title colour at 0.55.
  EXPECT_NEAR(ccB.secondary()->style.color.alpha, 0.55 * 0.85, 1e-9);
  const auto& probability = sidebar->chooserLabel(LaneKind::probability)->title();
  EXPECT_EQ(probability.title().text, "PROBABILITY");
  EXPECT_FALSE(probability.secondary().has_value());
  // Setting the bar number makes the secondary appear with no settle() needed, because the title
  // is read straight from the label.
  store.probabilityBarNumber.set(3);
  EXPECT_EQ(probability.secondary()->text, "3");
  EXPECT_EQ(probability.secondary()->style.font.size, 10);
}

}  // namespace
}  // namespace kep::test
