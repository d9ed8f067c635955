// The preset dialog drawn headless over a store on a private preset library and bundle: its two
// modes, the folder column, the file list, and what clicks and typing ask of the store.

#include "DialogsTestSupport.h"

#include "KepSampleEditor/Dialogs/KepDialogHeaderButton.h"
#include "KepSampleEditor/Dialogs/KepPresetDialog.h"
#include "KepSampleEditor/Dialogs/KepPresetDialogFileList.h"
#include "KepSampleEditor/Dialogs/KepPresetDialogFolderColumn.h"
#include "KepSampleEditor/Dialogs/KepPresetDialogHost.h"
#include "KepSampleEditor/Dialogs/KepPresetNameField.h"
#include "KepSampleEditor/Dialogs/KepSmallButton.h"
#include "KepSampleEditor/Dialogs/LoadDialogColumnHeader.h"
#include "Shared/Library/LibraryNames.h"
#include "Shared/Library/PresetStorage.h"
#include "Shared/SamplePresetJson.h"
#include "tests/Shared/LibraryTestSupport.h"
#include "ui/Keys.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

namespace kep {
namespace {

using test::DialogsTest;

// Builds the JSON text of a default preset carrying the given name, as written to a preset file.
std::string presetText(const std::string& name) {
  SamplePreset p = makeDefaultSamplePreset();
  p.presetName = name;
  return encodeSamplePreset(p);
}

// Runs on a private preset library set up by env. Presets and folders are written to disk before
// open, so the dialog lists real files through the store.
class PresetDialogTest : public DialogsTest {
protected:
  testing::LibraryTestEnvironment env;

  // A folder is created before writing into it; with no folder, the preset goes to the home
  // folder. The ASSERT returns only from this helper, so the test carries on after a failed write.
  void savePreset(const std::string& name, const PresetFolderName& folder = std::nullopt) {
    if (folder) createUserFolder(*folder);
    const std::string text = presetText(name);
    ASSERT_TRUE(writePresetFile(name, folder, std::vector<uint8_t>(text.begin(), text.end())));
  }
  // The content's name is always "factory"; the listing shows file and folder names, such as
  // "Kits" and "Top".
  void saveFactory(const std::filesystem::path& relative) {
    testing::writeText(env.resources() / "Presets" / relative, presetText("factory"));
  }
  KepPresetDialogHost* open(PresetDialogMode mode = PresetDialogMode::load) {
    store_.openPresetDialog(mode);
    // What the top bar's Save does besides opening: the current name, and its stored preset selected.
    if (mode == PresetDialogMode::save) store_.setPresetDialogSaveName(store_.preset().presetName);
    return show(std::make_unique<KepPresetDialogHost>(store_));
  }
  KepPresetDialogHost* host() { return static_cast<KepPresetDialogHost*>(window_.root().contentView()); }
  KepPresetDialog* dialog() { return host()->dialog(); }
  KepPresetDialogFolderColumn* folders() { return dialog()->folderColumn(); }
  KepPresetDialogFileList* files() { return dialog()->fileList(); }
};

TEST_F(PresetDialogTest, LoadModeListsFoldersAndPresets) {
  savePreset("beta");
  savePreset("Alpha");
  savePreset("Kick", "Kits");
  createUserFolder("Empty");
  open();
  EXPECT_EQ(dialog()->saveButton(), nullptr);
  EXPECT_EQ(dialog()->nameField(), nullptr);
  // Home and Factory come first, then the user folders. Only Empty has a delete mark: Kits holds a
  // preset and Home never has one.
  EXPECT_EQ(names(folders()->rows()), (std::vector<std::string>{"Home", "Factory", "Empty", "Kits"}));
  EXPECT_TRUE(folders()->row("__preset_home__")->isSelected());
  EXPECT_EQ(child(folders()->row("__preset_home__"), "delete"), nullptr);
  EXPECT_EQ(child(folders()->row("Kits"), "delete"), nullptr);
  EXPECT_NE(child(folders()->row("Empty"), "delete"), nullptr);

  EXPECT_EQ(names(files()->rows()), (std::vector<std::string>{"Alpha", "beta"}));
  EXPECT_EQ(files()->upRow(), nullptr);
  EXPECT_NE(child(files()->row("Alpha"), "delete"), nullptr);
  // The size text comes from the same formatter applied to the file's size on disk.
  EXPECT_EQ(files()->row("Alpha")->sizeText(), fileSizeText(std::filesystem::file_size(env.presets() / "Alpha.json")));
  save("preset-dialog-load");

  click(folders()->row("Kits"));
  EXPECT_EQ(store_.presetDialogFolderID(), "Kits");
  EXPECT_EQ(names(files()->rows()), std::vector<std::string>{"Kick"});

  click(folders()->row("Empty"));
  // An empty folder shows a placeholder row that takes no clicks, and stepping the selection then
  // finds nothing.
  EXPECT_EQ(names(files()->rows()), std::vector<std::string>{"No presets"});
  EXPECT_FALSE(reaches(files()->row("No presets")));
  EXPECT_FALSE(store_.stepPresetDialogSelection(1));

  click(child(folders()->row("Empty"), "delete"));
  ASSERT_TRUE(store_.dialog());
  EXPECT_EQ(store_.dialog()->title, "Delete folder");
  // The store's dialog is cleared so the next check sees only the new-folder dialog.
  store_.dialog.set(std::nullopt);

  click(child(folders()->header(), "NEW"));
  ASSERT_TRUE(store_.dialog());
  EXPECT_EQ(store_.dialog()->title, "New folder");
}

TEST_F(PresetDialogTest, ClicksLoadAndAQuickSecondClickCloses) {
  savePreset("Alpha");
  savePreset("beta");
  open();
  click(files()->row("beta"));
  EXPECT_EQ(store_.currentPresetName(), "beta");
  EXPECT_TRUE(files()->row("beta")->isSelected());
  loop_.advance(0.4);
  click(files()->row("beta"));
  // Here the interval is 0.4 seconds, too slow to count as a second click, so the preset loads
  // again and the dialog stays open; 0.3 seconds then closes it.
  EXPECT_TRUE(store_.isPresetDialogPresented());
  loop_.advance(0.3);
  click(files()->row("beta"));
  EXPECT_FALSE(store_.isPresetDialogPresented());
}

TEST_F(PresetDialogTest, SelectionIgnoresLetterCaseAndDeleteAsks) {
  savePreset("Alpha");
  open();
  store_.presetDialogSelectedFile.set("ALPHA");
  // Selection matches names regardless of case, so "ALPHA" selects the Alpha row.
  EXPECT_TRUE(files()->row("Alpha")->isSelected());
  EXPECT_EQ(files()->selectedRow(), files()->row("Alpha"));
  click(child(files()->row("Alpha"), "delete"));
  ASSERT_TRUE(store_.dialog());
  EXPECT_EQ(store_.dialog()->title, "Delete preset");
  // The preset name is still empty because nothing was loaded.
  EXPECT_EQ(store_.currentPresetName(), "");  // the mark does not load its row
}

TEST_F(PresetDialogTest, FactoryFolderHasSubFoldersAndTheUpRow) {
  saveFactory("Kits/One.json");
  saveFactory("Top.json");
  open();
  click(folders()->row("__preset_factory__"));
  EXPECT_EQ(names(files()->rows()), (std::vector<std::string>{"Kits", "Top"}));
  EXPECT_EQ(child(files()->row("Top"), "delete"), nullptr);
  EXPECT_EQ(files()->row("Kits")->sizeText(), "");
  ASSERT_NE(files()->upRow(), nullptr);
  // At the factory top level the up row is faded to 0.35 alpha and takes no clicks; inside Kits it
  // rises to 0.9.
  EXPECT_DOUBLE_EQ(files()->upRow()->textColor().alpha, 0.35);
  EXPECT_FALSE(reaches(files()->upRow()));
  EXPECT_EQ(files()->header()->pathButton(), nullptr);

  click(files()->row("Kits"));
  EXPECT_EQ(store_.presetDialogPathComponents(), std::vector<std::string>{"Kits"});
  EXPECT_EQ(files()->header()->pathText(), "Kits");
  EXPECT_DOUBLE_EQ(files()->upRow()->textColor().alpha, 0.9);
  click(files()->row("One"));
  // Loading a factory preset records the sub-folder path it came from.
  EXPECT_EQ(store_.currentPresetFactoryPath(), std::vector<std::string>{"Kits"});

  click(files()->upRow());
  EXPECT_TRUE(store_.presetDialogPathComponents().empty());
  click(files()->row("Kits"));
  click(files()->header()->pathButton());
  EXPECT_TRUE(store_.presetDialogPathComponents().empty());
}

TEST_F(PresetDialogTest, SaveModeHasTheNameFieldDefaultAndSave) {
  savePreset("default");
  SamplePreset named = store_.preset();
  named.presetName = "My Kit";
  store_.preset.set(named);
  open(PresetDialogMode::save);
  ASSERT_NE(dialog()->nameField(), nullptr);
  ASSERT_NE(dialog()->saveButton(), nullptr);
  // Save mode lists only the home folder.
  EXPECT_EQ(names(folders()->rows()), std::vector<std::string>{"Home"});
  ui::TextField* field = dialog()->nameField()->textField();
  EXPECT_EQ(field->text(), "My Kit");
  loop_.runPending();
  // The field takes focus only after the run loop has run its pending work.
  EXPECT_TRUE(field->isFocused());
  EXPECT_TRUE(dialog()->isSaveEnabled());
  save("preset-dialog-save");

  store_.setPresetDialogSaveName(" ");
  render();
  // A name of only spaces disables Save, which is drawn at 0.55 and takes no clicks. The clear
  // button shows while the name has text.
  EXPECT_DOUBLE_EQ(dialog()->saveButton()->opacity(), 0.55);
  EXPECT_FALSE(reaches(dialog()->saveButton()));
  ASSERT_NE(dialog()->nameField()->clearButton(), nullptr);

  click(dialog()->nameField()->clearButton());
  EXPECT_EQ(store_.presetDialogSaveName(), "");
  EXPECT_EQ(dialog()->nameField()->clearButton(), nullptr);
  EXPECT_TRUE(field->isFocused());

  window_.type("Snare");
  EXPECT_EQ(store_.presetDialogSaveName(), "Snare");
  EXPECT_TRUE(dialog()->isSaveEnabled());

  click(dialog()->defaultButton());
  EXPECT_EQ(store_.presetDialogSaveName(), "Default");
  EXPECT_EQ(field->text(), "Default");
  // Default fills in "Default" and selects the stored "default" preset, matching regardless of
  // case.
  EXPECT_EQ(store_.presetDialogSelectedFile(), "default");
  EXPECT_TRUE(files()->row("default")->isSelected());

  // A click on a preset takes its name and loads nothing.
  savePreset("Other");
  // The folder is selected again so the newly written preset is listed.
  store_.selectPresetDialogFolder("__preset_home__");
  click(files()->row("Other"));
  EXPECT_EQ(store_.presetDialogSaveName(), "Other");
  EXPECT_EQ(store_.currentPresetName(), "");

  click(dialog()->saveButton());
  ASSERT_TRUE(store_.dialog());
  // Saving over an existing name asks before overwriting.
  EXPECT_EQ(store_.dialog()->message, "overwrite ?");
}

TEST_F(PresetDialogTest, ReturnSubmitsAlsoABlankName) {
  open(PresetDialogMode::save);
  loop_.runPending();
  store_.setPresetDialogSaveName("   ");
  window_.pressKey(ui::Keys::Return);
  ASSERT_TRUE(store_.dialog());
  // Return submits even a blank name, and the resulting error dialog leaves the preset dialog
  // open.
  EXPECT_EQ(store_.dialog()->message, "Preset name cannot be empty.");
  EXPECT_TRUE(store_.isPresetDialogPresented());
}

TEST_F(PresetDialogTest, SwitchingToLoadModeDropsTheFieldAndItsFocus) {
  open(PresetDialogMode::save);
  loop_.runPending();
  store_.presetDialogMode.set(PresetDialogMode::load);
  // The mode change is applied only when the run loop runs, and focus leaves with the field.
  loop_.runPending();
  EXPECT_EQ(dialog()->nameField(), nullptr);
  EXPECT_EQ(window_.root().focusedView(), nullptr);
}

TEST_F(PresetDialogTest, BackdropCloses) {
  open();
  window_.click({4, 4});
  EXPECT_FALSE(store_.isPresetDialogPresented());
}

TEST_F(PresetDialogTest, ArrowStepsRevealTheSelection) {
  for (int i = 0; i < 30; ++i) savePreset("P" + std::to_string(100 + i));
  open();
  EXPECT_TRUE(store_.stepPresetDialogSelection(-1));
  render();
  // Thirty presets, P100 to P129. In load mode, stepping back by one from no selection loads the
  // last preset, and the list scrolls to show its row.
  EXPECT_EQ(store_.currentPresetName(), "P129");
  const ui::Rect visible = files()->list()->frameIn(nullptr);
  const ui::Rect row = files()->row("P129")->frameIn(nullptr);
  EXPECT_GE(row.y, visible.y - 1e-6);
  EXPECT_LE(row.maxY(), visible.maxY() + 1e-6);
}

}  // namespace
}  // namespace kep
