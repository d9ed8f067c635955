// The drawn editor's preset library: names on disk, listings, the browser's operations and loading.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <latch>
#include <thread>

#include <nlohmann/json.hpp>

#include "FilesTestSupport.h"
#include "Shared/Library/LibraryNames.h"
#include "Shared/Library/PresetStorage.h"
#include "vst3/winui/Document/EditorModel.h"
#include "vst3/winui/Document/EditorPresetJson.h"
#include "vst3/winui/Document/WavFiles.h"
#include "vst3/winui/Files/LibraryNames.h"
#include "vst3/winui/Files/PresetLibrary.h"
#include "vst3/winui/Files/PresetLibraryFiles.h"

namespace kep::vst3::winui {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Escaping percent-encodes each character that cannot stand in a file name as two uppercase hex
// digits: separators, colon, quote, wildcards, angle brackets, pipe, backslash, backtick, control
// bytes and DEL. A leading dot is encoded too, so a stored name never starts with a dot. A
// trailing dot, non-ASCII UTF-8 and the listed punctuation stay as they are.
TEST(LibraryNames, EscapingAndUnescaping) {
    // '%' is itself encoded ("50%" becomes "50%25"), which is what lets every stored name decode
    // back to exactly one name.
    const std::pair<std::string, std::string> escaped[] = {
        {"a/b:c", "a%2Fb%3Ac"},
        {".x", "%2Ex"},
        {"a.b.", "a.b."},
        {"50%", "50%25"},
        {"Grüße", "Grüße"},
        {"kick \"01\"*?<>|\\`", "kick %2201%22%2A%3F%3C%3E%7C%5C%60"},
        {"tab\there\x7f", "tab%09here%7F"},
        {" -_()[]{}.,;!'&+=@#$^~", " -_()[]{}.,;!'&+=@#$^~"},
        {"", ""},
    };
    // Each pair is checked in both directions, so escape and unescape stay exact inverses over
    // this table.
    for (const auto& [name, stored] : escaped) {
        EXPECT_EQ(escapeFileName(name), stored) << name;
        EXPECT_EQ(unescapeFileName(stored), name) << stored;
        // The sampler side stores the same name under the same file name.
        EXPECT_EQ(encodePresetFileName(name), stored) << name;
    }
    // Decoding is lenient. A bad or cut-off sequence ("%zz", "%4", a lone "%") stays literal, and
    // hex digits may be lower case ("%4a" gives "J"). The result is not checked against the escape
    // rules, so "%2e%2E" decodes to "..", a name that escaping would never produce.
    const std::pair<std::string, std::string> unescaped[] = {
        {"%zz%4", "%zz%4"}, {"%41%4a", "AJ"}, {"%", "%"}, {"%4", "%4"}, {"100%", "100%"}, {"%2e%2E", ".."},
    };
    for (const auto& [stored, name] : unescaped) EXPECT_EQ(unescapeFileName(stored), name) << stored;
}

// Below 1024 the size is whole bytes. Below 1 MiB it is KB rounded to the nearest: 1536 is 1.5 and
// shows as "2 KB", and 1048575 rounds up to "1024 KB" without switching units. From 1048576 on it
// is MB with one decimal: 5 << 20 = 5242880 gives "5.0 MB".
TEST(LibraryNames, SizesOrderAndCuts) {
    const std::pair<uint64_t, std::string> sizes[] = {{0, "0 B"},          {1023, "1023 B"},      {1024, "1 KB"},
                                                      {1536, "2 KB"},      {1048575, "1024 KB"}, {1048576, "1.0 MB"},
                                                      {5 << 20, "5.0 MB"}};
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(formatFileSize(bytes), text) << bytes;

    // Only ASCII letters fold. A shorter common prefix sorts first ("Ab" before "abc"), and names
    // that differ only in case are equal, so neither is less.
    EXPECT_TRUE(lessIgnoringAsciiCase("a", "B"));
    EXPECT_TRUE(lessIgnoringAsciiCase("Ab", "abc"));
    EXPECT_FALSE(lessIgnoringAsciiCase("ABC", "abc"));
    // Only the file names are compared: "alpha" sorts before "Beta" although its folder "/z" would
    // sort after "/a".
    EXPECT_TRUE(CompareFileNames("/z/alpha.json", "/a/Beta.json"));
    EXPECT_TRUE(equalsIgnoringAsciiCase("Bass", "bASS"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("Bass", "Bass "));

    // The cut never splits a UTF-8 character. 29 bytes plus the 2-byte "é" make 31 > 30, so the
    // whole "é" goes and 29 bytes remain. Text already within the limit is returned unchanged.
    EXPECT_EQ(cutToBytes(std::string(29, 'a') + "é", 30), std::string(29, 'a'));
    EXPECT_EQ(cutToBytes("short", 30), "short");
}

// The fixture wires one EditorModel to the fake engine's hook table and one PresetLibrary to fake
// browser, name-field and dialog objects. The library's host callbacks only record what they were
// told, so tests can check how often and with what they were called.
struct LibraryFixture : ::testing::Test {
    test::ScopedStorageHome home;
    test::FilesEngine engine;
    // table must be declared before model, since model keeps its address; reordering these members
    // would hand model a pointer to an unbuilt table.
    KepVst3EngineHooks table = engine.hooks();
    EditorModel model{&table};
    test::FakeDialogs dialogs;
    test::FakePresetBrowser browser;
    test::FakeNameField nameField;
    // visibilityChanges counts calls to the host's second callback. unreadSlotsOfLoads keeps one
    // list per call to the fourth, which is made once for each loaded sampler half.
    int visibilityChanges = 0;
    std::vector<std::vector<int>> unreadSlotsOfLoads;
    // Declared after every object it points at and every counter its lambdas touch, so all of them
    // exist when the library is built.
    PresetLibrary library{model, &browser, &nameField, &dialogs,
                          PresetLibraryHost{{}, [this] { ++visibilityChanges; }, {},
                                            [this](const std::vector<int>& unread) {
                                                unreadSlotsOfLoads.push_back(unread);
                                            }}};
    // Milliseconds returned by model.nowMs. Tests advance it by hand to step over or stay inside
    // the 350 ms window for repeated activations.
    double clock = 20'000;

    // The fake clock is set before the document and undo history are reset, so each test starts
    // from the same document with time under test control.
    void SetUp() override {
        model.nowMs = [this] { return clock; };
        model.ResetDocument();
        model.ResetUndoHistory();
    }
    fs::path homeFolder() const { return userPresetsFolder(); }
    // Writes a default document in the editor's JSON with only the preset name set. The file name,
    // which is what the library lists, and the stored preset name can therefore differ; the name
    // defaults to "X".
    void writePreset(const fs::path& file, const std::string& presetName = "X") {
        EditorDocument document;
        document.preset_name = presetName;
        test::writeTextFile(file, writeJsonIndented(writeEditorDocumentJson(document)));
    }
};

// A loaded sampler half tells which entries of its slot list were no slots, now empty slots.
TEST_F(LibraryFixture, ALoadedSamplerHalfNamesTheSlotEntriesThatWereNoSlots) {
    // Slot 0 gets a recognisable value so the test can tell that the rest of the document still
    // loads.
    EditorDocument holes;
    holes.slots[0].filter_lpf = 30;
    nlohmann::json document = writeEditorDocumentJson(holes);
    // In the JSON, slot 1 becomes null and slot 4 becomes a number, so neither entry is a slot
    // object.
    document["slots"][1] = nullptr;
    document["slots"][4] = 7;
    test::writeTextFile(homeFolder() / "Holes.json", document.dump());
    writePreset(homeFolder() / "Whole.json");
    ASSERT_TRUE(library.LoadPresetFile(homeFolder() / "Holes.json"));
    EXPECT_EQ(model.document.slots[0].filter_lpf, 30);
    // A non-slot entry loads as the default slot for its own index, not as a copy of another slot.
    EXPECT_EQ(model.document.slots[1], EditorSlot::atIndex(1));
    ASSERT_TRUE(library.LoadPresetFile(homeFolder() / "Whole.json"));
    // Each load reports on its own: {1, 4} for the file with holes, then an empty list for the
    // whole file. The lists are not merged across loads.
    EXPECT_EQ(unreadSlotsOfLoads, (std::vector<std::vector<int>>{{1, 4}, {}}));
}

TEST_F(LibraryFixture, ListingOrderAndWhatIsLeftOut) {
    // These names mix a name differing only in case, an upper-case extension, a hidden file, a
    // non-JSON file and an escaped name.
    for (const char* name : {"b.json", "A.json", "a.JSON", ".hidden.json", "notes.txt", "%2Fslash.json"})
        test::writeTextFile(homeFolder() / name, "{}");
    fs::create_directories(homeFolder() / "Zed");
    fs::create_directories(homeFolder() / ".trash");
    const auto entries = listLibraryFolder(homeFolder());
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    // Folders come first, then files sorted ignoring case by their unescaped names without
    // ".json". "/slash" sorts before "A" because '/' is below 'A'. The hidden file and folder,
    // notes.txt and a second "A" entry do not appear.
    EXPECT_EQ(names, (std::vector<std::string>{"Zed", "/slash", "A", "b"}));
    EXPECT_TRUE(entries[0].isFolder);
    // size is the file's byte count: "{}" is 2 bytes.
    EXPECT_EQ(entries[2].size, 2u);
    // A missing folder and an empty path both list as empty rather than failing.
    EXPECT_TRUE(listLibraryFolder(homeFolder() / "missing").empty());
    EXPECT_TRUE(listLibraryFolder("").empty());
}

TEST_F(LibraryFixture, BrowserRowsFolderChoiceAndHome) {
    writePreset(homeFolder() / "Kick.json");
    writePreset(homeFolder() / "Drums" / "Snare.json");
    fs::create_directories(homeFolder() / "Drums" / "Deeper");
    writePreset(homeFolder() / "Drums" / "Deeper" / "Hidden away.json");

    // kLoadMode shows in the browser as mode 0; kSaveMode shows as 1.
    library.TogglePresetBrowser(PresetLibrary::kLoadMode);
    EXPECT_TRUE(browser.shown);
    EXPECT_EQ(browser.mode, 0);
    // Home is always row 0 with an empty relative path, followed by top-level folders. The last
    // field is false for Home and true for Drums, which matches Home having no delete control.
    EXPECT_EQ(browser.folderRows[0], (PresetBrowserRow{"Home", "", true, false}));
    EXPECT_EQ(browser.folderRows[1], (PresetBrowserRow{"Drums", "", true, true}));
    // Home lists only its own files; Snare inside Drums does not appear here.
    EXPECT_EQ(browser.fileLabels(), std::vector<std::string>{"Kick"});
    EXPECT_EQ(browser.selectedFolderRow, 0);
    EXPECT_EQ(browser.nameText, "New Preset");

    // The argument is a folder row index, and the choice is kept as the folder's relative name.
    library.SelectPresetFolder(1);
    EXPECT_EQ(library.currentPresetFolder, "Drums");
    EXPECT_EQ(browser.selectedFolderRow, 1);
    EXPECT_EQ(browser.fileLabels(), std::vector<std::string>{"Snare"});  // deeper folders never show

    // Toggling the mode that is already open closes the browser; toggling again reopens it.
    library.TogglePresetBrowser(PresetLibrary::kLoadMode);  // the same mode: closed
    EXPECT_FALSE(browser.shown);
    library.TogglePresetBrowser(PresetLibrary::kLoadMode);
    EXPECT_EQ(browser.selectedFolderRow, 1);  // the folder stays chosen between openings

    // Home offers no delete control; deleting the chosen folder goes back to Home.
    library.DeletePresetFolder(0);
    EXPECT_TRUE(dialogs.requests.empty());
    // Nothing is removed until the confirmation arrives.
    library.DeletePresetFolder(1);
    EXPECT_EQ(dialogs.last().title, "Delete folder");
    EXPECT_EQ(dialogs.last().message, "Delete folder \"Drums\" ?");
    dialogs.confirm();
    // The folder goes with its files and its Deeper subfolder. The chosen folder falls back to
    // Home and the rows are rebuilt, leaving only Home.
    EXPECT_FALSE(fs::exists(homeFolder() / "Drums"));
    EXPECT_EQ(library.currentPresetFolder, "");
    EXPECT_EQ(browser.folderRows.size(), 1u);
}

TEST_F(LibraryFixture, FolderDeletionOnlyForAListedFolder) {
    fs::create_directories(homeFolder() / "Drums");
    const fs::path elsewhere = home.home() / "precious";
    test::writeTextFile(elsewhere / "keep.json", "{}");
    // The link is listed as a folder row just like a real folder.
    fs::create_directory_symlink(elsewhere, homeFolder() / "Linked");
    library.TogglePresetBrowser(PresetLibrary::kLoadMode);
    ASSERT_EQ(browser.folderLabels(), (std::vector<std::string>{"Home", "Drums", "Linked"}));

    // A linked folder goes as a link; what it points at stays.
    library.DeletePresetFolder(2);
    dialogs.confirm();
    // symlink_status checks the link itself; fs::exists on the plain path would follow the link to
    // its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(homeFolder() / "Linked")));
    EXPECT_TRUE(fs::exists(elsewhere / "keep.json"));

    // The row's folder was renamed after the listing: the confirmation removes nothing.
    library.DeletePresetFolder(1);
    fs::rename(homeFolder() / "Drums", homeFolder() / "Percussion");
    fs::create_directories(homeFolder() / "Drums2");
    dialogs.confirm();
    EXPECT_TRUE(fs::exists(homeFolder() / "Percussion"));
    EXPECT_TRUE(fs::exists(homeFolder() / "Drums2"));
}

TEST_F(LibraryFixture, FolderThatCannotBeListedIsKept) {
    const fs::path locked = homeFolder() / "Percussion" / "Locked";
    test::writeTextFile(locked / "x.json", "{}");
    // Removing every permission should make Locked impossible to list.
    fs::permissions(locked, fs::perms::none);
    std::error_code probe;
    // If the folder still lists (for example for a privileged user) or no error is reported, the
    // test's premise fails. Permissions are restored before skipping so the scoped home can still
    // be cleaned up.
    if (fs::directory_iterator(locked, probe) != fs::directory_iterator() || !probe) {
        fs::permissions(locked, fs::perms::owner_all);
        GTEST_SKIP() << "permissions do not stop this user from reading";
    }
    library.TogglePresetBrowser(PresetLibrary::kLoadMode);
    // Row 1 is Percussion; Locked is deeper and so is never a row.
    library.DeletePresetFolder(1);
    ASSERT_EQ(dialogs.last().message, "Delete folder \"Percussion\" ?");
    dialogs.confirm();
    // Permissions are restored before checking, so that fs::exists can look inside.
    fs::permissions(locked, fs::perms::owner_all);
    // Because part of the tree could not be listed, the locked file survives and Percussion stays
    // a row.
    EXPECT_TRUE(fs::exists(locked / "x.json"));
    EXPECT_EQ(browser.folderLabels(), (std::vector<std::string>{"Home", "Percussion"}));
}

TEST_F(LibraryFixture, CreatingFolders) {
    library.TogglePresetBrowser(PresetLibrary::kLoadMode);
    library.CreatePresetFolder();
    EXPECT_EQ(dialogs.last().kind, "prompt");
    EXPECT_EQ(dialogs.last().title, "New folder");
    EXPECT_EQ(dialogs.last().message, "Folder name:");
    EXPECT_EQ(dialogs.last().confirmLabel, "Create");
    EXPECT_TRUE(dialogs.last().requireText);
    // A typed folder name is trimmed at both ends, its leading dot becomes '-', and '/', ':' and
    // '\' become '-'. So "  .Kits/808:Set\A  " becomes "-Kits-808-Set-A", and the new folder
    // becomes the current one.
    dialogs.enter("  .Kits/808:Set\\A  ");
    EXPECT_EQ(library.currentPresetFolder, "-Kits-808-Set-A");
    EXPECT_TRUE(fs::is_directory(homeFolder() / "-Kits-808-Set-A"));

    library.SelectPresetFolder(0);
    library.CreatePresetFolderNamed("-Kits-808-Set-A");  // an existing folder is simply chosen
    EXPECT_EQ(library.currentPresetFolder, "-Kits-808-Set-A");
    // A blank name creates nothing: the rows stay Home plus the one folder.
    library.CreatePresetFolderNamed("   ");
    EXPECT_EQ(browser.folderRows.size(), 2u);

    // A long name is cut by whole characters so that its stored name fits a file name.
    std::string longName;
    // Each "ü?" stores as 5 bytes, 2 for "ü" and 3 for the escaped "%3F", so 100 pairs would be
    // 500 bytes, well over a file name's length.
    for (int i = 0; i < 100; ++i) longName += "ü?";
    library.CreatePresetFolderNamed(longName);
    EXPECT_LE(library.currentPresetFolder.size(), 255u);
    EXPECT_TRUE(fs::is_directory(homeFolder() / library.currentPresetFolder));
    // The cut falls on whole characters, so the stored name still decodes to start with "ü?ü", 5
    // bytes.
    EXPECT_EQ(unescapeFileName(library.currentPresetFolder).substr(0, 5), "ü?ü");
}

TEST_F(LibraryFixture, SavingAsksOnceBeforeOverwriting) {
    writePreset(homeFolder() / "Bass.json", "old");
    model.document.preset_name = "A much longer preset name than thirty bytes";
    // Save mode fills the field with the document name cut to 30 bytes, which here ends exactly
    // after "than", and focuses the field once.
    library.TogglePresetBrowser(PresetLibrary::kSaveMode);
    EXPECT_EQ(nameField.text, "A much longer preset name than");
    EXPECT_EQ(nameField.focused, 1);
    EXPECT_EQ(browser.mode, 1);

    nameField.text = "bass";
    // "bass" matches the existing "Bass.json" when case is ignored. The first save therefore only
    // raises the overwrite question and leaves the browser open.
    library.SavePresetToLibrary();
    EXPECT_TRUE(library.presetOverwriteAsked);
    EXPECT_TRUE(browser.overwrite);
    EXPECT_TRUE(browser.shown);

    nameField.text = "bass ";  // an edit asks again
    // Editing clears the pending question, so the next save asks again instead of writing.
    library.PresetNameEdited();
    EXPECT_FALSE(browser.overwrite);
    library.SavePresetToLibrary();
    EXPECT_TRUE(browser.overwrite);

    // A second save with no edit in between writes the file, closes the browser and clears the
    // question.
    library.SavePresetToLibrary();
    EXPECT_FALSE(browser.shown);
    EXPECT_FALSE(library.presetOverwriteAsked);
    EXPECT_TRUE(fs::exists(homeFolder() / "bass.json"));
    EXPECT_FALSE(fs::exists(homeFolder() / "Bass.json"));  // the other spelling went
    // The document takes the saved name.
    EXPECT_EQ(model.document.preset_name, "bass");
    const auto saved = json::parse(test::readTextFile(homeFolder() / "bass.json"));
    // The file wraps the document under "kep_sample", and no "theme_id" key is written inside it.
    EXPECT_TRUE(saved.contains("kep_sample"));
    EXPECT_FALSE(saved["kep_sample"].contains("theme_id"));
}

TEST_F(LibraryFixture, TypedNamesAndTheDefaultButton) {
    fs::create_directories(homeFolder() / "Folder");
    library.TogglePresetBrowser(PresetLibrary::kSaveMode);
    nameField.text = "  .My:Preset/  ";
    // Typed preset names get the same trimming, leading-dot and separator replacement as folder
    // names.
    EXPECT_EQ(library.PresetNameFromBrowser(), "-My-Preset-");
    // No file of that name exists, so the save writes at once without asking.
    library.SavePresetToLibrary();
    EXPECT_TRUE(fs::exists(homeFolder() / "-My-Preset-.json"));
    EXPECT_EQ(model.document.preset_name, "-My-Preset-");

    library.TogglePresetBrowser(PresetLibrary::kSaveMode);
    // Unlike a folder name, a typed preset name keeps its backslash; it is only cut to 30 bytes.
    nameField.text = "back\\slash" + std::string(40, 'x');
    EXPECT_EQ(library.PresetNameFromBrowser().size(), 30u);
    EXPECT_EQ(library.PresetNameFromBrowser().substr(0, 10), "back\\slash");
    nameField.text = "   ";
    library.SavePresetToLibrary();  // an empty name does nothing
    EXPECT_TRUE(browser.shown);

    // UseDefaultPresetName also moves back to Home, even though "Folder" was chosen.
    library.SelectPresetFolder(1);
    library.UseDefaultPresetName();
    EXPECT_EQ(nameField.text, "Default");
    EXPECT_EQ(library.currentPresetFolder, "");
    EXPECT_EQ(browser.nameText, "Default");

    // Choosing a file in save mode takes its name.
    library.ActivatePresetEntry(0);
    EXPECT_EQ(nameField.text, "-My-Preset-");
}

TEST_F(LibraryFixture, LoadingFromTheBrowser) {
    EditorDocument sampler;
    sampler.master_output_db = -7;
    test::writeTextFile(homeFolder() / "Plain.json", writeJsonIndented(writeEditorDocumentJson(sampler)));
    // A combined preset wraps the compact sampler JSON, with every other part left absent.
    const std::string combined =
        writeJsonIndented(writeCombinedPresetJson(writeJsonCompact(writeEditorDocumentJson(sampler)), std::nullopt,
                                                  std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    // The escaped "%3A" in the file name lists as ':'.
    test::writeTextFile(homeFolder() / "Combined%3A1.json", combined);
    test::writeTextFile(homeFolder() / "Neither.json", "{\"something\": 1}");
    library.TogglePresetBrowser(PresetLibrary::kLoadMode);
    ASSERT_EQ(browser.fileLabels(), (std::vector<std::string>{"Combined:1", "Neither", "Plain"}));

    // The switch is set off so the test can see which loads turn it on.
    model.useSequencer = false;
    const size_t entries = model.undo.entries().size();
    library.ActivatePresetEntry(2);
    EXPECT_EQ(model.document.master_output_db, -7);
    EXPECT_EQ(model.document.preset_name, "Plain");
    EXPECT_FALSE(model.useSequencer);  // a plain sampler preset leaves the switch alone
    // Each load adds exactly one undo entry, and in load mode the browser stays open afterwards.
    EXPECT_EQ(model.undo.entries().size(), entries + 1);
    EXPECT_TRUE(browser.shown);

    clock += 349;
    library.ActivatePresetEntry(2);  // the same file within 350 ms: closed, not loaded again
    EXPECT_FALSE(browser.shown);
    // The repeated activation adds no undo entry.
    EXPECT_EQ(model.undo.entries().size(), entries + 1);

    library.TogglePresetBrowser(PresetLibrary::kLoadMode);
    clock += 350;
    library.ActivatePresetEntry(0);
    EXPECT_EQ(model.document.preset_name, "Combined:1");
    EXPECT_TRUE(model.useSequencer);  // a combined preset without the flag switches it on
    // The engine is told to enable the sequencer, and the host's visibility callback runs for this
    // load only; the plain load never called it.
    EXPECT_EQ(engine.enabled.back(), 1);
    EXPECT_EQ(visibilityChanges, 1);

    // Neither kind: nothing changes.
    const EditorDocument before = model.document;
    const size_t count = model.undo.entries().size();
    EXPECT_FALSE(library.LoadPresetFile(homeFolder() / "Neither.json"));
    EXPECT_EQ(model.document, before);
    EXPECT_EQ(model.undo.entries().size(), count);
    EXPECT_EQ(model.undo.suppression, 0);
    // A missing file also only returns false.
    EXPECT_FALSE(library.LoadPresetFile(homeFolder() / "Missing.json"));

    // Up and Down step through the files from the current name.
    library.StepPresetSelection(-1);  // before the first row: nothing
    EXPECT_EQ(model.document.preset_name, "Combined:1");
    // With Neither removed and the list refreshed, the current name "Combined:1" is row 0. One
    // step down loads row 1, "Plain", scrolls to it and keeps the browser open.
    fs::remove(homeFolder() / "Neither.json");
    library.RefreshPresetBrowser(false);
    library.StepPresetSelection(+1);
    EXPECT_EQ(model.document.preset_name, "Plain");
    EXPECT_EQ(browser.scrolledTo, 1);
    EXPECT_TRUE(browser.shown);
    // Neither is restored so that "Plain" is row 2 again for the deletion below.
    test::writeTextFile(homeFolder() / "Neither.json", "{\"something\": 1}");
    library.RefreshPresetBrowser(false);

    // The dialog names the preset by its unescaped label; after confirming, the list is refreshed
    // without it.
    library.DeletePresetFromBrowser(2);
    EXPECT_EQ(dialogs.last().title, "Delete preset");
    EXPECT_EQ(dialogs.last().message, "Delete \"Plain\" ?");
    dialogs.confirm();
    EXPECT_EQ(browser.fileLabels(), (std::vector<std::string>{"Combined:1", "Neither"}));
}

// Two instances saving one name in two spellings at the same moment (threads, as a host runs its
// instances), through either editor's save: the folder always ends with one file of that name.
TEST(PresetLibrarySaves, OneNameSavedInTwoSpellingsAtOnceEndsAsOneFile) {
    test::ScopedStorageHome home;
    const fs::path folder = userPresetsFolder();
    using Save = std::function<void(const std::string& name)>;
    // The drawn editor's save, which keeps only one spelling of a name in a folder.
    const Save drawn = [&folder](const std::string& name) {
        std::error_code error;
        EXPECT_TRUE(writePresetKeepingOneSpelling(folder, name, "{}", error)) << error.message();
    };
    // The sampler's save, writing the two bytes "{}" into the same folder.
    const Save sampler = [](const std::string& name) {
        static const uint8_t text[] = {'{', '}'};
        EXPECT_TRUE(kep::writePresetFile(name, std::nullopt, text));
    };
    struct Row {
        const char* label;
        Save first, second;
    };
    // The rows cover both editors against themselves and the sampler against the drawn editor.
    for (const Row& row : {Row{"drawn and drawn", drawn, drawn}, Row{"sampler and sampler", sampler, sampler},
                           Row{"sampler and drawn", sampler, drawn}}) {
        // The interleaving changes from run to run, so each pairing is repeated 50 times on a
        // freshly emptied folder.
        for (int trial = 0; trial < 50; ++trial) {
            fs::remove_all(folder);
            fs::create_directories(folder);
            // The latch of 2 releases both threads together, so the two saves overlap as far as
            // the scheduler allows.
            std::latch start(2);
            std::thread a([&] {
                start.arrive_and_wait();
                row.first("Kick");
            });
            std::thread b([&] {
                start.arrive_and_wait();
                row.second("kick");
            });
            a.join();
            b.join();
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
            // Whichever save wins, exactly one file may remain. The message names the row and
            // trial, plus the files found.
            ASSERT_EQ(names.size(), 1u) << row.label << ", trial " << trial << ": " << testing::PrintToString(names);
        }
    }
}

} // namespace
} // namespace kep::vst3::winui
