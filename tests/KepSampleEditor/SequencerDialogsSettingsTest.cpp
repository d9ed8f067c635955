// The settings dialog: presence, the theme button and its menu of built-in and user themes,
// "Add...", "Delete" and the error line, with a sampler store whose theme library is attached.

#include "KepSampleEditor/SequencerDialogs/DrumsSettingsDialogLayer.h"
#include "KepSampleEditor/Theme/KepStoreTheme.h"
#include "KepSampleEditor/Theme/KepStoreThemeLibrary.h"
#include "SequencerDialogsTestSupport.h"

namespace kep::test {
namespace {

// Theme library caches are reset before the library is attached and again on teardown, so each
// test starts from the same theme list.
class SettingsDialogTest : public SequencerDialogTest {
protected:
  SettingsDialogTest() : SequencerDialogTest({1100, 700}) {
    KepKnobTheme::resetLibraryCachesForTesting();
    sampleStore.attachThemeLibrary(std::make_shared<KepStoreThemeLibrary>());
  }
  ~SettingsDialogTest() override { KepKnobTheme::resetLibraryCachesForTesting(); }
  // The presented flag is set after mounting, so the mounted layer sees the change and shows
  // itself.
  DrumsSettingsDialogLayer& show(bool withSampleStore = true) {
    auto layer = std::make_unique<DrumsSettingsDialogLayer>(store, withSampleStore ? &sampleStore : nullptr);
    layer->setFrameSpec({.width = 1100, .height = 700});
    DrumsSettingsDialogLayer& shownLayer = mount(std::move(layer));
    store.drumsSettingsDialogPresented.set(true);
    settle();
    return shownLayer;
  }
  // This reads the open menu's items, so a menu must already be open; with activeOnly set, it
  // keeps only the marked items.
  std::vector<std::string> menuLabels(const DrumsSettingsDialogLayer& layer, bool activeOnly = false) {
    std::vector<std::string> out;
    for (const auto& item : layer.dropdown->items)
      if (!activeOnly || item.active) out.push_back(item.label);
    return out;
  }
  // A user theme file with this name in the storage folder's Themes folder.
  KepKnobTheme addUserTheme(const std::string& name, uint32_t panel) {
    KepKnobTheme theme = KepKnobTheme::builtInDefault();
    theme.name = name;
    theme.colors[KepThemeColor::panelBg] = panel;
    // The theme is saved as name.json under the test's scratch storage, and saveUserTheme's result
    // is returned to the caller.
    return KepKnobTheme::saveUserTheme(KepKnobTheme::exportJSON(theme), theme, storage.path() / (name + ".json"));
  }

  SampleStore sampleStore{loop, &defaults};
};

TEST_F(SettingsDialogTest, ShowsWhilePresentedAndClosesByItsWaysOut) {
  DrumsSettingsDialogLayer& layer = show();
  EXPECT_TRUE(layer.isShown());
  EXPECT_EQ(layer.panel()->frameIn().width, DrumsSettingsDialogLayer::kPanelWidth);
  for (const char* text : {"Settings", "Settings are applied to all instances of Kep Sample", "Theme"})
    EXPECT_TRUE(hasText(text)) << text;
  EXPECT_TRUE(shown("Add...") && shown("Delete"));
  save("settings");
  // The close button clears the presented flag, and the layer hides because of that.
  click(layer.findDescendant("modal-close"));
  EXPECT_FALSE(store.drumsSettingsDialogPresented());
  EXPECT_FALSE(layer.isShown());

  store.drumsSettingsDialogPresented.set(true);
  settle();
  // Point (5, 5) is outside the panel, on the backdrop, which also closes the dialog.
  window.click({5, 5});  // the backdrop
  settle();
  EXPECT_FALSE(store.drumsSettingsDialogPresented());
}

TEST_F(SettingsDialogTest, WithoutASamplerStoreOnlyTheHeaderAndFirstLine) {
  show(false);
  EXPECT_TRUE(hasText("Settings are applied to all instances of Kep Sample"));
  // Without a sampler store there is no theme row, and so no "Add..." button either.
  EXPECT_FALSE(hasText("Theme"));
  EXPECT_FALSE(shown("Add..."));
}

TEST_F(SettingsDialogTest, ThemeMenuListsTheLibraryAndAppliesAChoice) {
  addUserTheme("Mine", 0x102030FF);
  DrumsSettingsDialogLayer& layer = show();
  const auto builtIns = KepKnobTheme::resourceThemes();
  ASSERT_FALSE(builtIns.empty());
  click(layer.themeButton());
  ASSERT_TRUE(layer.dropdown);
  EXPECT_EQ(layer.dropdown->anchorID, layer.themeAnchor);
  EXPECT_EQ(layer.dropdown->width, 200);
  const auto labels = menuLabels(layer);
  // The built-in themes come first and the single user theme comes last.
  EXPECT_EQ(labels.size(), builtIns.size() + 1);
  EXPECT_EQ(labels.back(), "Mine");
  ASSERT_TRUE(layer.menuPanel());
  // The menu hangs 6 points below the button, right edges aligned.
  const ui::Rect button = layer.themeButton()->frameIn(&layer);
  const ui::Rect menu = layer.menuPanel()->frameIn(&layer);
  EXPECT_DOUBLE_EQ(menu.maxX(), button.maxX());
  EXPECT_DOUBLE_EQ(menu.y, button.maxY() + 6);
  save("settings-theme-menu");

  // Choosing an item closes the menu and makes the sampler store use that theme.
  click(shown("menuItem:Mine"));
  EXPECT_FALSE(layer.dropdown);
  EXPECT_EQ(KepStoreTheme::knobTheme(sampleStore.activeTheme().theme).name, "Mine");
  EXPECT_EQ(layer.currentThemeName(), "Mine");
}

TEST_F(SettingsDialogTest, UnknownThemeShowsCustomAndDeleteOnlyForUserThemes) {
  KepKnobTheme odd = KepKnobTheme::builtInDefault();
  odd.name = "Odd";
  odd.colors[KepThemeColor::panelBg] = 0x01020304;
  sampleStore.applyTheme(KepStoreTheme::make(odd), std::nullopt);
  DrumsSettingsDialogLayer& layer = show();
  // The applied theme matches no library entry, so the dialog has no name for it and marks only
  // "Custom" in the menu.
  EXPECT_FALSE(layer.currentThemeName());
  click(layer.themeButton());
  EXPECT_EQ(menuLabels(layer, true), (std::vector<std::string>{"Custom"}));
  // Choosing "Custom" only closes the menu.
  click(shown("menuItem:Custom"));
  EXPECT_FALSE(layer.dropdown);

  // Built-in theme: "Delete" asks nothing; a user theme: it asks for confirmation.
  sampleStore.useTheme(KepStoreTheme::make(KepKnobTheme::resourceThemes().front()));
  settle();
  click(shown("Delete"));
  // Deleting a built-in theme puts no dialog on the sampler store.
  EXPECT_FALSE(sampleStore.dialog());
  sampleStore.useTheme(KepStoreTheme::make(addUserTheme("Gone", 0x203040FF)));
  settle();
  click(shown("Delete"));
  ASSERT_TRUE(sampleStore.dialog());
  // For a user theme, "Delete" asks first, and the title quotes the theme's name.
  EXPECT_EQ(sampleStore.dialog()->title, "Delete theme \"Gone\"?");
}

TEST_F(SettingsDialogTest, AddClearsTheErrorAndAsksForAFile) {
  show();
  sampleStore.settingsThemeErrorText.set("This file is not a valid Kep theme.");
  settle();
  EXPECT_TRUE(hasText("This file is not a valid Kep theme."));
  click(shown("Add..."));
  // Pressing "Add..." clears the error line before it asks for a file.
  EXPECT_FALSE(sampleStore.settingsThemeErrorText());
  EXPECT_TRUE(sampleStore.isThemeFilePickerPresented());
  EXPECT_FALSE(hasText("This file is not a valid Kep theme."));
}

}  // namespace
}  // namespace kep::test

namespace kep::test {
namespace {

class SequencerLayersInWindowTest : public WindowTest {
protected:
  SequencerLayersInWindowTest() : WindowTest({1280, 900}) {}
};

TEST_F(SequencerLayersInWindowTest, SettingsAndSceneEditorOpenOverTheSamplerWindow) {
  show();
  // In the whole window, the dialogs are hidden until the store asks for them.
  EXPECT_FALSE(hasText("Settings are applied to all instances of Kep Sample"));
  sequencer.drumsSettingsDialogPresented.set(true);
  settle();
  EXPECT_TRUE(hasText("Settings are applied to all instances of Kep Sample"));
  sequencer.drumsSettingsDialogPresented.set(false);
  // Scene index 3 is titled "Scene 4", and closing the editor removes its text.
  sequencer.openSceneEditor(3);
  settle();
  EXPECT_TRUE(hasText("Set this scene patterns to:"));
  EXPECT_TRUE(hasText("Scene 4"));
  sequencer.closeSceneEditor();
  settle();
  EXPECT_FALSE(hasText("Set this scene patterns to:"));
}

}  // namespace
}  // namespace kep::test
