// The scene editor layer: opening from the store, the name field and its clear button, the pattern
// chooser, and the ways out that apply or discard the edit.

#include "KepSampleEditor/SequencerDialogs/DrumsSceneEditorDialogLayer.h"
#include "SequencerDialogsTestSupport.h"
#include "ui/Keys.h"
#include "ui/TextField.h"

namespace kep::test {
namespace {

// Each test mounts a fresh layer into the 900 by 600 window and then drives it through the
// sequencer store and through clicks, so the layer's visibility follows the store's scene editor
// state.
class SceneEditorTest : public SequencerDialogTest {
protected:
  // The window has the same size as the layer's frame in show(), so the layer covers the whole
  // window and a click near a corner lands on its backdrop.
  SceneEditorTest() : SequencerDialogTest({900, 600}) {}
  DrumsSceneEditorDialogLayer& show() {
    auto layer = std::make_unique<DrumsSceneEditorDialogLayer>(store);
    layer->setFrameSpec({.width = 900, .height = 600});
    return mount(std::move(layer));
  }
  // The preset is copied, edited and set back as a whole, so the change reaches the store through
  // its setter; at() throws std::out_of_range for an index past the scenes.
  void nameScene(int64_t index, const std::string& name) {
    Preset doc = store.preset();
    doc.chordPresets.at(static_cast<size_t>(index)).name = name;
    store.preset.set(doc);
  }
  const ChordPreset& scene(int64_t index) { return store.preset().chordPresets.at(static_cast<size_t>(index)); }
};

// Each case gives window height H, panel height D and keyboard height K. Centred, a 240-point
// panel in 600 starts at (600 - 240) / 2 = 180; the first case expects -132, which puts it at 48.
// In the last case the centred top is (300 - 240) / 2 = 30, and -18 stops it at 12. With K or D
// zero the offset stays 0.
TEST(SceneEditorGeometry, KeyboardOffset) {
  struct Case {
    double H, D, K, offset;
  };
  for (const auto& c : std::vector<Case>{{600, 240, 300, -132},  // raised to 48 from 180
                                         {600, 240, 0, 0},       // no keyboard
                                         {600, 240, 100, 0},     // the centred panel already clears it
                                         {600, 0, 300, 0},       // not measured yet
                                         {300, 240, 250, -18}})  // never above 12
    EXPECT_DOUBLE_EQ(DrumsSceneEditorDialogLayer::keyboardOffset(c.H, c.D, c.K), c.offset) << c.H << " " << c.K;
}

TEST_F(SceneEditorTest, HiddenUntilASceneIsEditedThenShowsItsNameAndFocusesTheField) {
  nameScene(2, "Verse");
  DrumsSceneEditorDialogLayer& layer = show();
  // Mounting alone shows nothing; the layer appears only once the store names a scene to edit.
  EXPECT_FALSE(layer.isShown());
  store.openSceneEditor(2);
  settle();
  EXPECT_TRUE(layer.isShown());
  // The title counts scenes from one, so index 2 reads "Scene 3", while the field holds the stored
  // name.
  EXPECT_TRUE(hasText("Scene 3"));
  EXPECT_EQ(layer.nameField()->text(), "Verse");
  EXPECT_EQ(window.root().focusedView(), layer.nameField());
  for (int n = 1; n <= 8; ++n) EXPECT_TRUE(layer.patternButton(n)) << n;
  EXPECT_EQ(layer.panel()->frameIn().width, DrumsSceneEditorDialogLayer::kPanelWidth);
  save("scene-editor");

  // The undo count is taken before OK, so the later comparison shows that an unchanged edit adds
  // no undo step.
  const size_t initial = undoLabels().size();
  click(shown("OK"));
  // OK clears the store's editor index, and the layer hides because of that.
  EXPECT_FALSE(store.drumsSceneEditorIndex());
  EXPECT_FALSE(layer.isShown());
  EXPECT_EQ(undoLabels().size(), initial);  // nothing changed, nothing recorded
}

// While typing, the store keeps the raw text; trimming happens only when Return commits, and that
// commit records a "Rename scene" step.
TEST_F(SceneEditorTest, TypedNameIsTrimmedAndReturnCommitsIt) {
  show();
  store.openSceneEditor(0);
  settle();
  // Opening the editor focuses the field, so typed text reaches it without a click.
  window.type("  Chorus  ");
  settle();
  EXPECT_EQ(store.drumsSceneEditorName(), "  Chorus  ");
  window.pressKey(ui::Keys::Return);
  settle();
  EXPECT_EQ(scene(0).name, "Chorus");
  EXPECT_EQ(undoLabels().back(), "Rename scene");
}

TEST_F(SceneEditorTest, PatternChoiceTogglesAndAppliesToEveryTrack) {
  Preset doc = store.preset();
  while (doc.tracks.size() < 6) doc.tracks.push_back(Track::makeDefault());
  store.preset.set(doc);
  DrumsSceneEditorDialogLayer& layer = show();
  store.openSceneEditor(0);
  settle();

  click(layer.patternButton(4));
  EXPECT_EQ(store.drumsSceneEditorPattern(), 4);
  // Clicking the pattern that is already chosen clears the choice, which means the scene's
  // patterns are left as they are.
  click(layer.patternButton(4));
  EXPECT_FALSE(store.drumsSceneEditorPattern());  // chosen again: no change
  click(layer.patternButton(2));
  click(shown("OK"));
  // Pattern 2 is written into slot t of scene 0 for each of the six tracks.
  for (size_t t = 0; t < 6; ++t) EXPECT_EQ(scene(0).patterns.at(t), std::optional<int64_t>(2)) << t;
  EXPECT_EQ(undoLabels().back(), "Scene patterns");
}

TEST_F(SceneEditorTest, ClearButtonEmptiesAndFocusesTheField) {
  nameScene(1, "Bridge");
  DrumsSceneEditorDialogLayer& layer = show();
  store.openSceneEditor(1);
  settle();
  ASSERT_TRUE(shown("prompt-clear"));
  // Focus is cleared first, so the test can show that the clear button moves focus back to the
  // field itself.
  window.root().setFocusedView(nullptr);
  click(shown("prompt-clear"));
  EXPECT_EQ(store.drumsSceneEditorName(), "");
  EXPECT_EQ(layer.nameField()->text(), "");
  EXPECT_EQ(window.root().focusedView(), layer.nameField());
  EXPECT_EQ(shown("prompt-clear")->opacity(), 0);  // only while the field holds text
}

TEST_F(SceneEditorTest, CancelCloseAndScrimDiscardTheEdit) {
  nameScene(5, "Outro");
  DrumsSceneEditorDialogLayer& layer = show();
  // The same layer is reused: each pass reopens scene 5, changes both the name and the pattern,
  // and then leaves by one of the three exits.
  for (const std::string way : {"Cancel", "modal-close", "scrim"}) {
    store.openSceneEditor(5);
    settle();
    store.drumsSceneEditorName.set("Changed");
    store.drumsSceneEditorPattern.set(3);
    settle();
    // Point (10, 10) lies outside the centred panel, so the click hits the backdrop.
    if (way == "scrim") window.click({10, 10});
    else click(layer.findDescendant(way));
    settle();
    EXPECT_FALSE(store.drumsSceneEditorIndex()) << way;
    EXPECT_EQ(scene(5).name, "Outro") << way;
  }
}

}  // namespace
}  // namespace kep::test
