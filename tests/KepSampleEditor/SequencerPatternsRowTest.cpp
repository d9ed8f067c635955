/*
 * Tests the patterns row over a real store. It covers the row's 16-column layout at 1600 wide,
 * slot selection and presence indicators, copy and swap arming with their tooltips and blinking,
 * the clear dialog, and the chord memory modal. Each tap pauses and then clicks a button's centre
 * in window coordinates; the test then reads the store and the buttons' config or opacity.
 */
#include "KepSampleEditor/Sequencer/ArmedTooltipModifier.h"
#include "KepSampleEditor/Sequencer/GridButton.h"
#include "KepSampleEditor/Sequencer/PatternsRow.h"
#include "SequencerStoreViewTestSupport.h"

namespace kep::test {
namespace {

class PatternsRowTest : public SequencerStoreViewTest {
protected:
  PatternsRowTest() : SequencerStoreViewTest({1600, 200}) {
    row = place(std::make_unique<PatternsRow>(store), {0, 100, 1600, 25});
  }
  void tap(GridButton* button) {
    pause();
    click(button->frameIn(nullptr).center());
  }
  PatternsRow* row = nullptr;
};

TEST_F(PatternsRowTest, SpansSixteenColumns) {
  // Plain columns are 100 wide, two 14-wide items sit at indices 8 and 10 around a 172-wide item,
  // and the last item is 200 wide and ends exactly at the row's right edge.
  const auto frames = row->itemFrames(1600);
  EXPECT_DOUBLE_EQ(frames[0].width, 100);
  EXPECT_DOUBLE_EQ(frames[8].width, 14);
  EXPECT_DOUBLE_EQ(frames[9].width, 172);
  EXPECT_DOUBLE_EQ(frames[10].width, 14);
  EXPECT_DOUBLE_EQ(frames.back().width, 200);  // chord memory
  EXPECT_DOUBLE_EQ(frames.back().maxX(), 1600);
}

TEST_F(PatternsRowTest, SlotsSelectAndShowWhichPatternsHoldSomething) {
  tap(row->slot(3));
  EXPECT_EQ(store.selectedPatternIndex(), 3);
  EXPECT_TRUE(row->slot(3)->config().active);
  // The gate step written next goes into the selected pattern, slot 3, so after settle() only that
  // slot gains the presence colour.
  EXPECT_TRUE(row->slot(0)->config().presenceIndicatorColor->isClear());
  store.setStepValue(LaneKind::gate, 0, 1);
  settle();
  EXPECT_EQ(row->slot(3)->config().presenceIndicatorColor, ui::Color::fromRGB24(0x416F7D));
  EXPECT_TRUE(row->slot(0)->config().presenceIndicatorColor->isClear());
}

TEST_F(PatternsRowTest, CopyArmsBlinksAndPastesIntoTheTappedSlot) {
  tap(row->slot(1));
  store.setStepValue(LaneKind::gate, 2, 1);
  tap(row->copyButton());
  EXPECT_TRUE(store.patternCopyToActive());
  EXPECT_TRUE(row->copyTooltip()->isBubbleVisible());
  EXPECT_FALSE(row->swapTooltip()->isBubbleVisible());
  // Half a second on, half a second off.
  EXPECT_NE(row->blinkAt(10.2), row->blinkAt(10.7));
  // This moves just past the next half-second boundary; at now 3.2, fmod gives 0.2 and the advance
  // is 0.31, reaching 3.51. The two opacity samples taken 0.5 apart then sit in opposite phases.
  loop.advance(0.5 - std::fmod(loop.now(), 0.5) + 0.01);
  settle();
  const double first = row->slot(0)->opacity();
  loop.advance(0.5);
  settle();
  EXPECT_NE(row->slot(0)->opacity(), first);
  // Slots blink while copy is armed, but the swap button keeps full opacity.
  EXPECT_DOUBLE_EQ(row->swapButton()->opacity(), 1);

  // Tapping a slot while copy is armed pastes slot 1's lanes into slot 4, disarms copy, selects
  // slot 4 and stops the blinking.
  tap(row->slot(4));
  EXPECT_FALSE(store.patternCopyToActive());
  EXPECT_EQ(store.selectedPatternIndex(), 4);
  const Track& track = store.preset().tracks[0];
  EXPECT_EQ(track.patterns[4].lanes, track.patterns[1].lanes);
  EXPECT_DOUBLE_EQ(row->slot(0)->opacity(), 1);
}

TEST_F(PatternsRowTest, ArmingSwapDisarmsCopy) {
  // Arming swap while copy is armed disarms copy, and a second tap on swap disarms swap itself.
  tap(row->copyButton());
  tap(row->swapButton());
  EXPECT_FALSE(store.patternCopyToActive());
  EXPECT_TRUE(store.patternSwapWithActive());
  tap(row->swapButton());
  EXPECT_FALSE(store.patternSwapWithActive());
}

TEST_F(PatternsRowTest, ClearAsksFirst) {
  // The tap only posts a dialog request to the store; no dialog is confirmed here.
  tap(row->clearButton());
  ASSERT_TRUE(store.dialog().has_value());
  EXPECT_EQ(store.dialog()->title, "Clear pattern");
}

TEST_F(PatternsRowTest, ChordMemoryTogglesOrReplacesTheDialog) {
  // The chord button toggles the chord modal when that modal is open, but replaces any other
  // modal, such as settings, instead of closing it.
  tap(row->chordButton());
  EXPECT_EQ(store.activeModal(), KepModal::chord);
  tap(row->chordButton());
  EXPECT_FALSE(store.activeModal().has_value());
  store.activeModal.set(KepModal::settings);
  tap(row->chordButton());
  EXPECT_EQ(store.activeModal(), KepModal::chord);
}

}  // namespace
}  // namespace kep::test
