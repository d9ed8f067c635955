/*
 * Exercises the preset library on disk: where its folders sit below the storage root, how preset
 * names are trimmed, escaped into file names and matched without regard to case, and how one level
 * of user folders is created, listed, counted and deleted. It also checks that factory presets are
 * read only from inside their own folder and that walks ignore links. Each test works in the paths
 * of the fixture's LibraryTestEnvironment, whose root, presets, resources and base folders the
 * assertions compare against. Results are checked through the public functions and through the
 * files they leave behind. Tests that change permissions restore them before reading back.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "Shared/Library/PresetStorage.h"
#include "tests/Shared/LibraryTestSupport.h"
#include "tests/support/WaitFor.h"

namespace kep {
namespace {

namespace fs = std::filesystem;
using testing::LibraryTestEnvironment;
using testing::readText;
using testing::writeText;

// Bytes of the text as written, with no terminator.
std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

class PresetStorageTest : public ::testing::Test {
protected:
    LibraryTestEnvironment env;

    // Writes into the home presets folder when folder is nullopt, otherwise into the named user
    // folder, and returns whether the write succeeded.
    bool save(const std::string& name, const PresetFolderName& folder, const std::string& content) {
        return writePresetFile(name, folder, bytesOf(content));
    }
    // Names of one folder's direct entries, sorted by byte value so comparisons do not depend on
    // directory order; upper case sorts first, so Größe.json precedes bass.json. The
    // directory_iterator constructor throws if the folder cannot be opened.
    std::vector<std::string> filesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Path functions compute locations without creating them, so the clipboard folder does not exist
// afterwards. presetsFolderURL(false) gives nullopt while the presets folder is missing, and
// presetsFolderURL(true) creates it.
TEST_F(PresetStorageTest, LocationsHangBelowTheStorageRoot) {
    EXPECT_EQ(presetStorageFolderURL(), env.root() / "PresetStorage");
    EXPECT_EQ(slotClipboardFileURL(), env.root() / "SlotClipboard" / "slot.json");
    EXPECT_EQ(presetsFolderURL(false), std::nullopt);
    EXPECT_EQ(presetsFolderURL(true), env.presets());
    EXPECT_TRUE(fs::is_directory(env.presets()));
    EXPECT_FALSE(fs::exists(env.root() / "SlotClipboard"));
}

// With HOME unset there is no presets folder to resolve, so every lookup, listing, count and write
// reports nothing or fails.
TEST_F(PresetStorageTest, WithoutAHomeThereIsNoLibrary) {
    ::unsetenv("HOME");
    EXPECT_EQ(presetsFolderURL(true), std::nullopt);
    EXPECT_TRUE(userFolderNames().empty());
    EXPECT_EQ(libraryPresetCount(), 0);
    EXPECT_FALSE(save("Kick", std::nullopt, "{}"));
    EXPECT_FALSE(createUserFolder("Drums"));
    EXPECT_EQ(findPresetFile("Kick", std::nullopt), std::nullopt);
}

// In file names '%' becomes %25 and '?' becomes %3F, while letters outside ASCII stay as they are.
// Listings decode the names back and sort them without regard to case, so bass precedes Größe.
TEST_F(PresetStorageTest, SavesUnderEscapedNamesAndListsDecodedNames) {
    ASSERT_TRUE(save("Kick- 50% - Loop?", std::nullopt, "{\"a\":1}"));
    ASSERT_TRUE(save("Größe", std::nullopt, "{}"));
    ASSERT_TRUE(save("bass", std::nullopt, "{}"));
    EXPECT_EQ(filesIn(env.presets()),
              (std::vector<std::string>{"Größe.json", "Kick- 50%25 - Loop%3F.json", "bass.json"}));
    EXPECT_EQ(presetNamesInFolder(std::nullopt), (std::vector<std::string>{"bass", "Größe", "Kick- 50% - Loop?"}));
    const auto entries = userFolderPresetEntries(std::nullopt);
    ASSERT_EQ(entries.size(), 3u);
    // The escaped preset's entry has a size of 7 bytes, the length of {"a":1}, and is not a
    // folder.
    EXPECT_EQ(entries[2], (PresetDialogFileEntry{"Kick- 50% - Loop?", 7, false}));
    // Lookups trim surrounding whitespace and ignore case; GRÖSSE matching Größe shows that the
    // comparison also folds ß to ss.
    EXPECT_EQ(findPresetFile("  kick- 50% - LOOP?\n", std::nullopt), env.presets() / "Kick- 50%25 - Loop%3F.json");
    EXPECT_EQ(existingPresetName("GRÖSSE", std::nullopt), "Größe");
    // An empty name never matches.
    EXPECT_EQ(existingPresetName("", std::nullopt), std::nullopt);
}

TEST_F(PresetStorageTest, NamesAreTrimmedAsLookupsTrimThem) {
    // A blank name would leave a file no lookup can reach.
    ASSERT_TRUE(presetsFolderURL(true));
    EXPECT_FALSE(save(" ", std::nullopt, "{}"));
    EXPECT_FALSE(save("\t\n", std::nullopt, "{}"));
    EXPECT_TRUE(filesIn(env.presets()).empty());

    // Saved names are trimmed the same way, and the first save into Kits creates that user folder.
    // Listing the home folder shows only presets, not the Kits folder.
    ASSERT_TRUE(save("  Bass \n", std::nullopt, "{}"));
    ASSERT_TRUE(save(" Lead", "Kits", "{}"));
    EXPECT_EQ(filesIn(env.presets()), (std::vector<std::string>{"Bass.json", "Kits"}));
    EXPECT_EQ(filesIn(env.presets() / "Kits"), std::vector<std::string>{"Lead.json"});
    EXPECT_EQ(presetNamesInFolder(std::nullopt), std::vector<std::string>{"Bass"});
    // Saving again under the padded name replaces the same file.
    ASSERT_TRUE(save("Bass ", std::nullopt, "new"));
    EXPECT_EQ(readText(env.presets() / "Bass.json"), "new");
    // Deletion trims and ignores case too, and reaches into a user folder only when that folder is
    // named.
    EXPECT_TRUE(deletePresetFile(" bass", std::nullopt));
    EXPECT_TRUE(deletePresetFile("Lead", "Kits"));
    EXPECT_EQ(filesIn(env.presets()), std::vector<std::string>{"Kits"});
}

// A name that differs only in case replaces the stored file, which takes the new spelling as its
// name.
TEST_F(PresetStorageTest, SavingAnotherSpellingReplacesTheStoredPreset) {
    ASSERT_TRUE(save("KICK", std::nullopt, "old"));
    ASSERT_TRUE(save("kick", std::nullopt, "new"));
    EXPECT_EQ(filesIn(env.presets()), std::vector<std::string>{"kick.json"});
    EXPECT_EQ(readText(env.presets() / "kick.json"), "new");
    EXPECT_EQ(existingPresetName("Kick", std::nullopt), "kick");

    // The same spelling is simply replaced.
    ASSERT_TRUE(save("kick", std::nullopt, "newer"));
    EXPECT_EQ(readText(env.presets() / "kick.json"), "newer");
}

TEST_F(PresetStorageTest, AFailedWriteKeepsTheStoredPreset) {
    ASSERT_TRUE(save("KICK", std::nullopt, "old"));
    // Something that is not a preset file holds the new spelling's name, so the write fails.
    fs::create_directory(env.presets() / "kick.json");
    // The old KICK.json survives the failed write, so a failed write leaves the earlier spelling
    // in place.
    EXPECT_FALSE(save("kick", std::nullopt, "new"));
    EXPECT_EQ(readText(env.presets() / "KICK.json"), "old");

    // A folder that cannot be written to: the write fails and nothing is lost either.
    fs::remove(env.presets() / "kick.json");
    // Read and execute only: entries can be looked up but not created.
    fs::permissions(env.presets(), fs::perms::owner_read | fs::perms::owner_exec);
    // The lambda checks both that the write failed and that the old preset is still found while
    // the permissions hold.
    EXPECT_TRUE(testing::withFilePermissionsEnforced([] {
        return !writePresetFile("kick", std::nullopt, bytesOf("new")) && findPresetFile("kick", std::nullopt);
    }));
    // Write access is restored before the file is read back.
    fs::permissions(env.presets(), fs::perms::owner_all);
    EXPECT_EQ(readText(env.presets() / "KICK.json"), "old");
}

TEST_F(PresetStorageTest, NamesTooLongForAFileNameAreRefused) {
    std::string longName;
    // Each repetition is a family emoji of four emoji joined by three zero-width joiners, 25 bytes
    // in UTF-8, so thirty give 750 bytes, beyond the 255-byte file name limit of common file
    // systems. The same name is refused as a preset, as a folder and as the folder of a save.
    for (int i = 0; i < 30; ++i) longName += "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    EXPECT_FALSE(save(longName, std::nullopt, "{}"));
    EXPECT_FALSE(createUserFolder(longName));
    EXPECT_EQ(userFolderURL(longName, true), std::nullopt);
    EXPECT_FALSE(save("Kit", longName, "{}"));
    // An empty name is refused as well, and none of these calls leaves a file behind.
    EXPECT_FALSE(save("", std::nullopt, "{}"));
    EXPECT_TRUE(filesIn(env.presets()).empty());
}

TEST_F(PresetStorageTest, UserFoldersAreOneLevelAndCaseInsensitive) {
    // Folder names are trimmed, and '/' is escaped to %2F so A/1 stays one level. A name that
    // differs only in case from an existing folder is refused, and so is a blank one.
    ASSERT_TRUE(createUserFolder("  b  "));
    ASSERT_TRUE(createUserFolder("A/1"));
    ASSERT_TRUE(createUserFolder("c"));
    EXPECT_FALSE(createUserFolder("B"));
    EXPECT_FALSE(createUserFolder("  "));
    EXPECT_EQ(userFolderNames(), (std::vector<std::string>{"A/1", "b", "c"}));
    EXPECT_TRUE(fs::is_directory(env.presets() / "A%2F1"));
    // userFolderExists ignores case but does not trim, while userFolderURL trims: ' b' is not
    // found, but ' B ' resolves to b.
    EXPECT_TRUE(userFolderExists("a/1"));
    EXPECT_FALSE(userFolderExists(" b"));
    EXPECT_EQ(userFolderURL(std::string(" B "), false), env.presets() / "b");
    // A blank or absent folder name means the home presets folder, and an unknown name resolves
    // only when creation is asked for.
    EXPECT_EQ(userFolderURL(std::string("  "), false), env.presets());
    EXPECT_EQ(userFolderURL(std::nullopt, false), env.presets());
    EXPECT_EQ(userFolderURL(std::string("new"), false), std::nullopt);
    EXPECT_EQ(userFolderURL(std::string("new"), true), env.presets() / "new");

    // Sub-folders of a user folder are neither listed nor counted.
    ASSERT_TRUE(save("one", std::string("b"), "{}"));
    // The preset two levels down is written directly, because the API creates only one level.
    writeText(env.presets() / "b" / "deeper" / "two.json", "{}");
    EXPECT_EQ(presetNamesInFolder(std::string("B")), std::vector<std::string>{"one"});
    EXPECT_EQ(libraryPresetCount(), 1);
}

TEST_F(PresetStorageTest, OfFoldersDifferingInCaseTheFirstCreatedWins) {
    // "drums" is created first although "Drums" comes first by name, once the file system's clock
    // has moved on; the older modification date covers file systems without creation dates.
    writeText(env.presets() / "drums" / "a.json", "{}");
    const fs::path probe = env.base() / "clock";
    const auto made = fs::last_write_time(env.presets() / "drums" / "a.json");
    // Waits until a newly written file gets a later time than a.json, so Drums is created after
    // drums whatever the clock's resolution.
    ASSERT_TRUE(test::waitFor([&] {
        writeText(probe, "");
        return fs::last_write_time(probe) > made;
    }));
    writeText(env.presets() / "Drums" / "b.json", "{}");
    writeText(env.presets() / "Drums" / "c.json", "{}");
    // drums is also backdated by two days, so it is the older of the two by modification time as
    // well.
    testing::setModified(env.presets() / "drums", std::chrono::system_clock::now() - std::chrono::hours(48));

    // Only the first-created folder is listed and resolved. Drums' two presets are neither listed
    // nor counted, and a new folder of the same name is refused.
    EXPECT_EQ(userFolderNames(), std::vector<std::string>{"drums"});
    EXPECT_EQ(userFolderURL(std::string("DRUMS"), false), env.presets() / "drums");
    EXPECT_EQ(presetNamesInFolder(std::string("Drums")), std::vector<std::string>{"a"});
    EXPECT_EQ(libraryPresetCount(), 1);
    EXPECT_FALSE(createUserFolder("DRUMS"));
}

TEST_F(PresetStorageTest, CountsHomeAndUserFoldersButNotFactoryPresets) {
    for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(save(name, std::nullopt, "{}"));
    ASSERT_TRUE(save("d", std::string("Kits"), "{}"));
    ASSERT_TRUE(save("e", std::string("Kits"), "{}"));
    // Hidden files and non-.json files are skipped, and the extension check ignores case, so
    // UPPER.JSON counts. Factory presets under resources are not part of the library, which gives
    // 3 + 2 + 1 = 6.
    writeText(env.presets() / ".hidden.json", "{}");
    writeText(env.presets() / "notes.txt", "");
    writeText(env.presets() / "UPPER.JSON", "{}");
    writeText(env.resources() / "Presets" / "Factory One.json", "{}");
    EXPECT_EQ(libraryPresetCount(), 6);
    EXPECT_EQ(presetNamesInFolder(std::nullopt), (std::vector<std::string>{"a", "b", "c", "UPPER"}));
}

TEST_F(PresetStorageTest, WalksNeverFollowLinks) {
    // The link target lies outside the presets folder, so anything reached through a link would
    // come from elsewhere.
    const fs::path elsewhere = env.outside("elsewhere");
    writeText(elsewhere / "x.json", "{}");
    fs::create_directories(env.presets());
    fs::create_directory_symlink(elsewhere, env.presets() / "Linked");
    fs::create_symlink(elsewhere / "x.json", env.presets() / "link.json");
    // Neither the folder link nor the file link is listed or counted.
    EXPECT_TRUE(userFolderNames().empty());
    EXPECT_TRUE(presetNamesInFolder(std::nullopt).empty());
    EXPECT_EQ(libraryPresetCount(), 0);
    // The link's name cannot become a folder, and nothing is written through it.
    EXPECT_EQ(userFolderURL(std::string("Linked"), true), std::nullopt);
    EXPECT_FALSE(save("y", std::string("Linked"), "{}"));
    EXPECT_FALSE(fs::exists(elsewhere / "y.json"));
}

TEST_F(PresetStorageTest, OnlyFoldersWithoutVisibleItemsAreDeleted) {
    // A folder holding a preset is not deleted, and that preset is found only in its own folder,
    // not in the home folder.
    ASSERT_TRUE(save("kick", std::string("Drums"), "{}"));
    EXPECT_FALSE(deleteUserFolder("drums"));
    EXPECT_TRUE(fs::exists(env.presets() / "Drums" / "kick.json"));
    EXPECT_FALSE(deletePresetFile("KICK", std::nullopt));
    ASSERT_TRUE(deletePresetFile("KICK", std::string("drums")));
    // A hidden file alone does not keep a folder: .directory goes with it, and a second delete
    // fails because the folder is gone.
    writeText(env.presets() / "Drums" / ".directory", "x");
    EXPECT_TRUE(deleteUserFolder("DRUMS"));
    EXPECT_FALSE(fs::exists(env.presets() / "Drums"));
    EXPECT_FALSE(deleteUserFolder("Drums"));

    // A hidden sub-folder is someone's data: the folder stays.
    ASSERT_TRUE(createUserFolder("Keys"));
    writeText(env.presets() / "Keys" / ".cache" / "data", "x");
    EXPECT_FALSE(deleteUserFolder("Keys"));
    EXPECT_TRUE(fs::exists(env.presets() / "Keys" / ".cache" / "data"));
}

TEST_F(PresetStorageTest, AFolderThatCannotBeListedIsNeverTakenForEmpty) {
    ASSERT_TRUE(save("kick", std::string("Drums"), "{}"));
    // Write and execute but no read: the folder cannot be listed, so deletion must fail rather
    // than treat the folder as empty.
    fs::permissions(env.presets() / "Drums", fs::perms::owner_write | fs::perms::owner_exec);
    EXPECT_TRUE(testing::withFilePermissionsEnforced([] { return !deleteUserFolder("Drums"); }));
    fs::permissions(env.presets() / "Drums", fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(env.presets() / "Drums" / "kick.json"));
}

TEST_F(PresetStorageTest, FactoryPresetsAreNestedAndReadOnlyInside) {
    const fs::path factory = env.resources() / "Presets";
    // Drums/Sub is an empty sub-folder, readme.txt is not a preset, and Secret.json sits beside
    // the Presets folder, outside it.
    writeText(factory / "Drums" / "Kit 1.json", "kit");
    writeText(factory / "Drums" / "kit 10.json", "kit10");
    fs::create_directories(factory / "Drums" / "Sub");
    writeText(factory / "Init.JSON", "init");
    writeText(factory / "readme.txt", "");
    writeText(env.resources() / "Secret.json", "secret");

    // Entries list folders first, then presets without their extension and sized in bytes;
    // Init.JSON counts despite its upper-case extension.
    EXPECT_EQ(factoryFolderEntries({}),
              (std::vector<PresetDialogFileEntry>{{"Drums", std::nullopt, true}, {"Init", 4, false}}));
    const std::vector<std::string> drums{"Drums"};
    EXPECT_EQ(factoryFolderEntries(drums),
              (std::vector<PresetDialogFileEntry>{{"Sub", std::nullopt, true}, {"Kit 1", 3, false}, {"kit 10", 5, false}}));
    EXPECT_EQ(readFactoryPresetData("Kit 1", drums), bytesOf("kit"));

    // Folder paths with a '..', '.', separator or empty part, at any depth, are refused outright,
    // so Secret.json beside Presets is never read.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{".."}, {"."}, {"a/b"}, {""}, {"Drums", ".."}}) {
        EXPECT_TRUE(factoryFolderEntries(bad).empty());
        EXPECT_EQ(factoryFolderURL(bad), std::nullopt);
        EXPECT_EQ(readFactoryPresetData("Secret", bad), std::nullopt);
    }
    // Preset names that climb out of the folder, name the folder itself, are empty or hold a
    // control character give nothing.
    for (const char* name : {"../Secret", "..", ".", "", "Dr\nums"}) {
        EXPECT_EQ(readFactoryPresetData(name, drums), std::nullopt) << name;
    }
    EXPECT_EQ(readFactoryPresetData("Missing", drums), std::nullopt);

    // Without a resources folder there is no factory root and there are no entries.
    platform::setBundleResourcesFolderForTesting({});
    EXPECT_EQ(factoryPresetsRootURL(), std::nullopt);
    EXPECT_TRUE(factoryFolderEntries({}).empty());
}

} // namespace
} // namespace kep
