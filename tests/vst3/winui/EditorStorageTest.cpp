/*
 * Tests the editor's on-disk storage: the shared root and the fixed file paths under it, the
 * atomic file writer, and the preferences and MIDI mappings files built on them. Each test that
 * touches disk holds a ScopedStorageHome, whose home() and root() give the folders the code under
 * test resolves to. Saved defaults are compared with golden files in the test data folder. The
 * readers are checked to drop values of the wrong type and to fall back to defaults on broken
 * input.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "vst3/winui/Document/EditorPreferences.h"
#include "vst3/winui/Document/EditorStorage.h"
#include "vst3/winui/Document/MidiMappingsFile.h"
#include "WinuiTestSupport.h"
#include "tests/support/TestPaths.h"

namespace kep::vst3::winui {
namespace {

namespace fs = std::filesystem;
const fs::path kStorageDataDir = fs::path(kep::test::testDataDir()) / "vst3" / "winui";

std::string readStorageText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the parent folders first, so a fixture file can be placed anywhere under the test home.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(EditorStorage, PathsLieUnderTheSharedStorageRoot) {
    test::ScopedStorageHome home;
    // All the storage paths are fixed names under one root.
    EXPECT_EQ(storageRoot(), home.root());
    EXPECT_EQ(preferencesFilePath(), home.root() / "preferences.json");
    EXPECT_EQ(midiMappingsFilePath(), home.root() / "midi_mappings.json");
    EXPECT_EQ(slotClipboardPath(), home.root() / "SlotClipboard" / "slot.json");
}

TEST(EditorStorage, NoUsableHomeMeansNoStorage) {
    test::ScopedStorageHome home;
    // An unset, empty or relative HOME each counts as no home. XDG_DATA_HOME is unset too, so
    // neither variable can supply a root.
    const std::optional<std::string> homes[] = {std::nullopt, std::string(""), std::string("relative/home")};
    for (const auto& value : homes) {
        SCOPED_TRACE(value.value_or("(unset)"));
        test::ScopedEnv unsetHome("HOME", value);
        test::ScopedEnv unsetData("XDG_DATA_HOME", std::nullopt);
        EXPECT_TRUE(storageRoot().empty());
        EXPECT_TRUE(preferencesFilePath().empty());
        EXPECT_TRUE(slotClipboardPath().empty());
        // With no root, saves report failure and loads return the defaults rather than using
        // relative paths.
        EXPECT_FALSE(savePreferences(EditorPreferences{}));
        EXPECT_FALSE(saveMidiMappings(MidiMappings{}));
        EXPECT_EQ(loadPreferences(), EditorPreferences{});
        EXPECT_EQ(loadMidiMappings(), MidiMappings{});
    }
    // Nothing landed in the working folder either.
    EXPECT_FALSE(fs::exists("preferences.json"));
    EXPECT_FALSE(fs::exists("midi_mappings.json"));
}

TEST(EditorStorage, AtomicWriteCreatesFoldersAndReplacesTheTarget) {
    test::ScopedStorageHome home;
    const fs::path target = home.home() / "a" / "b" / "file.json";
    // The folders a and b do not exist yet, and the write creates them.
    EXPECT_TRUE(writeFileAtomically(target, std::string_view("first")));
    EXPECT_TRUE(writeFileAtomically(target, std::string_view("second")));
    EXPECT_EQ(readStorageText(target), "second");
    // Only the target remains in its folder, so no temporary file is left behind after a replace.
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator{}), 1);
    // An empty path and a bare name with no parent folder are both refused.
    EXPECT_FALSE(writeFileAtomically(fs::path{}, std::string_view("x")));
    EXPECT_FALSE(writeFileAtomically(fs::path("bare.json"), std::string_view("x")));
}

TEST(EditorStorage, FailedWriteKeepsTheOldFile) {
    test::ScopedStorageHome home;
    // A folder standing where the file should go cannot be replaced by a file.
    const fs::path target = home.home() / "taken.json";
    fs::create_directories(target / "inside");
    EXPECT_FALSE(writeFileAtomically(target, std::string_view("new")));
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    // The folder and its contents survive, and no stray temporary file is left in the home.
    EXPECT_EQ(std::distance(fs::directory_iterator(home.home()), fs::directory_iterator{}), 1);
    // A parent that is a file cannot hold the target.
    const fs::path file = home.home() / "plain";
    ASSERT_TRUE(writeFileAtomically(file, std::string_view("old")));
    EXPECT_FALSE(writeFileAtomically(file / "child.json", std::string_view("x")));
    EXPECT_EQ(readStorageText(file), "old");
}

TEST(EditorPreferences, DefaultsFileIsTheGolden) {
    test::ScopedStorageHome home;
    ASSERT_TRUE(savePreferences(EditorPreferences{}));
    // The saved defaults plus one trailing newline must match the golden file byte for byte.
    EXPECT_EQ(readStorageText(preferencesFilePath()) + "\n", readStorageText(kStorageDataDir / "preferences_default.json"));
    EXPECT_EQ(loadPreferences(), EditorPreferences{});
}

TEST(EditorPreferences, ReaderCases) {
    const EditorPreferences defaults;
    struct Case {
        const char* json;
        std::function<void(const EditorPreferences&)> check;
    };
    // A known key changes only its own field. A width with a fraction reads as 2000, while 2600 is
    // kept. Non-string folders are dropped with order kept. A string where a bool or number
    // belongs is ignored. An array or broken text gives the defaults.
    const Case cases[] = {
        {R"({"tips_dismissed": true})",
         [&](const auto& p) {
             EXPECT_TRUE(p.tips_dismissed);
             EditorPreferences expected;
             expected.tips_dismissed = true;
             EXPECT_EQ(p, expected);
         }},
        {R"({"drums_ui_max_width": 1500.5})", [](const auto& p) { EXPECT_EQ(p.drums_ui_max_width, 2000); }},
        {R"({"drums_ui_max_width": 2600, "drums_shared_cc_a": 3})",
         [](const auto& p) {
             EXPECT_EQ(p.drums_ui_max_width, 2600);
             EXPECT_EQ(p.drums_shared_cc_a, 3);
         }},
        {R"({"sample_folders": ["/a", 5, "/b", null]})",
         [](const auto& p) { EXPECT_EQ(p.sample_folders, (std::vector<std::string>{"/a", "/b"})); }},
        {R"({"is_performance_dialog_pinned": "yes", "drums_shared_color_hex": "5394A7"})",
         [&](const auto& p) { EXPECT_EQ(p, defaults); }},
        {"[1, 2]", [&](const auto& p) { EXPECT_EQ(p, defaults); }},
        {"{broken", [&](const auto& p) { EXPECT_EQ(p, defaults); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        c.check(parsePreferences(c.json));
    }
}

TEST(EditorPreferences, SavedValuesLoadBack) {
    test::ScopedStorageHome home;
    EditorPreferences p;
    p.is_performance_dialog_pinned = true;
    p.drums_shared_color_hex = 0x123456;
    p.drums_shared_cc_b = 20;
    // The non-ASCII folder text must survive the save and the load.
    p.sample_folders = {"/music/kicks", "/m\xC3\xBCsic"};
    ASSERT_TRUE(savePreferences(p));
    EXPECT_EQ(loadPreferences(), p);
}

TEST(MidiMappingsFile, DefaultsFileIsTheGolden) {
    test::ScopedStorageHome home;
    ASSERT_TRUE(saveMidiMappings(MidiMappings{}));
    EXPECT_EQ(readStorageText(midiMappingsFilePath()) + "\n", readStorageText(kStorageDataDir / "midi_mappings_default.json"));
}

TEST(MidiMappingsFile, ReadsOnlyControllerNumbers) {
    // Only integers within 0 to 127 are kept: 127 and 1 are, but 128 and -1 are not. The float
    // 20.0, the string "5" and the unknown name are dropped.
    const MidiMappings m = parseMidiMappings(
        R"({"coarse": 0, "env_attack": 128, "env_release": -1, "filter_gain": 127, "filter_hpf": 1,
            "fine": 20.0, "solo": "5", "scene_8": 64, "unknown": 9})");
    MidiMappings expected{};
    // The expected indices show where these names land: filter_gain at 3, filter_hpf at 4 and
    // scene_8 at 25.
    expected[3] = 127;
    expected[4] = 1;
    expected[25] = 64;
    EXPECT_EQ(m, expected);
    EXPECT_EQ(parseMidiMappings("not json"), MidiMappings{});
}

TEST(MidiMappingsFile, SavedMappingsLoadBack) {
    test::ScopedStorageHome home;
    MidiMappings m{};
    // Each index gets a different value, so a key saved or loaded at the wrong index would show
    // up.
    for (int i = 0; i < kMidiMappingCount; ++i) m[i] = i * 4 + 1;
    ASSERT_TRUE(saveMidiMappings(m));
    EXPECT_EQ(loadMidiMappings(), m);
}

TEST(EditorStorage, ReadRefusesOversizedFiles) {
    test::ScopedStorageHome home;
    const fs::path file = home.home() / "big.json";
    // Builds a 102-byte file.
    writeText(file, std::string(100, ' ') + "{}");
    EXPECT_TRUE(ReadFileToString(file));
    // The default limit accepts the file and a 50-byte limit refuses it. A missing file also gives
    // nothing.
    EXPECT_FALSE(ReadFileToString(file, 50));
    EXPECT_FALSE(ReadFileToString(home.home() / "missing.json"));
}

} // namespace
} // namespace kep::vst3::winui
