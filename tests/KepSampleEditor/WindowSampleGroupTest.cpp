/*
 * Checks the sampler's sample group: how opaque the title is while idle, pressed or recording, and
 * what an empty and a filled slot show and allow. It also covers the copy and clear buttons and
 * holding the title to preview a sample. Tests run on the shared groups fixture, which records
 * each preview begin and end call the group makes. That lets a test check that every preview is
 * ended, for the slot it began on, however the press finishes.
 */
#include "KepSampleEditor/Controls/KepButton.h"
#include "KepSampleEditor/Controls/KepLoadButton.h"
#include "KepSampleEditor/Theme/KepKnobTheme.h"
#include "KepSampleEditor/Window/KepOutlinedModelLabel.h"
#include "KepSampleEditor/Window/KepSampleGroup.h"
#include "tests/KepSampleEditor/WindowGroupsTestSupport.h"
#include "ui/Label.h"

namespace kep::test {
namespace {

class SampleGroupTest : public WindowGroupsTest {};

TEST(SampleGroupTitle, OpacityBlinksOnlyWhileRecording) {
  struct Case {
    bool recording;
    bool pressing;
    double seconds;
    double opacity;
  };
  // The cases fit a half-second blink while recording: 0.5 for the first quarter second, 0.2 for
  // the second (10.26 to 10.49), then 0.5 again at 10.5. Pressing has no effect while recording.
  // Otherwise the title sits at 0.8 and rises to 1.0 while pressed.
  const Case cases[] = {{false, false, 3.1, 0.8}, {false, true, 3.1, 1.0}, {true, false, 10.0, 0.5},
                        {true, true, 10.24, 0.5},  {true, false, 10.26, 0.2}, {true, false, 10.49, 0.2},
                        {true, false, 10.5, 0.5}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(KepSampleGroup::titleOpacity(c.recording, c.pressing, c.seconds), c.opacity) << c.seconds;
  }
}

TEST_F(SampleGroupTest, EmptySlotShowsEmptyAndDisablesSampleActions) {
  auto* group = show<KepSampleGroup>();
  // The title numbers slots from one, so slot index 0 shows "SAMPLE 1".
  EXPECT_EQ(group->sampleName()->text(), "- EMPTY -");
  EXPECT_EQ(group->titleLabel()->config().text, "SAMPLE 1");
  EXPECT_FALSE(group->copyButton()->config().enabled);
  EXPECT_FALSE(group->clearButton()->config().enabled);
  EXPECT_FALSE(group->saveButton()->config().enabled);
  EXPECT_TRUE(group->loadButton()->config().enabled);
  // Clicks on the disabled copy and clear buttons change nothing: no copy source is set and no
  // dialog appears.
  click(group->copyButton());
  click(group->clearButton());
  EXPECT_FALSE(store_.copySourceSlotIndex().has_value());
  EXPECT_FALSE(store_.dialog().has_value());

  // Holding the title plays nothing for an empty slot.
  window_.pointerDown(centerOf(group->title()));
  window_.pointerUp(centerOf(group->title()));
  EXPECT_TRUE(calls_.empty());

  // Opening the editor presents the waveform dialog; the load button then replaces it with the
  // load dialog.
  click(group->openEditorArea());
  EXPECT_TRUE(store_.isWaveformDialogPresented());
  click(group->loadButton());
  EXPECT_TRUE(store_.isLoadDialogPresented());
  EXPECT_FALSE(store_.isWaveformDialogPresented());
  save("sample-group-empty");
}

TEST_F(SampleGroupTest, SlotWithSampleNamesItAndArmsCopy) {
  putSample(2);
  store_.selectedSlotIndex.set(2);
  auto* group = show<KepSampleGroup>();
  EXPECT_EQ(group->titleLabel()->config().text, "SAMPLE 3");
  // The name is the slot's sourceFileName, "Kick 3.wav", shown without its extension.
  EXPECT_EQ(group->sampleName()->text(), "Kick 3");
  EXPECT_TRUE(group->saveButton()->config().enabled);
  // Copy toggles: the first click arms slot 2 as the source, and the second clears it.
  click(group->copyButton());
  EXPECT_EQ(store_.copySourceSlotIndex(), 2);
  EXPECT_TRUE(group->copyButton()->config().isArmed);
  click(group->copyButton());
  EXPECT_FALSE(store_.copySourceSlotIndex().has_value());
  EXPECT_FALSE(group->copyButton()->config().isArmed);

  click(group->clearButton());
  ASSERT_TRUE(store_.dialog().has_value());
  EXPECT_EQ(store_.dialog()->title, "Clear slot");
  // The clear prompt names the slot by its one-based number.
  EXPECT_EQ(store_.dialog()->message, "Clear \"slot 3\" ?");
  save("sample-group-slot-3");
}

TEST_F(SampleGroupTest, HoldingTheTitlePreviewsTheSlotItStartedOn) {
  putSample(0);
  putSample(1);
  auto* group = show<KepSampleGroup>();
  EXPECT_DOUBLE_EQ(group->title()->opacity(), 0.8);
  const ui::Point p = centerOf(group->title());
  window_.pointerDown(p);
  render();
  EXPECT_TRUE(group->sampleTitlePressing());
  EXPECT_DOUBLE_EQ(group->title()->opacity(), 1.0);
  // The press starts a preview of slot 0 at note 60.
  EXPECT_EQ(group->previewingSlotIndex(), 0);
  window_.pointerMove(p + ui::Point{5, 0});
  // The selection changes during the hold. The title follows it, but the preview must stay on slot
  // 0.
  store_.selectedSlotIndex.set(1);
  render();
  EXPECT_EQ(group->titleLabel()->config().text, "SAMPLE 2");
  // Released away from the title: the preview still ends, for the slot it began on.
  window_.pointerUp({900, 300});
  render();
  EXPECT_EQ(calls_, (std::vector<std::string>{"beginPreview(0,60)", "endPreview(0,60)"}));
  EXPECT_FALSE(group->sampleTitlePressing());
  EXPECT_DOUBLE_EQ(group->title()->opacity(), 0.8);
}

TEST_F(SampleGroupTest, RemovingThePanelEndsAHeldPreview) {
  putSample(0);
  auto* group = show<KepSampleGroup>();
  window_.pointerDown(centerOf(group->title()));
  // Removing the group while the pointer is still down must still send the matching end call.
  group->removeFromParent();
  render();
  EXPECT_EQ(calls_, (std::vector<std::string>{"beginPreview(0,60)", "endPreview(0,60)"}));
}

TEST_F(SampleGroupTest, AnyRecordingSlotTurnsTheTitleRedAndBlinks) {
  auto* group = show<KepSampleGroup>();
  const ui::Color quiet = group->titleLabel()->config().outerStroke;
  std::array<bool, kSampleSlotCount> activity{};
  // Slot 3 records while slot 0 is selected, so recording in any slot drives the title.
  activity[3] = true;
  store_.slotRecordActivity.set(activity);
  render();
  const ui::Color red = KepKnobTheme::builtInDefault().color(KepThemeColor::modelLabelRecording);
  // The outer stroke takes the theme's recording colour at 0.9 opacity.
  EXPECT_EQ(group->titleLabel()->config().outerStroke, red.opacity(0.9));
  EXPECT_NE(group->titleLabel()->config().outerStroke, quiet);
  std::vector<double> seen;
  // One second of run-loop time in 30 steps covers two blink cycles, so both blink levels must
  // appear.
  for (int i = 0; i < 30; ++i) {
    loop_.advance(1.0 / 30);
    seen.push_back(group->title()->opacity());
  }
  EXPECT_NE(std::find(seen.begin(), seen.end(), 0.5), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), 0.2), seen.end());
  // Clearing the activity restores the idle opacity and the original stroke.
  store_.slotRecordActivity.set({});
  render();
  EXPECT_DOUBLE_EQ(group->title()->opacity(), 0.8);
  EXPECT_EQ(group->titleLabel()->config().outerStroke, quiet);
}

}  // namespace
}  // namespace kep::test
