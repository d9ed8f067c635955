// The scene row: cells that select, paste or swap scenes, the copy and swap arming with its blink,
// the swing knob's one undo step, the launch resolution menu and the MIDI-learn marks.

#include "KepSampleEditor/Sequencer/ArmedTooltipModifier.h"
#include "KepSampleEditor/Sequencer/ModalOption.h"
#include "KepSampleEditor/Sequencer/PillButton.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/Sequencer/TopBarSwingKnob.h"
#include "KepSampleEditor/SequencerDialogs/DrumsSceneRow.h"
#include "KepSampleEditor/Window/MidiLearnHotspot.h"
#include "SequencerDialogsTestSupport.h"

namespace kep::test {
namespace {

// Each test mounts a row that is 1255 wide and kHeight tall. Optionally it also gets the fixture's
// sampler store, which the MIDI-learn marks depend on.
class SceneRowTest : public SequencerDialogTest {
protected:
  DrumsSceneRow& show(bool withSampleStore = false) {
    auto row = std::make_unique<DrumsSceneRow>(store, withSampleStore ? &sampleStore : nullptr);
    row->setFrameSpec({.width = 1255, .height = DrumsSceneRow::kHeight});
    return mount(std::move(row));
  }
  // The store settles after the edit, so the mounted row already shows the new name and chord when
  // the next line runs.
  void setScene(int64_t index, const std::string& name, std::vector<int64_t> chord) {
    Preset doc = store.preset();
    doc.chordPresets.at(static_cast<size_t>(index)).name = name;
    doc.chordPresets.at(static_cast<size_t>(index)).chord = std::move(chord);
    store.preset.set(doc);
    settle();
  }
  const ChordPreset& scene(int64_t index) { return store.preset().chordPresets.at(static_cast<size_t>(index)); }

  // This member is declared after the base class, so the loop and the defaults it uses already
  // exist when it is built.
  SampleStore sampleStore{loop, &defaults};
};

TEST(SceneRowRules, ResolutionLabelsAndBlinkPhases) {
  struct Case {
    int64_t code;
    const char* label;
  };
  // Only the codes 1, 4, 8 and 16 have labels of their own; any other code, including 0 and 2,
  // falls back to "1/16".
  for (const auto& c : std::vector<Case>{{1, "1 bar"}, {4, "1/4"}, {8, "1/8"}, {16, "1/16"}, {2, "1/16"}, {0, "1/16"}})
    EXPECT_EQ(DrumsSceneRow::resolutionLabel(c.code), c.label) << c.code;
  // At 0.2 and at 1.0 the blink is dim, and at 0.7 it is not.
  EXPECT_TRUE(DrumsSceneRow::blinkDimAt(0.2));
  EXPECT_FALSE(DrumsSceneRow::blinkDimAt(0.7));
  EXPECT_TRUE(DrumsSceneRow::blinkDimAt(1.0));
}

TEST_F(SceneRowTest, CellsShowSceneNamesAndTheActiveScene) {
  setScene(2, "Verse", {60, 64});
  DrumsSceneRow& row = show();
  // The first scene has not been renamed, so its cell shows "Scene 1".
  EXPECT_EQ(row.sceneCell(0)->config().label, "Scene 1");
  EXPECT_EQ(row.sceneCell(2)->config().label, "Verse");
  EXPECT_TRUE(row.sceneCell(0)->config().active);
  EXPECT_FALSE(row.sceneCell(1)->config().active);
  EXPECT_EQ(row.resyncButton()->config().text, "Resync");
  save("scene-row");

  // A plain click with nothing armed only selects the scene, and the selection moves the active
  // mark with it.
  click(row.sceneCell(4));
  EXPECT_EQ(store.activeSceneIndex(), 4);
  EXPECT_TRUE(row.sceneCell(4)->config().active);
}

TEST_F(SceneRowTest, CopyArmsAndTheNextCellPastesThenSelects) {
  setScene(0, "Intro", {60, 63, 67});
  DrumsSceneRow& row = show();
  // Copy takes the active scene, here scene 0. While copy is armed, a tooltip shows and the cells
  // lose their double-tap handler, so the scene editor cannot open.
  click(row.copyButton());
  EXPECT_TRUE(store.sceneCopyToActive());
  EXPECT_TRUE(row.copyTooltip()->isBubbleVisible());
  EXPECT_FALSE(row.sceneCell(3)->config().onDoubleTap);  // no scene editor while armed

  // The next cell click pastes both the name and the chord into scene 3, selects scene 3 and
  // disarms copy, which hides the tooltip.
  click(row.sceneCell(3));
  EXPECT_FALSE(store.sceneCopyToActive());
  EXPECT_EQ(scene(3).name, "Intro");
  EXPECT_EQ(scene(3).chord, (std::vector<int64_t>{60, 63, 67}));
  EXPECT_EQ(store.activeSceneIndex(), 3);
  EXPECT_FALSE(row.copyTooltip()->isBubbleVisible());
}

TEST_F(SceneRowTest, ArmingSwitchesBetweenCopyAndSwapAndSwapCopiesNothing) {
  DrumsSceneRow& row = show();
  // Copy and swap exclude each other, and arming swap leaves the chord clipboard empty. Pressing
  // the armed button again disarms it.
  click(row.swapButton());
  EXPECT_TRUE(store.sceneSwapWithActive());
  EXPECT_FALSE(store.chordClipboard);
  click(row.copyButton());
  EXPECT_TRUE(store.sceneCopyToActive());
  EXPECT_FALSE(store.sceneSwapWithActive());
  click(row.copyButton());
  EXPECT_FALSE(store.sceneCopyToActive());

  setScene(0, "A", {60});
  setScene(5, "B", {62});
  // Swap exchanges the active scene 0 with scene 5, then selects scene 5.
  click(row.swapButton());
  click(row.sceneCell(5));
  EXPECT_EQ(scene(0).name, "B");
  EXPECT_EQ(scene(5).name, "A");
  EXPECT_EQ(store.activeSceneIndex(), 5);
}

TEST_F(SceneRowTest, ArmedCellsBlinkEveryHalfSecond) {
  DrumsSceneRow& row = show();
  click(row.copyButton());
  std::vector<bool> dims;
  for (int i = 0; i < 4; ++i) {
    // Each step of kBlinkPeriod flips the dim phase, and a cell's opacity is kDimOpacity while dim
    // and 1 otherwise.
    loop.advance(DrumsSceneRow::kBlinkPeriod);
    settle();
    dims.push_back(row.blinkDim());
    EXPECT_EQ(row.sceneCell(0)->opacity(), row.blinkDim() ? DrumsSceneRow::kDimOpacity : 1.0);
  }
  EXPECT_NE(dims[0], dims[1]);
  EXPECT_NE(dims[1], dims[2]);
  // Disarming stops the blink in its undimmed state, even after another period has passed.
  click(row.copyButton());
  loop.advance(DrumsSceneRow::kBlinkPeriod);
  settle();
  EXPECT_FALSE(row.blinkDim());
  EXPECT_EQ(row.sceneCell(0)->opacity(), 1.0);
}

TEST_F(SceneRowTest, DoubleClickOpensTheSceneEditor) {
  setScene(6, "Drop", {});
  DrumsSceneRow& row = show();
  // Two clicks on the same cell make a double tap; it opens the editor for scene 6 and loads its
  // name into the editor.
  doubleClick(row.sceneCell(6));
  EXPECT_EQ(store.drumsSceneEditorIndex(), 6);
  EXPECT_EQ(store.drumsSceneEditorName(), "Drop");
}

TEST_F(SceneRowTest, SwingDragIsOneUndoStepOnlyWhenItChanges) {
  DrumsSceneRow& row = show();
  const size_t initial = undoLabels().size();
  // A drag of zero points changes no value, so it must leave the history as it was.
  dragVertically(row.swingKnob(), 0);
  EXPECT_EQ(undoLabels().size(), initial);

  const ui::Point c = centerOf(row.swingKnob());
  window.pointerDown(c);
  // The pointer moves upward in six steps of 10 points. All of it has to end as a single "Swing"
  // undo step, and a transaction depth of 0 shows that the step was closed.
  for (int dy = 10; dy <= 60; dy += 10) window.pointerMove({c.x, c.y - dy});
  window.pointerUp({c.x, c.y - 60});
  settle();
  EXPECT_GT(store.preset().swingPercent, 50);
  ASSERT_EQ(undoLabels().size(), initial + 1);
  EXPECT_EQ(undoLabels().back(), "Swing");
  EXPECT_FALSE(row.swingEditActive());
  EXPECT_EQ(store.txnDepth(), 0);
}

TEST_F(SceneRowTest, ResolutionMenuListsTheFourChoices) {
  Preset doc = store.preset();
  doc.sceneLaunchResolution = 4;
  store.preset.set(doc);
  DrumsSceneRow& row = show();
  click(row.resolutionButton());
  ASSERT_TRUE(store.dropdown());
  // The menu is anchored on resolutionAnchor and is 132 wide. Its four items go from finest to
  // coarsest, and only the current code, 4, is marked.
  const StepsDropdownRequest menu = *store.dropdown();
  EXPECT_EQ(menu.anchorID, row.resolutionAnchor);
  EXPECT_TRUE(menu.presetStyle);
  EXPECT_EQ(menu.width, 132);
  std::vector<std::string> labels;
  std::vector<std::string> active;
  for (const auto& item : menu.items) {
    labels.push_back(item.label);
    if (item.active) active.push_back(item.label);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"1/16", "1/8", "1/4", "1 bar"}));
  EXPECT_EQ(active, (std::vector<std::string>{"1/4"}));
  // Item 3 is "1 bar", so its action stores code 1.
  menu.items[3].action();
  EXPECT_EQ(store.preset().sceneLaunchResolution, 1);

  doc = store.preset();
  // Code 2 is shown as "1/16" by the label rule, yet no menu item is marked, because none of the
  // items carries code 2.
  doc.sceneLaunchResolution = 2;  // not a choice: shown as 1/16, nothing marked
  store.preset.set(doc);
  for (const auto& item : row.resolutionMenu().items) EXPECT_FALSE(item.active) << item.label;
}

TEST_F(SceneRowTest, MidiLearnMarksTheCellsOnlyWithASamplerStoreLearning) {
  DrumsSceneRow& plain = show(false);
  // Without a sampler store the row never marks cells, and with one it marks them only while MIDI
  // learn is on.
  EXPECT_FALSE(plain.learnHotspot(0));
  DrumsSceneRow& row = show(true);
  EXPECT_FALSE(row.learnHotspot(0));
  sampleStore.isMIDILearnActive.set(true);
  settle();
  ASSERT_TRUE(row.learnHotspot(7));
  // Cell 7 maps to the eighth scene element. Each hotspot is 6 points wider than the cell it
  // covers.
  EXPECT_EQ(row.learnHotspot(7)->element(), MIDILearnElement::scene8);
  EXPECT_DOUBLE_EQ(row.learnHotspot(0)->frameIn().width, row.sceneCell(0)->frameIn().width + 6);
}

}  // namespace
}  // namespace kep::test
