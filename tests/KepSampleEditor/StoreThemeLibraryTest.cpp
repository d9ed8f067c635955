// The sampler store over the real theme library: theme.json shared by two stores, presets naming
// library themes, importing and deleting a user theme.

#include "KepSampleEditor/Theme/KepStoreTheme.h"
#include "KepSampleEditor/Theme/KepStoreThemeLibrary.h"
#include "platform/BundleResources.h"
#include "platform/ManualRunLoop.h"
#include "platform/UserDefaults.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/SampleStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace kep {
namespace {

namespace fs = std::filesystem;

// Tests a SampleStore attached to a shared KepStoreThemeLibrary that reads library themes from a
// temporary bundle folder and writes theme.json and imported user themes under a temporary
// XDG_DATA_HOME. Before each test the fixture points the environment and the bundle resources at a
// fresh mkdtemp folder, clears the library caches and writes two library themes. TearDown undoes
// the same steps and removes the folder. The first test shows one store's theme choice reaching a
// second store through theme.json, until a loaded preset takes over. The second imports a picked
// file as a user theme, deletes it through the confirm dialog, and checks the error text for JSON
// that is no object. writeText creates missing parent folders and truncates, so it can overwrite
// the picked file for a second import.
void writeText(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

class StoreThemeLibrary : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kep-store-themes-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of the buffer in place, so pattern then names the created
    // folder; a null return means no folder exists and the test stops here.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
    // Any previous value is remembered so TearDown can restore it; if the variable was unset,
    // oldDataHome_ stays empty and TearDown unsets it again.
    if (const char* old = std::getenv("XDG_DATA_HOME")) oldDataHome_ = old;
    setenv("XDG_DATA_HOME", (base_ / "data").c_str(), 1);
    platform::setBundleResourcesFolderForTesting(base_ / "Resources");
    // Cleared here and again in TearDown, so library state from another test or folder does not
    // carry over.
    KepKnobTheme::resetLibraryCachesForTesting();
    // The first library theme is the built-in default's own exported text; 02.Studio sets only bg
    // and color1.
    writeText(base_ / "Resources" / "01.Default.json", KepKnobTheme::exportJSON(KepKnobTheme::builtInDefault()));
    writeText(base_ / "Resources" / "02.Studio.json", "{\"theme\": {\"bg\": \"#222222\", \"color1\": \"#102030\"}}");
  }
  void TearDown() override {
    KepKnobTheme::resetLibraryCachesForTesting();
    platform::setBundleResourcesFolderForTesting({});
    if (oldDataHome_) setenv("XDG_DATA_HOME", oldDataHome_->c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }

  static const KepKnobTheme& active(const SampleStore& store) {
    return KepStoreTheme::knobTheme(store.activeTheme().theme);
  }

  fs::path base_;
  std::optional<std::string> oldDataHome_;
  platform::ManualRunLoop loop_;
  // An empty path is passed to the user defaults, so settings are not tied to a file in the
  // temporary folder.
  platform::UserDefaults defaults_{fs::path()};
};

TEST_F(StoreThemeLibrary, ThemeFileIsSharedAndPresetsNameLibraryThemes) {
  auto library = std::make_shared<KepStoreThemeLibrary>();
  SampleStore first(loop_, &defaults_);
  SampleStore second(loop_, &defaults_);
  first.attachThemeLibrary(library);
  second.attachThemeLibrary(library);
  EXPECT_EQ(active(first).id, "01.Default");

  // Choosing a theme sets the preset's themeId and writes theme.json under XDG_DATA_HOME/Kep
  // Music/Kep Sample/PresetStorage.
  first.useTheme(library->libraryTheme("02.Studio"));
  EXPECT_EQ(first.preset().themeId, "02.Studio");
  EXPECT_TRUE(fs::exists(base_ / "data" / "Kep Music" / "Kep Sample" / "PresetStorage" / "theme.json"));

  second.reloadThemeIfFileChanged();
  // The look is compared rather than the id, so this checks the colours that reached the second
  // store.
  EXPECT_TRUE(active(second).hasSameLook(*KepKnobTheme::libraryTheme("02.Studio")));
  EXPECT_EQ(second.preset().themeId, "02.Studio");

  // A loaded preset brings its own theme and stops following the file.
  SamplePreset preset = makeDefaultSamplePreset();
  preset.themeId = "01.Default";
  ASSERT_TRUE(second.loadDocument(encodeSamplePreset(preset), false, false).isSuccess());
  EXPECT_EQ(active(second).id, "01.Default");
  EXPECT_FALSE(second.knobThemeFollowsFile());
  const auto document = second.encodeDocument();
  // The encoded document keeps the loaded preset's themeId, not the one that the other store wrote
  // to theme.json.
  EXPECT_EQ(parseSamplePreset(std::string(document->begin(), document->end())).themeId, "01.Default");
}

TEST_F(StoreThemeLibrary, ImportedThemeBecomesAUserThemeThatCanBeDeleted) {
  auto library = std::make_shared<KepStoreThemeLibrary>();
  SampleStore store(loop_, &defaults_);
  store.attachThemeLibrary(library);
  const fs::path file = base_ / "picked" / "Ocean.json";
  // The picked file's name member gives the imported theme its id "Ocean" and its stored file name
  // under Themes.
  writeText(file, "{\"theme\": {\"name\": \"Ocean\", \"bg\": \"#003355\"}}");

  store.importThemeFile(FilePickerResult::success({file}));
  EXPECT_FALSE(store.settingsThemeErrorText());
  EXPECT_TRUE(active(store).isUserTheme);
  EXPECT_EQ(active(store).id, "Ocean");
  EXPECT_EQ(store.preset().themeId, "Ocean");
  const fs::path stored = base_ / "data" / "Kep Music" / "Kep Sample" / "Themes" / "Ocean.json";
  EXPECT_TRUE(fs::exists(stored));

  store.confirmDeleteActiveTheme();
  ASSERT_TRUE(store.dialog());
  EXPECT_EQ(store.dialog()->title, "Delete theme \"Ocean\"?");
  // Deletion only happens once the dialog's confirm callback runs, after which the store falls
  // back to 01.Default.
  store.dialog()->onConfirm("");
  EXPECT_FALSE(fs::exists(stored));
  EXPECT_EQ(active(store).id, "01.Default");
  EXPECT_EQ(store.preset().themeId, "01.Default");

  // The same picked path is rewritten with a JSON array, so the import fails with the
  // not-an-object message.
  writeText(file, "[1, 2]");
  store.importThemeFile(FilePickerResult::success({file}));
  EXPECT_EQ(store.settingsThemeErrorText(), "Expected a JSON object (or { \"theme\": { ... } }).");
}

} // namespace
} // namespace kep
