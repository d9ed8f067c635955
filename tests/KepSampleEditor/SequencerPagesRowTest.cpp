/*
 * Drives the pages row, placed 1600 wide by 25 high over a real sequencer store, by clicking its
 * controls and then reading back store state, button config and tooltip bubbles. One plain test
 * checks the static width functions of the direction menu and list. The fixture tests cover the
 * last-step mode toggles, page selection and the pattern-length tools, the undo labels of the
 * rotate and shift tools, and the dropdown requests that the resolution and direction menus post
 * to the store.
 */
#include "KepSampleEditor/Sequencer/ArmedTooltipModifier.h"
#include "KepSampleEditor/Sequencer/GridButton.h"
#include "KepSampleEditor/Sequencer/PagesRow.h"
#include "KepSampleEditor/Sequencer/PagesRowMenuCell.h"
#include "SequencerStoreViewTestSupport.h"

namespace kep::test {
namespace {

class PagesRowTest : public SequencerStoreViewTest {
protected:
  // The row spans the full 1600-wide window, and that width sets its column widths, which later
  // expectations such as the direction list width rely on.
  PagesRowTest() : SequencerStoreViewTest({1600, 200}) { row = place(std::make_unique<PagesRow>(store), {0, 100, 1600, 25}); }
  // Pausing before each click keeps taps in a row, such as the repeated taps on lastAllButton, as
  // separate single clicks rather than one multi-click.
  void tap(ui::View* view) {
    pause();
    // frameIn(nullptr) gives the frame in window coordinates, so the click lands on the view's
    // centre.
    click(view->frameIn(nullptr).center());
  }
  // Finds a shown view by its label inside the row; the cast takes every labelled tool to be a
  // GridButton.
  GridButton* tool(const std::string& label) { return static_cast<GridButton*>(findShown(row, label)); }
  PagesRow* row = nullptr;
};

TEST(PagesRowWidths, DirectionMenuAndListFollowTheColumnWidth) {
  struct Case {
    double c, menu, list;
  };
  // All three cases fit menu = max(0, 2c − 28) and list = max(120, 2c + 16): for example, c = 13
  // gives −2, clamped to 0, and 42, raised to 120.
  for (const Case& k : {Case{100, 172, 216}, Case{40, 52, 120}, Case{13, 0, 120}}) {
    EXPECT_DOUBLE_EQ(PagesRow::directionMenuWidth(k.c), k.menu) << k.c;
    EXPECT_DOUBLE_EQ(PagesRow::directionListWidth(k.c), k.list) << k.c;
  }
}

TEST_F(PagesRowTest, LastStepModesToggleAndShowTheirHint) {
  // The first tap sets all mode, a second tap on the same button clears the mode to nothing, and a
  // third arms all again, so the lane tap that follows switches modes rather than starting from
  // none.
  tap(row->lastAllButton());
  EXPECT_EQ(store.lastStepMode(), LastStepMode::all);
  EXPECT_TRUE(row->lastAllTooltip()->isBubbleVisible());
  tap(row->lastAllButton());
  EXPECT_FALSE(store.lastStepMode().has_value());
  tap(row->lastAllButton());
  tap(row->lastLaneButton());
  EXPECT_EQ(store.lastStepMode(), LastStepMode::single);
  // Only one mode button is active at a time, and only the current mode's tooltip bubble shows.
  EXPECT_TRUE(row->lastLaneButton()->config().active);
  EXPECT_FALSE(row->lastAllButton()->config().active);
  EXPECT_TRUE(row->lastLaneTooltip()->isBubbleVisible());
  EXPECT_FALSE(row->lastAllTooltip()->isBubbleVisible());
}

TEST_F(PagesRowTest, PagesSelectAndShowWhereThePatternReaches) {
  // With the default pattern only page 0 shows presence; "x2" makes the pattern reach page 1 but
  // not page 2, and "/2" later takes page 1's presence away again.
  EXPECT_FALSE(row->pageButton(0)->config().presenceIndicatorColor->isClear());
  EXPECT_TRUE(row->pageButton(1)->config().presenceIndicatorColor->isClear());
  tap(tool("x2"));
  EXPECT_FALSE(row->pageButton(1)->config().presenceIndicatorColor->isClear());
  EXPECT_TRUE(row->pageButton(2)->config().presenceIndicatorColor->isClear());
  EXPECT_EQ(store.history().labels.back(), "Double length");
  tap(row->pageButton(1));
  EXPECT_EQ(store.selectedPageIndex(), 1);
  EXPECT_TRUE(row->pageButton(1)->config().active);
  EXPECT_FALSE(row->pageButton(0)->config().topIndicatorColor.has_value());  // no playhead
  tap(tool("/2"));
  EXPECT_TRUE(row->pageButton(1)->config().presenceIndicatorColor->isClear());
}

TEST_F(PagesRowTest, ToolsAreOneUndoStepEach) {
  // Writing a gate step first gives the rotate and shift tools content to act on.
  store.setStepValue(LaneKind::gate, 0, 1);
  const std::pair<const char*, const char*> tools[] = {
      {"←", "Rotate left"}, {"→", "Rotate right"}, {"↑", "Shift notes up"}, {"↓", "Shift notes down"}};
  // Reading the last history label after each tap checks every tool's undo entry in turn.
  for (const auto& [label, undo] : tools) {
    tap(tool(label));
    EXPECT_EQ(store.history().labels.back(), undo) << label;
  }
}

TEST_F(PagesRowTest, ResolutionGridAndDirectionList) {
  tap(row->resolutionMenu());
  ASSERT_TRUE(store.dropdown().has_value());
  StepsDropdownRequest r = *store.dropdown();
  // The resolution choices form a grid of 6 columns and 3 rows: the dotted row begins at index 6
  // with 1/32D and the last item, at index 17, is 1/1T.
  EXPECT_EQ(r.gridColumns, 6);
  EXPECT_TRUE(r.opensUpward);
  EXPECT_FALSE(r.vertical);
  ASSERT_EQ(r.items.size(), 18u);
  EXPECT_EQ(r.items[0].label, "1/32");
  EXPECT_EQ(r.items[6].label, "1/32D");
  EXPECT_EQ(r.items[17].label, "1/1T");
  EXPECT_TRUE(r.items[1].active);  // 1/16
  // The item's action is called directly, without showing the dropdown; the store changes at once,
  // but the menu text only after settle().
  r.items[7].action();
  EXPECT_EQ(store.selectedPatternResolution(), 116);
  settle();
  EXPECT_EQ(row->resolutionMenu()->text(), "1/16D");

  // Clearing the dropdown first makes sure the next request comes from the direction menu tap.
  store.dropdown.set(std::nullopt);
  tap(row->directionMenu());
  r = *store.dropdown();
  EXPECT_TRUE(r.vertical);
  // 216 is directionListWidth(100), which shows that each column is 100 wide in a 1600-wide row.
  EXPECT_EQ(r.width, 216);
  ASSERT_EQ(r.items.size(), 6u);
  EXPECT_EQ(r.items[2].label, "⟷   Ping-pong");
  EXPECT_TRUE(r.items[0].active);
  r.items[5].action();
  EXPECT_EQ(store.selectedPatternDirection(), PatternDirection::smartRandom);
  settle();
  // The direction menu shows only the chosen direction's symbol, not its name.
  EXPECT_EQ(row->directionMenu()->text(), "⚂");
}

}  // namespace
}  // namespace kep::test
