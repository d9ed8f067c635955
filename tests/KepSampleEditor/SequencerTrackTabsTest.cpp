/*
 * Tests for the track tab strip. tabLayout is checked directly as a pure function. The placed view
 * is then checked as tracks are added through its add button or through the store. The checks
 * cover tab positions, widths, the delete cross, the channel badge, and what single taps, double
 * taps and the cross open.
 */
#include "KepSampleEditor/Sequencer/TabChannelBadge.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/Sequencer/TrackTab.h"
#include "KepSampleEditor/Sequencer/TrackTabsView.h"
#include "SequencerStoreViewTestSupport.h"

namespace kep::test {
namespace {

TEST(TrackTabLayout, TabsShareTheStripAndShrinkToHalfScale) {
  // The first measure is the gap between tabs and the second is the full tab width. Tab 1 at x 154
  // and the (800 − 20) / 6 width below both follow from a 4-point gap and a 150-wide tab.
  const TrackTabsView::Measures m{4, 150, 40, 38};
  struct Case {
    double width;
    int64_t tracks;
    bool canAdd;
    double tab, scale;
  };
  const Case cases[] = {
      {600, 3, true, 150, 1}, {600, 6, false, 580.0 / 6, 580.0 / 6 / 150}, {300, 6, false, 280.0 / 6, 0.5},
      {0, 3, true, 150, 1},   {0, 0, true, 150, 1},
  };
  for (const Case& c : cases) {
    const auto l = TrackTabsView::tabLayout(c.width, c.tracks, c.canAdd, m);
    EXPECT_NEAR(l.width, c.tab, 1e-9) << c.width << " " << c.tracks;
    EXPECT_NEAR(l.scale, c.scale, 1e-9) << c.width << " " << c.tracks;
  }
}

class TrackTabsTest : public SequencerStoreViewTest {
protected:
  TrackTabsTest() : SequencerStoreViewTest({800, 200}) {
    tabs = place(std::make_unique<TrackTabsView>(store, TrackTabsView::Measures{4, 150, 40, 38}), {0, 100, 800, 38});
  }
  TrackTabsView* tabs = nullptr;
};

TEST_F(TrackTabsTest, OneTrackHasNoDeleteCross) {
  ASSERT_EQ(tabs->tabs().size(), 1u);
  EXPECT_FALSE(tabs->tabs()[0]->deleteButton()->isShown());
  ASSERT_NE(tabs->addButton(), nullptr);
  click(tabs->addButton()->frameIn(nullptr).center());
  ASSERT_EQ(tabs->tabs().size(), 2u);
  EXPECT_TRUE(tabs->tabs()[0]->deleteButton()->isShown());
  // The second tab starts at 150 + 4.
  EXPECT_DOUBLE_EQ(tabs->tabs()[1]->frame().x, 154);
}

TEST_F(TrackTabsTest, TapSelectsDoubleTapRenamesAndTheCrossAsksToDelete) {
  store.addTrack();
  settle();
  TrackTab* second = tabs->tabs()[1];
  // The point 30 left of centre lands on the name, away from the delete cross.
  const ui::Point name = second->frameIn(nullptr).center() - ui::Point{30, 0};
  pause();
  window.click(name);
  settle();
  EXPECT_EQ(store.activeTrackIndex(), 1);
  EXPECT_FALSE(store.dialog().has_value());
  // No pause: this tap follows the first closely enough to count as a double tap.
  window.click(name);
  settle();
  ASSERT_TRUE(store.dialog().has_value());
  EXPECT_EQ(store.dialog()->title, "Rename track");
  store.dialog.set(std::nullopt);
  pause();
  click(second->deleteButton()->frameIn(nullptr).center());
  ASSERT_TRUE(store.dialog().has_value());
  EXPECT_EQ(store.dialog()->title, "Delete track");
}

TEST_F(TrackTabsTest, SixTracksHideTheAddButton) {
  for (int i = 0; i < 5; ++i) store.addTrack();
  settle();
  EXPECT_EQ(tabs->tabs().size(), 6u);
  // With six tracks the add button is gone, not hidden.
  EXPECT_EQ(tabs->addButton(), nullptr);
  // Five 4-point gaps leave 780 points, so each of the six tabs is 130 wide.
  EXPECT_NEAR(tabs->tabs()[0]->frame().width, (800 - 20) / 6.0, 1e-9);
  EXPECT_EQ(tabs->tabs()[5]->badge()->text(), std::to_string(store.preset().tracks[5].midiOutputChannel));
}

}  // namespace
}  // namespace kep::test
