// Exporting the current preset through the save panel, placing it where the user chose, and
// exporting the whole library with its samples as WAV files.

#include <sys/stat.h>

#include "SampleStoreFilesFixture.h"
#include "Shared/SampleStore/PresetDocument.h"

namespace kep {
namespace {

namespace fs = std::filesystem;
using testing::SampleStoreFilesTestBase;

// Lists the entry names of one folder, sorted, so expectations don't depend on the order the
// directory iterator yields them.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each case maps raw text to the single file name expected: slashes, backslashes and colons become
// '-', surrounding whitespace goes, control characters and NUL bytes are dropped rather than
// replaced, and a name made only of dots comes out empty. The last two cases cap the length at 255
// bytes without splitting a UTF-8 character: 254 'x' plus the two-byte 'é' would make 256 bytes,
// so the whole 'é' is dropped and 254 bytes remain.
TEST(PresetExportNamesTest, SafeNamesAreOneFileName) {
    struct Case {
        std::string text;
        std::string name;
    };
    const std::vector<Case> cases{
        {"Snare/Rim", "Snare-Rim"},
        {"a\\b:c", "a-b-c"},
        {"  Kick \n", "Kick"},
        {".hidden", "hidden"},
        {"..", ""},
        {"...", ""},
        {"../../etc/passwd", ".-..-etc-passwd"},
        {std::string("nul\0byte", 8), "nulbyte"},
        {"tab\tbell\x07", "tabbell"},
        {std::string(300, 'x'), std::string(255, 'x')},
        {std::string(254, 'x') + "\xc3\xa9", std::string(254, 'x')},
    };
    for (const Case& c : cases) {
        const std::string name = exportSafeName(c.text);
        EXPECT_EQ(name, c.name) << c.text;
        // Any non-empty result must be a bare file name: if a separator survived, filename() would
        // return only the last component and differ from the whole.
        EXPECT_TRUE(name.empty() || fs::path(name).filename() == name);
    }
    // The preset file stem percent-encodes the slash instead of replacing it with '-' as the name
    // above does.
    EXPECT_EQ(exportPresetFileStem("Bass/Line"), "Bass%2FLine");
    const std::string longName(200, '/');
    // 200 slashes would grow to 600 characters as %2F, so this checks that the stem is shortened
    // enough for the five characters of ".json" to still fit a 255-byte file name.
    EXPECT_LE(exportPresetFileStem(longName).size() + 5, 255u);
}

// The summary braces read {exported, failed, samples}, as the {0, 1, 2} case shows. A count of 1
// takes the singular noun and 0 the plural, the failure line is added only when failed is
// non-zero, and the all-zero summary gets its own sentence.
TEST(PresetExportNamesTest, ResultMessages) {
    EXPECT_EQ(exportAllResultMessage({0, 0, 0}), "No presets to export yet.");
    EXPECT_EQ(exportAllResultMessage({2, 0, 1}), "Exported 2 presets and 1 sample as WAV in \"samples\".");
    EXPECT_EQ(exportAllResultMessage({1, 0, 0}), "Exported 1 preset and 0 samples as WAV in \"samples\".");
    EXPECT_EQ(exportAllResultMessage({0, 1, 2}),
              "Exported 0 presets and 2 samples as WAV in \"samples\".\n1 preset could not be written.");
    EXPECT_EQ(exportAllResultMessage({1000, 12, 3000}),
              "Exported 1000 presets and 3000 samples as WAV in \"samples\".\n12 presets could not be written.");
}

class SampleStoreExportTest : public SampleStoreFilesTestBase {
protected:
    // Only the host closures are faked here; the sequencer closures stay as the store has them
    // unless a test sets one.
    void SetUp() override { installHostedFakes(); }

    // The same 32-frame WAV goes into slots 0, 1, 3 and 5 with display names chosen to collide.
    // Export names them Snare.wav, then "snare (slot 2).wav" because the lowercase name clashes
    // and index 1 is shown as slot 2, then "slot 4.wav" for the empty name at index 3, then
    // Snare-Rim.wav with its slash replaced.
    SamplePreset presetWithSamples() {
        SamplePreset p = makeDefaultSamplePreset();
        const auto wav = testing::wavOf(testing::rampFrames(32), 32000);
        auto give = [&](int slot, const std::string& display) {
            p.slots[slot].sampleData = SampleBytes(wav);
            p.slots[slot].displayFileName = display;
        };
        give(0, "Snare");
        give(1, "snare");
        give(3, "");
        give(5, "Snare/Rim");
        return p;
    }

    // The folder handed to finishExportAll and exportAllPresets as the user's choice; it lies
    // outside the library root.
    fs::path pickedFolder() const { return env.outside("picked"); }
};

// The submenu must hold five items in this order, with an empty-label separator at index 2, all
// enabled and closing the dropdown on tap. Invoking items 1, 3 and 4 checks that each opens its
// own picker; item 0 is not invoked here.
TEST_F(SampleStoreExportTest, SubmenuItems) {
    store.showExportImportSubmenu("Export/Import");
    ASSERT_TRUE(store.dropdownSubmenu());
    const DropdownSubmenuRequest& menu = *store.dropdownSubmenu();
    EXPECT_EQ(menu.sourceItemLabel, "Export/Import");
    EXPECT_EQ(menu.width, 220);
    std::vector<std::string> labels;
    for (const DropdownItem& item : menu.items) {
        labels.push_back(item.label);
        EXPECT_TRUE(item.enabled);
        EXPECT_TRUE(item.closesDropdownOnTap);
        EXPECT_FALSE(item.active);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Export current preset", "Export all presets", "",
                                                "Import one preset", "Import all presets"}));
    EXPECT_TRUE(menu.items[2].isSeparator);
    menu.items[1].action();
    EXPECT_TRUE(store.isExportFolderPickerPresented());
    menu.items[3].action();
    EXPECT_TRUE(store.isImportOnePresetPickerPresented());
    menu.items[4].action();
    EXPECT_TRUE(store.isImportAllDestinationPresented());
}

// Before export the copy-source slot is cleared. The preset is then written to a file named after
// it, in a fresh "PresetExport-" folder inside the test's TMPDIR, with the theme left out of the
// written document.
TEST_F(SampleStoreExportTest, CurrentPresetGoesToATemporaryFileUnderItsName) {
    SamplePreset p = store.preset();
    p.presetName = "Bass";
    p.themeId = "05.Night";
    store.preset.set(p);
    store.copySourceSlotIndex.set(1);
    store.beginPresetExport();
    EXPECT_FALSE(store.copySourceSlotIndex());
    ASSERT_TRUE(store.presetExportTempURL());
    EXPECT_TRUE(store.isPresetExportPickerPresented());
    const fs::path file = *store.presetExportTempURL();
    EXPECT_EQ(file.filename(), "Bass.json");
    // temporary points TMPDIR at its own folder, so the export file's grandparent must be exactly
    // that folder.
    EXPECT_EQ(file.parent_path().parent_path(), temporary.path());
    EXPECT_EQ(file.parent_path().filename().string().rfind("PresetExport-", 0), 0u);
    const SamplePreset exported = parseSamplePreset(testing::readText(file));
    EXPECT_EQ(exported.presetName, "Bass");
    EXPECT_FALSE(exported.themeId);

    // The current name wins; a name with a slash stays one file name. The earlier file, which
    // nobody saved, goes with its folder.
    store.currentPresetName.set("Lead/Pad");
    store.beginPresetExport();
    EXPECT_EQ(store.presetExportTempURL()->filename(), "Lead%2FPad.json");
    EXPECT_FALSE(fs::exists(file.parent_path()));
    EXPECT_EQ(temporary.entries().size(), 1u);

    // Cancelling shows nothing and leaves no temporary folder behind.
    store.finishPresetExport(FilePickerResult::failure(platform::Error::cancelled()));
    EXPECT_FALSE(store.isPresetExportPickerPresented());
    EXPECT_FALSE(store.presetExportTempURL());
    EXPECT_FALSE(store.dialog());
    EXPECT_TRUE(temporary.entries().empty());
}

TEST_F(SampleStoreExportTest, EveryTemporaryFileGoesOnEveryPath) {
    // A second export while the panel is still up: the panel saves the newer file, and only one
    // temporary folder ever exists.
    store.beginPresetExport();
    store.currentPresetName.set("Newer");
    store.beginPresetExport();
    EXPECT_EQ(temporary.entries().size(), 1u);
    const fs::path chosen = env.outside("chosen") / "mine.json";
    store.placePresetExport(chosen);
    EXPECT_EQ(parseSamplePreset(testing::readText(chosen)).presetName, "Newer");
    EXPECT_TRUE(temporary.entries().empty());

    // A failed save removes the file it was given, not another.
    store.beginSaveSlotSample(testing::wavOf(testing::rampFrames(8), 32000), "Kick");
    store.beginPresetExport();
    // Two entries now: the sample-save folder and the new preset-export folder.
    EXPECT_EQ(temporary.entries().size(), 2u);
    store.finishPresetExport(FilePickerResult::failure(platform::Error::file(512, "Disk full.")));
    EXPECT_EQ(temporary.entries().size(), 1u);
    ASSERT_TRUE(store.slotSampleSaveTempURL());
    EXPECT_TRUE(fs::exists(*store.slotSampleSaveTempURL()));

    // The editor closing with a panel still up leaves nothing behind.
    {
        // A second store with its own run loop shares the defaults and TMPDIR. Leaving this block
        // destroys it, and its two temporary entries must go with it, bringing the count back to
        // the one left by store.
        platform::ManualRunLoop otherLoop;
        SampleStore other(otherLoop, &defaults);
        other.beginPresetExport();
        other.beginSaveSlotSample(testing::wavOf(testing::rampFrames(8), 32000), "Snare");
        EXPECT_EQ(temporary.entries().size(), 3u);
    }
    EXPECT_EQ(temporary.entries().size(), 1u);
    store.finishSlotSampleSave(FilePickerResult::failure(platform::Error::cancelled()));
    EXPECT_TRUE(temporary.entries().empty());
}

// When drumsEncodeStepsHalf yields bytes, the export becomes a combined document whose "kep_steps"
// member holds exactly those bytes.
TEST_F(SampleStoreExportTest, CombinedDocumentWhenTheSequencerEncodes) {
    store.drumsEncodeStepsHalf = [] {
        const std::string steps = "{\"tracks\":[]}";
        return std::optional<SampleStore::Bytes>(SampleStore::Bytes(steps.begin(), steps.end()));
    };
    store.beginPresetExport();
    const std::string text = testing::readText(*store.presetExportTempURL());
    EXPECT_EQ(classifyPresetDocument(text), PresetDocumentKind::combined);
    EXPECT_EQ(extractPresetMember("kep_steps", text), "{\"tracks\":[]}");
}

TEST_F(SampleStoreExportTest, PlacingReplacesTheChosenFileOnlyWhenWhole) {
    store.beginPresetExport();
    const std::string exported = testing::readText(*store.presetExportTempURL());
    const fs::path chosen = env.outside("chosen") / "mine.json";
    testing::writeText(chosen, "old");
    // The chosen file already exists with other content. Placing replaces it with the exported
    // bytes, then clears the temporary file, the panel flag and any alert.
    store.placePresetExport(chosen);
    EXPECT_EQ(testing::readText(chosen), exported);
    EXPECT_FALSE(store.isPresetExportPickerPresented());
    EXPECT_FALSE(store.presetExportTempURL());
    EXPECT_TRUE(temporary.entries().empty());
    EXPECT_FALSE(store.dialog());

    // A folder that refuses the write keeps the user's file and says why.
    const fs::path locked = env.outside("locked");
    // The file is written first, and the folder is then made read-only and executable for everyone
    // (0555). The existing file can still be read, but nothing can be created, renamed or removed
    // in that folder.
    testing::writeText(locked / "mine.json", "keep me");
    ::chmod(locked.c_str(), 0555);
    // The checks are folded into one bool inside withFilePermissionsEnforced. namesIn must still
    // show only mine.json, so no temporary or partial file was left in the locked folder.
    const bool kept = testing::withFilePermissionsEnforced([&] {
        store.beginPresetExport();
        store.placePresetExport(locked / "mine.json");
        return testing::readText(locked / "mine.json") == "keep me" && alertTitle() == "Export preset" &&
               alertMessage().rfind("Could not save the file. ", 0) == 0 && !store.presetExportTempURL() &&
               !store.isPresetExportPickerPresented() && namesIn(locked) == std::vector<std::string>{"mine.json"};
    });
    EXPECT_TRUE(kept);

    // The sample save panel works the same way.
    store.beginSaveSlotSample(testing::wavOf(testing::rampFrames(8), 32000), "Kick");
    const fs::path sample = env.outside("chosen") / "Kick.wav";
    // The sample save follows the same placing path: the chosen file receives the exact WAV bytes,
    // and the sample temp URL and panel flag are cleared.
    store.placeSlotSampleSave(sample);
    EXPECT_EQ(testing::readFile(sample), testing::wavOf(testing::rampFrames(8), 32000));
    EXPECT_FALSE(store.slotSampleSaveTempURL());
    EXPECT_FALSE(store.isSlotSampleSavePickerPresented());
}

// A failed save panel gives the "Export preset" alert with its prefix before the error text, and
// still removes the temporary file.
TEST_F(SampleStoreExportTest, PanelFailuresShowTheirPrefix) {
    store.beginPresetExport();
    store.finishPresetExport(FilePickerResult::failure(platform::Error::file(512, "Disk full.")));
    EXPECT_EQ(alertTitle(), "Export preset");
    EXPECT_EQ(alertMessage(), "Could not save the file. Disk full.");
    EXPECT_TRUE(temporary.entries().empty());

    store.dialog.set(std::nullopt);
    store.requestExportAll();
    // Cancelling the folder panel just closes it with no alert, while an error from it uses the
    // folder-opening prefix instead.
    store.finishExportAll(FilePickerResult::failure(platform::Error::cancelled()));
    EXPECT_FALSE(store.isExportFolderPickerPresented());
    EXPECT_FALSE(store.dialog());
    store.finishExportAll(FilePickerResult::failure(platform::Error::file(4, "Gone.")));
    EXPECT_EQ(alertTitle(), "Export presets");
    EXPECT_EQ(alertMessage(), "Could not open the selected folder. Gone.");
    store.dialog.set(std::nullopt);
    // A success with no URLs is treated like cancelling: no alert.
    store.finishExportAll(FilePickerResult::success({}));
    EXPECT_FALSE(store.dialog());
    // A picked folder that has disappeared gives an error alert, and error alerts don't prefer the
    // global accent.
    store.finishExportAll(FilePickerResult::success({env.base() / "vanished"}));
    EXPECT_EQ(alertMessage(), "Could not export presets. Selected folder no longer exists.");
    EXPECT_FALSE(store.dialog()->prefersGlobalAccent);

    // Something other than a folder where the export folder belongs.
    testing::writeText(pickedFolder() / "Kep Sample Presets", "file");
    // A plain file sits where the export folder would be created, so export must fail under the
    // export prefix.
    store.finishExportAll(FilePickerResult::success({pickedFolder()}));
    EXPECT_EQ(alertMessage().rfind("Could not export presets. ", 0), 0u);
}

TEST_F(SampleStoreExportTest, EmptyLibraryExportsNothing) {
    // With nothing in the library, export still creates the empty export folder under the picked
    // one and reports with the global accent.
    store.finishExportAll(FilePickerResult::success({pickedFolder()}));
    EXPECT_EQ(alertTitle(), "Export presets");
    EXPECT_EQ(alertMessage(), "No presets to export yet.");
    EXPECT_TRUE(store.dialog()->prefersGlobalAccent);
    EXPECT_TRUE(fs::is_directory(pickedFolder() / "Kep Sample Presets"));
    EXPECT_TRUE(namesIn(pickedFolder() / "Kep Sample Presets").empty());
}

// Three presets are exported: Drums and Kit A with four samples each give the 8 samples, and Bass
// has none, so it gets no samples folder. The user folder "Kits/Live" appears as "Kits%2FLive" for
// preset files but as "Kits-Live" under samples. Bass.json from an earlier export is overwritten,
// while notes.txt is left as it was.
TEST_F(SampleStoreExportTest, LibraryWithFoldersAndSamples) {
    storePreset("Drums", std::nullopt, presetWithSamples());
    storePreset("Bass");
    ASSERT_TRUE(createUserFolder("Kits/Live"));
    storePreset("Kit A", "Kits/Live", presetWithSamples());
    // An earlier export: same-named files are replaced, other items stay.
    const fs::path exportFolder = pickedFolder() / "Kep Sample Presets";
    testing::writeText(exportFolder / "Bass.json", "stale");
    testing::writeText(exportFolder / "notes.txt", "mine");

    store.finishExportAll(FilePickerResult::success({pickedFolder()}));
    EXPECT_EQ(alertMessage(), "Exported 3 presets and 8 samples as WAV in \"samples\".");
    EXPECT_EQ(namesIn(exportFolder),
              (std::vector<std::string>{"Bass.json", "Drums.json", "Kits%2FLive", "notes.txt", "samples"}));
    // The exported file must match the library file byte for byte, not be a re-encoding of it.
    EXPECT_EQ(testing::readFile(exportFolder / "Bass.json"), testing::readFile(*findPresetFile("Bass", std::nullopt)));
    EXPECT_EQ(testing::readText(exportFolder / "notes.txt"), "mine");
    EXPECT_EQ(namesIn(exportFolder / "Kits%2FLive"), std::vector<std::string>{"Kit A.json"});
    const std::vector<std::string> wavs{"Snare-Rim.wav", "Snare.wav", "slot 4.wav", "snare (slot 2).wav"};
    EXPECT_EQ(namesIn(exportFolder / "samples" / "Drums"), wavs);
    EXPECT_EQ(namesIn(exportFolder / "samples" / "Kits-Live" / "Kit A"), wavs);
    EXPECT_EQ(testing::readFile(exportFolder / "samples" / "Drums" / "slot 4.wav"),
              testing::wavOf(testing::rampFrames(32), 32000));
    EXPECT_FALSE(fs::exists(exportFolder / "samples" / "Bass"));
}

// Six slots get awkward names. In the cleaned results, ".." at index 1 becomes empty and falls
// back to "slot 2.wav", the NUL is dropped to give "ab.wav", and the leading slash becomes
// "-abs.wav". The 400-character name must be cut to fit 255 bytes, and every file must land
// directly in the preset's samples folder, with nothing written beside the export folder.
TEST_F(SampleStoreExportTest, NamesFromDocumentsNeverLeaveTheirFolder) {
    SamplePreset p = makeDefaultSamplePreset();
    const auto wav = testing::wavOf(testing::rampFrames(8), 32000);
    const std::vector<std::string> names{"../../escape", "..", std::string("a\0b", 3), std::string(400, 'n'),
                                         "\x01\x02", "/abs"};
    for (size_t i = 0; i < names.size(); ++i) {
        p.slots[i].sampleData = SampleBytes(wav);
        p.slots[i].displayFileName = names[i];
    }
    storePreset("Odd", std::nullopt, p);
    const ExportAllSummary summary = store.exportAllPresets(pickedFolder());
    EXPECT_EQ(summary, (ExportAllSummary{1, 0, 6}));
    const fs::path folder = pickedFolder() / "Kep Sample Presets" / "samples" / "Odd";
    const std::vector<std::string> written = namesIn(folder);
    EXPECT_EQ(written.size(), 6u);
    for (const std::string& name : written) {
        EXPECT_LE(name.size(), 255u);
        EXPECT_EQ(name.find('\0'), std::string::npos);
        EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
    }
    EXPECT_NE(std::find(written.begin(), written.end(), "slot 2.wav"), written.end());
    EXPECT_NE(std::find(written.begin(), written.end(), "ab.wav"), written.end());
    EXPECT_NE(std::find(written.begin(), written.end(), "-abs.wav"), written.end());
    EXPECT_EQ(namesIn(pickedFolder()), std::vector<std::string>{"Kep Sample Presets"});
}

// A file named Blocked takes the place of the Blocked subfolder, so its two presets can't be
// written and count as failed, while the Home preset still exports.
TEST_F(SampleStoreExportTest, AFolderThatCannotBeMadeCountsItsPresetsAsFailed) {
    ASSERT_TRUE(createUserFolder("Blocked"));
    storePreset("One", "Blocked");
    storePreset("Two", "Blocked");
    storePreset("Home one");
    testing::writeText(pickedFolder() / "Kep Sample Presets" / "Blocked", "in the way");
    const ExportAllSummary summary = store.exportAllPresets(pickedFolder());
    EXPECT_EQ(summary.exported, 1);
    EXPECT_EQ(summary.failed, 2);
    EXPECT_EQ(exportAllResultMessage(summary),
              "Exported 1 preset and 0 samples as WAV in \"samples\".\n2 presets could not be written.");
}

} // namespace
} // namespace kep
