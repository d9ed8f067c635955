// The drawn editor's preset import and export.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "FilesTestSupport.h"
#include "platform/ManualRunLoop.h"
#include "ui/ScriptedFileChooser.h"
#include "vst3/winui/Document/EditorModel.h"
#include "vst3/winui/Document/EditorPresetJson.h"
#include "vst3/winui/Document/WavFiles.h"
#include "vst3/winui/Files/LibraryNames.h"
#include "vst3/winui/Files/PresetLibrary.h"
#include "vst3/winui/Files/PresetTransfer.h"

namespace kep::vst3::winui {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Builds an editor document with the given name. Each listed slot gets a three-sample 16-bit mono
// WAV at 32000 Hz, its display name and length 3. Returns the document as indented JSON, so tests
// can compare stored files byte for byte against another call with the same arguments.
std::string presetText(const std::string& name = "P", std::vector<std::pair<int, std::string>> slots = {}) {
    EditorDocument document;
    document.preset_name = name;
    for (const auto& [k, display] : slots) {
        document.slots[k].sample_data = SampleBytes(encodeWav16Mono(std::vector<int16_t>{1, 2, 3}, 32000));
        document.slots[k].display_file_name = display;
        document.slots[k].sample_length_smpl = 3;
    }
    return writeJsonIndented(writeEditorDocumentJson(document));
}

// The library gets no browser or name field, only dialogs. The transfer runs over the same model
// and library with a fake dropdown and a scripted chooser, whose answers arrive only when the
// manual run loop runs. The host callback always returns true.
struct TransferFixture : ::testing::Test {
    test::ScopedStorageHome home;
    test::FilesEngine engine;
    KepVst3EngineHooks table = engine.hooks();
    EditorModel model{&table};
    test::FakeDialogs dialogs;
    test::FakeDropdown menu;
    // loop is declared before chooser, which is built with it, and library before transfer, which
    // uses it.
    platform::ManualRunLoop loop;
    ui::ScriptedFileChooser chooser{loop};
    PresetLibrary library{model, nullptr, nullptr, &dialogs};
    PresetTransfer transfer{model, library, &dialogs, &menu, &chooser, PresetTransferHost{[] { return true; }}};
    fs::path source;

    // source is only a path here; tests create it by writing files into it. The presets folder is
    // made up front so imports have a library to go into.
    void SetUp() override {
        model.ResetDocument();
        model.ResetUndoHistory();
        source = home.home() / "source";
        fs::create_directories(userPresetsFolder());
    }
    fs::path homeFolder() const { return userPresetsFolder(); }
    // Lists the preset names in a library folder, with "" meaning Home.
    std::vector<std::string> namesIn(const std::string& folder = "") const {
        return PresetTransfer::libraryPresetNames(folder);
    }
};

TEST(PresetTransferNames, NamesAndSuffixes) {
    // The import name is the unescaped file stem, trimmed, or "Imported preset" when nothing is
    // left. So "%20Pad%3A1 " decodes to " Pad:1 " and trims to "Pad:1". Longer stems are cut to 30
    // bytes.
    EXPECT_EQ(importNameOf("/x/   .json"), "Imported preset");
    EXPECT_EQ(importNameOf("/x/%20Pad%3A1 .json"), "Pad:1");
    EXPECT_EQ(importNameOf("/x/" + std::string(40, 'q') + ".json"), std::string(30, 'q'));
    // The destination folder name is cleaned like a new folder name and cut to 30 bytes on whole
    // characters: 29 'k' plus the 2-byte "ü" make 31, so the "ü" goes.
    EXPECT_EQ(importDestinationName("  .Kits/Set:1\\x  "), "-Kits-Set-1-x");
    EXPECT_EQ(importDestinationName(std::string(29, 'k') + "ü"), std::string(29, 'k'));

    const std::string thirty(30, 'n');
    // The whole result stays within 30 bytes. " (imported)" is 11 bytes, leaving 19 for the name;
    // " (imported 12)" is 14 bytes, leaving 16.
    EXPECT_EQ(withNameSuffix(thirty, " (imported)"), std::string(19, 'n') + " (imported)");
    EXPECT_EQ(withNameSuffix(thirty, " (imported 12)"), std::string(16, 'n') + " (imported 12)");
    EXPECT_EQ(withNameSuffix("Short", " (imported)"), "Short (imported)");
    // The 19-byte cut ends in the two spaces, which are trimmed before the suffix is added.
    EXPECT_EQ(withNameSuffix(std::string(17, 'a') + "  " + std::string(11, 'b'), " (imported)"),
              std::string(17, 'a') + " (imported)");  // trailing white space goes after the cut
    // Clashes are found ignoring case. The first clash adds " (imported)", and later ones take the
    // next free number: with "(imported)" and "(imported 2)" taken, the result is 3.
    EXPECT_EQ(uniqueImportName("Bass", {"kick"}), "Bass");
    EXPECT_EQ(uniqueImportName("Bass", {"bass"}), "Bass (imported)");
    EXPECT_EQ(uniqueImportName("Bass", {"bass", "BASS (IMPORTED)", "Bass (imported 2)"}), "Bass (imported 3)");

    const std::pair<std::string, std::string> exportNames[] = {
        {"  kick: 1/2\\3 ", "kick- 1-2-3"}, {".hidden", "hidden"}, {"..", "-"}, {"...", "--"}};
    // Export names are trimmed, ':', '/' and '\' become '-', and a leading dot is dropped. A name
    // made only of dots comes out as dashes: ".." gives "-".
    for (const auto& [in, out] : exportNames) EXPECT_EQ(sanitizeExportName(in), out) << in;
    // The length argument keeps the embedded NUL in the string; it becomes '-'.
    EXPECT_EQ(sanitizeExportName(std::string("a\0b", 3)), "a-b");
}

TEST(PresetTransferNames, SummaryTexts) {
    // Fields are presets written, presets not written, samples written. Only the all-zero result
    // gives the "nothing yet" text; {0, 3, 0} still reports its failures.
    EXPECT_EQ(exportAllSummaryText({}), "No presets to export yet.");
    EXPECT_EQ(exportAllSummaryText({1, 0, 1}), "Exported 1 preset and 1 sample as WAV in \"samples\".");
    EXPECT_EQ(exportAllSummaryText({2, 1, 0}),
              "Exported 2 presets and 0 samples as WAV in \"samples\".\n1 preset could not be written.");
    EXPECT_EQ(exportAllSummaryText({0, 3, 0}),
              "Exported 0 presets and 0 samples as WAV in \"samples\".\n3 presets could not be written.");

    // The result text depends on whether the name was changed to avoid a clash and whether the
    // preset could be loaded.
    EXPECT_EQ(importOneResultText({"Bass", false}, true), "Preset \"Bass\" imported.\nLoaded now.");
    EXPECT_EQ(importOneResultText({"Bass (imported)", true}, false),
              "Preset imported as \"Bass (imported)\" (name already existed).\nImported, but could not be loaded.");

    // Fields, in order: imported, renamed, folders created, unreadable or unwritable, over the
    // limit, invalid. A run that only met invalid files reads like an empty one. Zero lines are
    // left out, except "Imported 0 presets".
    EXPECT_EQ(importAllSummaryText({}), "No preset JSON files found.");
    EXPECT_EQ(importAllSummaryText({0, 0, 0, 0, 0, 4}), "No preset JSON files found.");
    EXPECT_EQ(importAllSummaryText({1, 0, 0, 0, 0, 0}), "Imported 1 preset.");
    EXPECT_EQ(importAllSummaryText({5, 2, 1, 1, 1, 1}),
              "Imported 5 presets.\nCreated 1 folder.\nRenamed 2 preset to avoid duplicates.\nSkipped 1 invalid "
              "file.\n1 file could not be read or written.\nLibrary full (max 1000): 1 preset not imported.");
    EXPECT_EQ(importAllSummaryText({0, 0, 2, 3, 4, 2}),
              "Imported 0 presets.\nCreated 2 folders.\nSkipped 2 invalid files.\n3 files could not be read or "
              "written.\nLibrary full (max 1000): 4 presets not imported.");
}

TEST_F(TransferFixture, MenuRowsRunTheirActions) {
    // Four action ids give five rows, with a disabled separator at index 2. actionIds maps each
    // row to its id, using 0 for the separator.
    transfer.ShowPresetFileMenu({1, 2, 3, 4});
    EXPECT_EQ(menu.labels(), (std::vector<std::string>{"Export current preset", "Export all presets", "",
                                                       "Import one preset", "Import all presets"}));
    EXPECT_TRUE(menu.items[2].separator);
    EXPECT_FALSE(menu.items[2].enabled);
    EXPECT_EQ(menu.options.width, 220);
    EXPECT_TRUE(menu.options.cascaded);
    EXPECT_EQ(transfer.actionIds, (std::vector<int32_t>{1, 2, 0, 3, 4}));

    // Choosing the separator or a row past the end starts nothing.
    menu.onChoose(2);  // the separator
    menu.onChoose(9);
    EXPECT_TRUE(chooser.requests().empty());
    // Rows 0, 1 and 3 each open a chooser: saving a file, picking a folder and opening a file.
    menu.onChoose(0);
    menu.onChoose(1);
    menu.onChoose(3);
    ASSERT_EQ(chooser.requests().size(), 3u);
    EXPECT_EQ(chooser.requests()[0].title, "Export current preset");
    EXPECT_EQ(chooser.requests()[0].mode, ui::FileChooserRequest::Mode::saveFile);
    EXPECT_EQ(chooser.requests()[0].proposedName, "New Preset.json");
    EXPECT_EQ(chooser.requests()[0].filters[0].name, "Kep Sample Preset");
    EXPECT_EQ(chooser.requests()[1].title, "Export all presets");
    EXPECT_EQ(chooser.requests()[1].mode, ui::FileChooserRequest::Mode::openFolder);
    EXPECT_EQ(chooser.requests()[2].title, "Import one preset");
    EXPECT_EQ(chooser.requests()[2].mode, ui::FileChooserRequest::Mode::openFile);
    // Import-all first asks for a destination in a prompt whose text may be left empty.
    menu.onChoose(4);
    EXPECT_EQ(dialogs.last().kind, "prompt");
    EXPECT_EQ(dialogs.last().title, "Import all presets");
    EXPECT_EQ(dialogs.last().confirmLabel, "Continue");
    EXPECT_FALSE(dialogs.last().requireText);
}

TEST_F(TransferFixture, ExportCurrentPreset) {
    model.document.preset_name = "a/b";
    // The answer is queued before the request and is delivered only when the loop runs.
    chooser.answer({home.home() / "out" / "mine"});
    transfer.ExportCurrentPreset();
    // The proposed name is the preset name escaped like a library file name: "a/b" becomes
    // "a%2Fb.json".
    EXPECT_EQ(chooser.requests()[0].proposedName, "a%2Fb.json");
    // Running the loop delivers the chosen path, which is written as given even without a ".json"
    // extension. A successful export shows no dialog.
    loop.runPending();
    const auto written = json::parse(test::readTextFile(home.home() / "out" / "mine"));
    // Inside the file the name stays unescaped.
    EXPECT_EQ(written["kep_sample"]["preset_name"], "a/b");
    EXPECT_TRUE(dialogs.requests.empty());

    model.document.preset_name.clear();
    // An empty preset name proposes "preset.json".
    transfer.ExportCurrentPreset();
    EXPECT_EQ(chooser.requests()[1].proposedName, "preset.json");

    fs::create_directories(home.home() / "dir.json");
    // The target is a folder, so the write fails and an alert reports it.
    transfer.ExportCurrentPresetTo(home.home() / "dir.json");
    ASSERT_FALSE(dialogs.alerts().empty());
    EXPECT_EQ(dialogs.alerts().back().title, "Export preset");
    EXPECT_EQ(dialogs.alerts().back().message, "Could not save the file.");
}

TEST_F(TransferFixture, ImportOneRenamesOnClashesAndLoads) {
    test::writeTextFile(homeFolder() / "bass.json", presetText("old bass"));
    test::writeTextFile(source / "Bass.json", presetText("new bass"));
    // "Bass" clashes with "bass.json" when case is ignored, so it is renamed, then loaded, and the
    // document takes the new name.
    transfer.ImportOnePresetFrom(source / "Bass.json");
    EXPECT_EQ(dialogs.last().title, "Import preset");
    EXPECT_EQ(dialogs.last().message,
              "Preset imported as \"Bass (imported)\" (name already existed).\nLoaded now.");
    EXPECT_EQ(model.document.preset_name, "Bass (imported)");
    // A second import takes the next number.
    transfer.ImportOnePresetFrom(source / "Bass.json");
    EXPECT_EQ(dialogs.last().message,
              "Preset imported as \"Bass (imported 2)\" (name already existed).\nLoaded now.");
    // The stored file keeps the source's bytes, including the inner name "new bass", even though
    // it is filed under the new name.
    EXPECT_EQ(test::readTextFile(homeFolder() / "Bass (imported 2).json"), presetText("new bass"));  // unchanged bytes

    test::writeTextFile(source / "   .json", presetText());
    // A blank stem falls back to "Imported preset".
    transfer.ImportOnePresetFrom(source / "   .json");
    EXPECT_EQ(dialogs.last().message, "Preset \"Imported preset\" imported.\nLoaded now.");
}

TEST_F(TransferFixture, ImportOneRefusals) {
    struct Case {
        const char* file;
        std::string text;
        std::string message;
    };
    // A sampler document at the top level carrying the version "v2".
    const std::string newerSampler = json{{"slots", json::array()}, {"version", "v2"}}.dump();
    // A steps part carrying the version "v99".
    const std::string newerSteps = json{{"kep_steps", {{"version", "v99"}}}, {"format_version", 1}}.dump();
    // Unknown content and broken JSON are invalid. A format_version of 2 and the newer sampler or
    // steps versions give the "newer version" text. A steps part that is not an object is invalid,
    // and a non-.json file gives only the message prefix.
    const Case cases[] = {
        {"notes.json", "{\"notes\": 1}", "Could not import preset. Selected file is not a valid preset JSON."},
        {"broken.json", "{", "Could not import preset. Selected file is not a valid preset JSON."},
        {"newer.json", json{{"kep_sample", {{"slots", json::array()}}}, {"format_version", 2}}.dump(),
         "Could not import preset. This preset was created with a newer version of Kep Sample and can't be imported "
         "by this version."},
        {"v2.json", newerSampler,
         "Could not import preset. This preset was created with a newer version of Kep Sample and can't be imported "
         "by this version."},
        {"steps.json", newerSteps,
         "Could not import preset. This preset was created with a newer version of Kep Sample and can't be imported "
         "by this version."},
        {"badsteps.json", json{{"kep_steps", 5}, {"format_version", 1}}.dump(),
         "Could not import preset. Selected file is not a valid preset JSON."},
        {"preset.txt", presetText(), "Could not import preset. "},
    };
    for (const Case& c : cases) {
        test::writeTextFile(source / c.file, c.text);
        transfer.ImportOnePresetFrom(source / c.file);
        EXPECT_EQ(dialogs.last().message, c.message) << c.file;
    }
    transfer.ImportOnePresetFrom(source / "missing.json");
    EXPECT_EQ(dialogs.last().message, "Could not import preset. Could not read the selected file.");
    // None of these attempts left a preset in Home.
    EXPECT_TRUE(namesIn().empty());

    // A fractional format version is not a version.
    test::writeTextFile(source / "frac.json",
                        json{{"kep_sample", {{"slots", json::array()}}}, {"format_version", 1.5}}.dump());
    // A format_version of 1.5 is ignored, so the file imports under its stem.
    transfer.ImportOnePresetFrom(source / "frac.json");
    EXPECT_EQ(dialogs.last().message, "Preset \"frac\" imported.\nLoaded now.");
}

TEST_F(TransferFixture, ImportAllIntoHomeMirrorsTopLevelFolders) {
    test::writeTextFile(source / "One.json", presetText());
    test::writeTextFile(source / "Two.json", presetText());
    // "[]" is valid JSON but no preset, so it counts as invalid.
    test::writeTextFile(source / "bad.json", "[]");
    // Only the top-level folder is mirrored: "a/b/c.json" lands in folder "a" beside "a/top.json".
    test::writeTextFile(source / "a" / "b" / "c.json", presetText());
    test::writeTextFile(source / "a" / "top.json", presetText());
    // The hidden folder is skipped and the empty folder is never created.
    test::writeTextFile(source / ".hidden" / "h.json", presetText());
    fs::create_directories(source / "empty");
    // The existing "one" clashes with the incoming "One", which makes the one rename.
    test::writeTextFile(homeFolder() / "one.json", presetText());

    std::string error;
    const ImportAllSummary summary = PresetTransfer::ImportAllPresetsFrom(source, "", error);
    EXPECT_EQ(error, "");
    // 4 imported, 1 renamed, 1 folder ("a"), 0 failed, 0 over the limit, 1 invalid.
    EXPECT_EQ(summary, (ImportAllSummary{4, 1, 1, 0, 0, 1}));
    EXPECT_EQ(namesIn(), (std::vector<std::string>{"one", "One (imported)", "Two"}));
    EXPECT_EQ(namesIn("a"), (std::vector<std::string>{"c", "top"}));
    EXPECT_FALSE(fs::exists(homeFolder() / "empty"));

    // The same run again into a named folder: everything below the source goes there.
    const ImportAllSummary named = PresetTransfer::ImportAllPresetsFrom(source, "Kits", error);
    // Kits is new and empty, so nothing is renamed; its creation is the one folder.
    EXPECT_EQ(named, (ImportAllSummary{4, 0, 1, 0, 0, 1}));
    EXPECT_EQ(namesIn("Kits"), (std::vector<std::string>{"c", "One", "top", "Two"}));

    // A missing source is reported through the error text; the call does not throw.
    PresetTransfer::ImportAllPresetsFrom(home.home() / "nothing here", "", error);
    EXPECT_EQ(error, "Selected folder no longer exists.");
}

TEST_F(TransferFixture, ImportAllReservedNamesAndTheDialogs) {
    // "home" and "factory" are refused in any case and after trimming, before any chooser opens.
    for (const char* typed : {"home", "HOME", "factory", " Factory "}) {
        transfer.ImportAllDestinationChosen(typed);
        EXPECT_EQ(dialogs.last().title, "Import presets");
        EXPECT_EQ(dialogs.last().message, "\"" + importDestinationName(typed) + "\" is a reserved name.");
    }
    EXPECT_TRUE(chooser.requests().empty());

    test::writeTextFile(source / "x.json", presetText());
    transfer.RunImportAllPresetsDialog();
    // The chooser's answer is queued first. Entering "Drums" in the prompt makes the folder
    // request, and running the loop delivers the answer and shows the summary.
    chooser.answer({source});
    dialogs.enter("Drums");
    ASSERT_EQ(chooser.requests().size(), 1u);
    EXPECT_EQ(chooser.requests()[0].title, "Import all presets");
    loop.runPending();
    EXPECT_EQ(dialogs.last().message, "Imported 1 preset.\nCreated 1 folder.");
    EXPECT_EQ(namesIn("Drums"), std::vector<std::string>{"x"});

    // The same missing-folder text as ImportAllPresetsFrom gives, with the dialog's prefix in
    // front.
    transfer.ImportAllPresetsFromFolder(home.home() / "gone", "");
    EXPECT_EQ(dialogs.last().message, "Could not import presets. Selected folder no longer exists.");
}

TEST_F(TransferFixture, LibraryLimitOfAThousand) {
    for (int i = 0; i < 990; ++i) test::writeTextFile(homeFolder() / ("p" + std::to_string(i) + ".json"), "{}");
    // Files two levels down inside a hidden folder still count toward the limit, making 990 + 8 =
    // 998.
    for (int i = 0; i < 8; ++i) test::writeTextFile(homeFolder() / "Deep" / ".x" / ("q" + std::to_string(i) + ".json"), "{}");
    for (int i = 0; i < 5; ++i) test::writeTextFile(source / ("new" + std::to_string(i) + ".json"), presetText());
    ASSERT_EQ(countLibraryPresets(homeFolder()), 998);

    std::string error;
    // Only 2 fit under 1000; the other 3 are skipped.
    ImportAllSummary summary = PresetTransfer::ImportAllPresetsFrom(source, "", error);
    EXPECT_EQ(summary.imported, 2);
    EXPECT_EQ(summary.skippedLibraryFull, 3);
    EXPECT_TRUE(importAllSummaryText(summary).ends_with("\nLibrary full (max 1000): 3 presets not imported."));

    // The library is full, so all 5 are skipped and "More" is never created.
    summary = PresetTransfer::ImportAllPresetsFrom(source, "More", error);
    EXPECT_EQ(summary, (ImportAllSummary{0, 0, 0, 0, 5, 0}));
    EXPECT_FALSE(fs::exists(homeFolder() / "More"));
    test::writeTextFile(source / "sub" / "s.json", presetText());
    // The new file in "sub" is the sixth skip, and its folder is not created either.
    summary = PresetTransfer::ImportAllPresetsFrom(source, "", error);
    EXPECT_EQ(summary.skippedLibraryFull, 6);
    EXPECT_FALSE(fs::exists(homeFolder() / "sub"));
}

TEST_F(TransferFixture, CollectingReachesNineLevels) {
    fs::path folder = source;
    // Files sit at depths 0 to 10, one per level.
    for (int level = 0; level <= 10; ++level) {
        test::writeTextFile(folder / ("level" + std::to_string(level) + ".json"), "{}");
        folder /= "d";
    }
    const auto files = collectPresetFilesRecursive(source, 0);
    // Starting at depth 0, ten files come back, levels 0 to 9; level 10 is not reached, and the
    // deepest file comes last.
    ASSERT_EQ(files.size(), 10u);
    EXPECT_EQ(files.back().filename(), "level9.json");
}

TEST_F(TransferFixture, ExportAllWritesPresetsAndSlotSamples) {
    std::string error;
    fs::create_directories(home.home() / "out");
    // An empty library exports nothing but still returns the all-zero result.
    EXPECT_EQ(exportAllSummaryText(transfer.exportLibraryTo(home.home() / "out", error)), "No presets to export yet.");

    // Slots 0 and 1 have display names that differ only in case, and slot 3 has none.
    test::writeTextFile(homeFolder() / "Kit%2F1.json", presetText("Kit", {{0, "kick"}, {1, "Kick"}, {3, ""}}));
    test::writeTextFile(homeFolder() / "Drums" / "Loop.json", presetText("Loop", {{5, "br/eak"}}));
    test::writeTextFile(homeFolder() / "Drums" / "Empty.json", presetText("Empty"));
    test::writeTextFile(homeFolder() / "Junk.json", "not json");
    const ExportAllResult result = transfer.exportLibraryTo(home.home() / "out", error);
    EXPECT_EQ(error, "");
    // 4 presets (Junk is copied although it is not JSON), 0 failures, and 4 samples; "Empty" has
    // none.
    EXPECT_EQ(result, (ExportAllResult{4, 0, 4}));
    const fs::path root = home.home() / "out" / "Kep Sample Presets";
    // Preset files are copied byte for byte under their escaped names, beneath the export's root
    // folder.
    EXPECT_EQ(test::readTextFile(root / "Kit%2F1.json"), test::readTextFile(homeFolder() / "Kit%2F1.json"));
    EXPECT_TRUE(fs::exists(root / "Junk.json"));
    EXPECT_TRUE(fs::exists(root / "Drums" / "Empty.json"));
    // Samples go under samples/ plus the sanitised preset path ("Kit%2F1" decodes to "Kit/1",
    // which becomes "Kit-1"). A display name clashing ignoring case gets " (slot N)" with a
    // 1-based N. No display name gives "slot N".
    EXPECT_TRUE(fs::exists(root / "samples" / "Kit-1" / "kick.wav"));
    EXPECT_TRUE(fs::exists(root / "samples" / "Kit-1" / "Kick (slot 2).wav"));
    EXPECT_TRUE(fs::exists(root / "samples" / "Kit-1" / "slot 4.wav"));
    // Subfolders are mirrored, and the display name is sanitised: "br/eak" becomes "br-eak".
    EXPECT_TRUE(fs::exists(root / "samples" / "Drums" / "Loop" / "br-eak.wav"));
    // A preset without samples gets no samples folder.
    EXPECT_FALSE(fs::exists(root / "samples" / "Drums" / "Empty"));
    EXPECT_EQ(exportAllSummaryText(result), "Exported 4 presets and 4 samples as WAV in \"samples\".");

    // Importing the folder that holds the export gives the library back.
    test::ScopedStorageHome other;
    fs::create_directories(userPresetsFolder());
    const ImportAllSummary summary = PresetTransfer::ImportAllPresetsFrom(home.home() / "out", "", error);
    // Kit, Loop and Empty come back and Junk is invalid. The export's layout is restored, with
    // "Kit/1" in Home and "Drums" as a folder.
    EXPECT_EQ(summary.imported, 3);
    EXPECT_EQ(summary.invalid, 1);  // the file that is no JSON
    EXPECT_EQ(PresetTransfer::libraryPresetNames(""), (std::vector<std::string>{"Kit/1"}));
    EXPECT_EQ(PresetTransfer::libraryPresetNames("Drums"), (std::vector<std::string>{"Empty", "Loop"}));
    // The imported file is byte for byte the one first written.
    EXPECT_EQ(test::readTextFile(userPresetsFolder() / "Drums" / "Loop.json"), presetText("Loop", {{5, "br/eak"}}));

    // Names from a preset file are cut so that every file name fits.
    test::writeTextFile(homeFolder() / "Long.json", presetText("Long", {{0, std::string(300, 'x')}, {1, std::string(300, 'x')}}));
    transfer.exportLibraryTo(home.home() / "out", error);
    // 300-byte names are cut to 239 bytes, so even with " (slot 2)" (9 bytes) and ".wav" the file
    // name is 252 bytes, within 255.
    EXPECT_TRUE(fs::exists(root / "samples" / "Long" / (std::string(239, 'x') + ".wav")));
    EXPECT_TRUE(fs::exists(root / "samples" / "Long" / (std::string(239, 'x') + " (slot 2).wav")));

    transfer.ExportAllPresetsTo(home.home() / "gone");
    EXPECT_EQ(dialogs.last().message, "Could not export presets. Selected folder no longer exists.");
    // A file sits where the export's root folder must be created, so creating it fails.
    test::writeTextFile(home.home() / "file" / "Kep Sample Presets", "a file where the folder should be");
    transfer.ExportAllPresetsTo(home.home() / "file");
    EXPECT_EQ(dialogs.last().message, "Could not export presets. Could not create the destination folder.");
}

} // namespace
} // namespace kep::vst3::winui
