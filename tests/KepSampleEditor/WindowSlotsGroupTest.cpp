/*
 * Tests the slots group. Pointer x positions map to mute columns, a tapped pad selects its slot,
 * and a pending copy makes every pad blink and pastes into the tapped slot. Record pads work only
 * when a record input mode is set; each hold sends one beginCapture and one endCapture, and
 * removing the group ends a held capture. A mute drag sets one state across the columns it passes
 * as a single undo step, and the MIDI activity bars follow a bit mask from the engine.
 */
#include "KepSampleEditor/Controls/KepLED.h"
#include "KepSampleEditor/Controls/KepLayerView.h"
#include "KepSampleEditor/Controls/KepMSButton.h"
#include "KepSampleEditor/Controls/KepPad.h"
#include "KepSampleEditor/Window/KepSlotsGroup.h"
#include "tests/KepSampleEditor/WindowGroupsTestSupport.h"
#include "ui/Label.h"

#include <cmath>

namespace kep::test {
namespace {

class SlotsGroupTest : public WindowGroupsTest {
protected:
  ui::Point muteCenter(KepSlotsGroup* group, int slot) { return centerOf(group->column(slot).mute); }
};

TEST(SlotsGroupGeometry, MuteColumnForPointerPosition) {
  struct Case {
    double x;
    int column;
  };
  // Column 0 ends somewhere between 35 and 39.985, and the row ends between 230.315 and 230.4.
  // Anything left of 0, past the row, or NaN gives -1.
  const Case cases[] = {{-0.1, -1}, {0, 0},         {30.39, 0},     {35, 0},   {39.985, 1},
                        {200, 5},   {230.315, 5},   {230.4, -1},    {1e9, -1}, {std::nan(""), -1}};
  for (const Case& c : cases) EXPECT_EQ(KepSlotsGroup::muteColumnAt(c.x), c.column) << c.x;
}

TEST_F(SlotsGroupTest, TappingAPadSelectsItsSlot) {
  auto* group = show<KepSlotsGroup>();
  EXPECT_TRUE(group->column(0).selectionLED->isOn());
  click(group->column(2).slotPad);
  EXPECT_EQ(store_.selectedSlotIndex(), 2);
  for (int i = 0; i < KepSlotsGroup::kColumns; ++i) {
    EXPECT_EQ(group->column(i).selectionLED->isOn(), i == 2) << i;
    EXPECT_EQ(group->column(i).slotPad->config().isActive, i == 2) << i;
    // The number labels count from 1, so column 0 shows "1".
    EXPECT_EQ(group->column(i).number->text(), std::to_string(i + 1));
  }
  // The selected slot's number is drawn in a different colour from the others.
  EXPECT_NE(group->column(2).number->style().color, group->column(0).number->style().color);
  save("slots-group-slot-3");
}

TEST_F(SlotsGroupTest, PendingCopyBlinksEveryPadAndPastesIntoTheTappedOne) {
  putSample(0);
  auto* group = show<KepSlotsGroup>();
  // Slot 0 is selected by default, so it becomes the copy source, and every pad blinks, the source
  // included.
  store_.toggleCopySource();
  render();
  for (int i = 0; i < KepSlotsGroup::kColumns; ++i) EXPECT_TRUE(group->column(i).slotPad->config().isBlinking);
  click(group->column(3).slotPad);
  EXPECT_EQ(store_.selectedSlotIndex(), 3);
  EXPECT_FALSE(store_.copySourceSlotIndex().has_value());
  EXPECT_EQ(slot(3).sampleID, slot(0).sampleID);
  // Slot 3 gets the sample but keeps its own channel, 4, instead of the source's.
  EXPECT_EQ(slot(3).channel, 4);  // the target keeps its MIDI place
  EXPECT_FALSE(group->column(0).slotPad->config().isBlinking);

  // Tapping the source pad only selects it.
  store_.selectedSlotIndex.set(0);
  // The copy is armed again with slot 0 as the source; tapping the source leaves the preset
  // exactly as it was.
  store_.toggleCopySource();
  const auto before = store_.preset();
  click(group->column(0).slotPad);
  EXPECT_EQ(store_.preset(), before);
  EXPECT_EQ(store_.selectedSlotIndex(), 0);
}

TEST_F(SlotsGroupTest, RecordPadNeedsInputAndCapturesOncePerHold) {
  auto* group = show<KepSlotsGroup>();
  KepPad* pad = group->column(1).recordPad;
  // With no record input mode, the pad is dimmed and does not take presses, so a click starts no
  // capture.
  EXPECT_DOUBLE_EQ(pad->opacity(), KepSlotsGroup::kRecPadDisabledOpacity);
  EXPECT_FALSE(takesPress(pad));
  window_.click(centerOf(pad));
  EXPECT_TRUE(calls_.empty());

  store_.setRecInputMode(1);
  render();
  EXPECT_DOUBLE_EQ(pad->opacity(), 1);
  const ui::Point p = centerOf(pad);
  // Small moves while the pad is held do not start a second capture; only the press counts.
  window_.pointerDown(p);
  window_.pointerMove(p + ui::Point{3, 2});
  window_.pointerMove(p + ui::Point{-4, 5});
  render();
  EXPECT_EQ(calls_, (std::vector<std::string>{"beginCapture(1)"}));
  // While held, the pad is listed in heldRecPads, its LED is lit, and its slot is selected.
  EXPECT_EQ(group->heldRecPads(), (std::set<int>{1}));
  EXPECT_TRUE(group->column(1).recordLED->isOn());
  EXPECT_EQ(store_.selectedSlotIndex(), 1);
  window_.pointerUp(p);
  render();
  EXPECT_EQ(calls_, (std::vector<std::string>{"beginCapture(1)", "endCapture(1)"}));
  EXPECT_TRUE(group->heldRecPads().empty());
  EXPECT_FALSE(group->column(1).recordLED->isOn());
}

TEST_F(SlotsGroupTest, RemovingTheGroupWhileHoldingARecordPadEndsTheCapture) {
  store_.setRecInputMode(2);
  auto* group = show<KepSlotsGroup>();
  window_.pointerDown(centerOf(group->column(4).recordPad));
  EXPECT_EQ(calls_, (std::vector<std::string>{"beginCapture(4)"}));
  // Taking the group out of the window while the pad is held sends the matching endCapture and
  // leaves no active capture.
  group->removeFromParent();
  render();
  EXPECT_EQ(calls_, (std::vector<std::string>{"beginCapture(4)", "endCapture(4)"}));
  EXPECT_TRUE(store_.activeSlotCaptureIndexes.empty());
}

TEST_F(SlotsGroupTest, MuteDragPaintsOneStateAsOneUndoStep) {
  // Slots 0, 1, 3 and 4 start muted; slot 2 does not.
  editPreset([](SamplePreset& p) {
    for (int i : {0, 1, 3, 4}) p.slots[i].mute = true;
  });
  auto* group = show<KepSlotsGroup>();
  EXPECT_TRUE(group->column(0).mute->config().isActive);
  const size_t undoBefore = store_.undoStack().size();
  // Pressing on column 0, which is muted, sets the state to unmuted for every column the pointer
  // passes. Slot 2 stays unmuted, going back to column 0 changes nothing, and slot 4 is never
  // reached.
  window_.pointerDown(muteCenter(group, 0));
  EXPECT_TRUE(group->mutePaintStarted());
  for (int i = 1; i <= 3; ++i) window_.pointerMove(muteCenter(group, i));
  window_.pointerMove(muteCenter(group, 0));
  // Beyond the row to the right: ignored.
  window_.pointerMove({700, muteCenter(group, 0).y});
  window_.pointerUp({700, muteCenter(group, 0).y});
  render();
  EXPECT_FALSE(group->mutePaintStarted());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(slot(i).mute) << i;
  EXPECT_TRUE(slot(4).mute);
  // The whole drag, across several slots, counts as one undo step.
  EXPECT_EQ(store_.undoStack().size(), undoBefore + 1);
  EXPECT_FALSE(group->column(0).mute->config().isActive);

  // A tap toggles one slot.
  loop_.advance(1);
  click(group->column(5).mute);
  EXPECT_TRUE(slot(5).mute);
  EXPECT_TRUE(group->column(5).mute->config().isActive);
  EXPECT_EQ(group->column(5).mute->config().label, "M");
}

TEST_F(SlotsGroupTest, MidiActivityBarsFollowTheEngine) {
  auto* group = show<KepSlotsGroup>();
  EXPECT_TRUE(group->column(2).midiActivity->shape().hidden);
  // Bit 2 of the mask stands for column 2, so only that column's bar shows.
  store_.updateSlotMIDIActivity(0b100);
  render();
  EXPECT_FALSE(group->column(2).midiActivity->shape().hidden);
  EXPECT_TRUE(group->column(1).midiActivity->shape().hidden);
}

}  // namespace
}  // namespace kep::test
