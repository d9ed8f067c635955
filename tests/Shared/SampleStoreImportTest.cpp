// Importing preset files: the document forms, restored samples, free names, the library limit,
// import one with its load, import all into Home or one folder, and every result text.

#include <nlohmann/json.hpp>

#include "SampleStoreFilesFixture.h"
#include "platform/Base64.h"
#include "Shared/SampleStore/PresetDocument.h"

namespace kep {
namespace {

namespace fs = std::filesystem;
using testing::SampleStoreFilesTestBase;

// The message shared by both ways a document can be too new for this reader.
const std::string kNewerText =
    "This preset was created with a newer version of Kep Sample and can't be imported by this version. Please update "
    "the app to import it.";

// Names compare case-insensitively, including non-ASCII letters, and a clash adds " (imported)",
// then " (imported 2)", " (imported 3)" and so on. The result is held to 30 characters by cutting
// the base and trimming trailing spaces. The 30-letter name keeps 19 letters before the
// 11-character " (imported)", and "Twenty chars here  x" cut to 19 ends in spaces that are
// trimmed.
TEST(PresetImportNamesTest, UniqueNames) {
    struct Case {
        std::string name;
        std::vector<std::string> taken;
        std::string expected;
    };
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd0123456789";
    const std::vector<Case> cases{
        {"Bass", {}, "Bass"},
        {"Bass", {"bass"}, "Bass (imported)"},
        {"Bass", {"bass", "BASS (IMPORTED)"}, "Bass (imported 2)"},
        {"Bass", {"bass", "Bass (imported)", "Bass (imported 2)"}, "Bass (imported 3)"},
        {forty.substr(0, 30), {forty.substr(0, 30)}, "ABCDEFGHIJKLMNOPQRS (imported)"},
        {"Long name with space at 19", {"Long name with space at 19"}, "Long name with spac (imported)"},
        {"Twenty chars here  x", {"twenty chars here  x"}, "Twenty chars here (imported)"},
        {"K\xc3\xa9ps", {"K\xc3\x89PS"}, "K\xc3\xa9ps (imported)"},
    };
    for (const Case& c : cases) EXPECT_EQ(uniqueImportName(c.name, c.taken), c.expected) << c.name;
    // With " (imported)" also taken, the 13-character " (imported 2)" leaves room for only 17 base
    // characters.
    EXPECT_EQ(uniqueImportName(forty.substr(0, 30), {forty.substr(0, 30), "ABCDEFGHIJKLMNOPQRS (imported)"}),
              "ABCDEFGHIJKLMNOPQ (imported 2)");
}

// importOneResultMessage takes {name, renamed, restored sample count} and whether loading worked.
// importAllResultMessage's braces begin with imported, created folders and invalid files, then
// read-or-write failures and library-full counts. Only the imported line always shows, and zero
// counts are left out. The empty summary, and one with only restored samples, read as nothing
// found.
TEST(PresetImportNamesTest, ResultTexts) {
    EXPECT_EQ(importOneResultMessage({"Bass (imported)", true, 0}, true),
              "Preset imported as \"Bass (imported)\" (name already existed).\nLoaded now.");
    EXPECT_EQ(importOneResultMessage({"Bass", false, 1}, false),
              "Preset \"Bass\" imported.\nImported, but could not be loaded.\nRestored 1 sample file.");
    EXPECT_EQ(importOneResultMessage({"Bass", false, 2}, true), "Preset \"Bass\" imported.\nLoaded now.\nRestored 2 sample files.");

    EXPECT_EQ(importAllResultMessage({}), "No preset JSON files found.");
    ImportAllSummary onlyRestored;
    onlyRestored.restoredSamples = 3;
    EXPECT_EQ(importAllResultMessage(onlyRestored), "No preset JSON files found.");
    EXPECT_EQ(importAllResultMessage({0, 0, 1, 0, 0, 0, 0}), "Imported 0 presets.\nSkipped 1 invalid file.");
    EXPECT_EQ(importAllResultMessage({1, 1, 2, 1, 1, 1, 1}),
              "Imported 1 preset.\nCreated 1 folder.\nRenamed 1 preset to avoid duplicates.\nSkipped 2 invalid files.\n"
              "1 file could not be read or written.\nLibrary full (max 1000): 1 preset not imported.\n"
              "Restored 1 sample file.");
    EXPECT_EQ(importAllResultMessage({5, 2, 0, 3, 5, 2, 2}),
              "Imported 5 presets.\nCreated 2 folders.\nRenamed 2 presets to avoid duplicates.\n"
              "3 files could not be read or written.\nLibrary full (max 1000): 5 presets not imported.\n"
              "Restored 2 sample files.");
}

class SampleStoreImportTest : public SampleStoreFilesTestBase {
protected:
    void SetUp() override { installHostedFakes(); }

    fs::path outside(const std::string& name) const { return env.outside(name); }

    // An encoded default preset carrying the given name inside the document.
    static std::string plainPreset(const std::string& name = "P") { return encodeSamplePreset(presetNamed(name)); }

    void writePresetText(const fs::path& file, const std::string& text) { testing::writeText(file, text); }

    // The text of a library preset, or an empty string when no such file exists, so emptiness
    // tests presence.
    std::string libraryText(const std::string& name, const PresetFolderName& folder = std::nullopt) {
        const auto file = findPresetFile(name, folder);
        return file ? testing::readText(*file) : std::string();
    }
};

// The file is Bass.json and the library already holds "bass", so the name taken from the file name
// clashes case-insensitively and becomes "Bass (imported)". The import is loaded at once, under
// the library name rather than the name inside the document.
TEST_F(SampleStoreImportTest, ImportOneStoresLoadsAndReports) {
    storePreset("bass");
    const fs::path file = outside("in") / "Bass.json";
    SamplePreset p = presetNamed("Inside name");
    p.slots[0].filterLpf = 21;
    writePresetText(file, encodeSamplePreset(p));

    store.requestImportOne();
    EXPECT_TRUE(store.isImportOnePresetPickerPresented());
    store.finishImportOne(FilePickerResult::success({file}));
    EXPECT_FALSE(store.isImportOnePresetPickerPresented());
    EXPECT_EQ(alertTitle(), "Import preset");
    EXPECT_EQ(alertMessage(), "Preset imported as \"Bass (imported)\" (name already existed).\nLoaded now.");
    EXPECT_TRUE(store.dialog()->prefersGlobalAccent);
    EXPECT_EQ(store.preset().slots[0].filterLpf, 21);
    EXPECT_EQ(store.preset().presetName, "Bass (imported)");
    EXPECT_EQ(store.currentPresetName(), "Bass (imported)");
    EXPECT_FALSE(store.currentPresetFolderName());
    // The library file holds the re-encoded document with the preset's own name.
    EXPECT_EQ(parseSamplePreset(libraryText("Bass (imported)")).presetName, "Inside name");

    // Importing the same file again finds both names taken and goes on to "(imported 2)".
    store.finishImportOne(FilePickerResult::success({file}));
    EXPECT_EQ(store.currentPresetName(), "Bass (imported 2)");
}

// The library name comes from the file name: the extension is removed whatever its case, percent
// escapes like %20 are decoded while a lone % is kept, the result is cut to 30 characters, and a
// blank stem falls back to "Imported preset". Each stored name differs from the others, so none is
// renamed.
TEST_F(SampleStoreImportTest, ImportOneNamesFromTheFileName) {
    struct Case {
        std::string fileName;
        std::string stored;
    };
    const std::vector<Case> cases{
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcd0123456789.json", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd"},
        {"   .json", "Imported preset"},
        {"Lead%20Pad.JSON", "Lead Pad"},
        {"100%.json", "100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const fs::path file = outside("names") / c.fileName;
        writePresetText(file, plainPreset());
        const ImportedPreset imported = store.importOnePresetFile(file);
        EXPECT_EQ(imported.name, c.stored);
        EXPECT_FALSE(imported.nameChanged);
        EXPECT_FALSE(libraryText(c.stored).empty());
    }
}

TEST_F(SampleStoreImportTest, ImportOneRefusals) {
    const fs::path folder = outside("refused");
    struct Case {
        std::string name;
        std::string fileName;
        std::string text;
        std::string message;
    };
    // A plain preset whose version is a newer string, one of the two forms reported as too new.
    nlohmann::json newerPlain = nlohmann::json::parse(plainPreset());
    newerPlain["version"] = "v9";
    const std::vector<Case> cases{
        {"combined of a newer format", "a.json", "{\"format_version\":2,\"kep_sample\":" + plainPreset() + "}",
         kNewerText},
        {"plain preset of a newer version", "b.json", newerPlain.dump(), kNewerText},
        {"envelope alone",
         "c.json", "{\"format\":\"kep-sample-preset\",\"version\":1,\"preset\":" + plainPreset() + ",\"samples\":{}}",
         "Selected file is not a valid preset JSON."},
        {"not JSON", "d.json", "hello", "Selected file is not a valid preset JSON."},
        {"not a JSON file", "e.txt", plainPreset(), "Selected file is not a valid preset JSON."},
        {"refused sequencer half", "f.json", "{\"kep_steps\":{\"version\":\"v99\"}}",
         "Selected file is not a valid preset JSON."},
    };
    // The sequencer closure rejects any half containing "v99", so only the last case is refused
    // through it.
    store.drumsValidateStepsHalf = [](const SampleStore::Bytes& bytes) {
        return std::string(bytes.begin(), bytes.end()).find("v99") != std::string::npos
                   ? PresetLoadOutcome::corruptData()
                   : PresetLoadOutcome::success();
    };
    // Each refusal gives the same prefix and stores nothing, as the library count after the loop
    // confirms.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writePresetText(folder / c.fileName, c.text);
        store.finishImportOne(FilePickerResult::success({folder / c.fileName}));
        EXPECT_EQ(alertTitle(), "Import preset");
        EXPECT_EQ(alertMessage(), "Could not import preset. " + c.message);
    }
    EXPECT_EQ(libraryPresetCount(), 0);

    // A vanished file keeps the import prefix, while a panel error uses the file-opening prefix
    // instead; cancelling and an empty selection show no alert.
    store.finishImportOne(FilePickerResult::success({folder / "gone.json"}));
    EXPECT_EQ(alertMessage(), "Could not import preset. Selected file no longer exists.");
    store.finishImportOne(FilePickerResult::failure(platform::Error::file(259, "Broken panel.")));
    EXPECT_EQ(alertMessage(), "Could not open the selected file. Broken panel.");
    store.dialog.set(std::nullopt);
    store.finishImportOne(FilePickerResult::failure(platform::Error::cancelled()));
    store.finishImportOne(FilePickerResult::success({}));
    EXPECT_FALSE(store.dialog());
}

// The envelope's embedded samples are base64 and keyed by slot path. Of the five paths, two are
// restored: kits/kick.wav from the embedded map, and Recordings/rec.wav from the file under the
// storage root. The missing file keeps its path. The path leading up and out and the one starting
// at the filesystem root load nothing, even though outside.wav files were written nearby.
TEST_F(SampleStoreImportTest, DocumentFormsAndRestoredSamples) {
    const auto wav = testing::wavOf(testing::rampFrames(16), 32000);
    // A plain preset that also carries the envelope: its "preset" member with samples by path.
    SamplePreset inner = presetNamed("Env");
    inner.slots[0].samplePath = "kits/kick.wav";
    inner.slots[1].samplePath = "kits/missing.wav";
    inner.slots[2].samplePath = "Recordings/rec.wav";
    inner.slots[3].samplePath = "../outside.wav";
    inner.slots[4].samplePath = "/etc/passwd";
    nlohmann::json envelope = nlohmann::json::parse(encodeSamplePreset(presetNamed("Outer")));
    envelope["format"] = "kep-sample-preset";
    envelope["version"] = 1;
    envelope["preset"] = samplePresetToJson(inner);
    envelope["samples"] = {{"kits/kick.wav", platform::base64Encode(wav)}};
    testing::writeBytes(env.root() / "Recordings" / "rec.wav", wav);
    testing::writeBytes(env.root() / "outside.wav", wav);
    testing::writeBytes(env.base() / "data" / "outside.wav", wav);

    const DecodedImportDocument decoded = decodeImportDocument(envelope.dump());
    ASSERT_TRUE(decoded.document);
    EXPECT_EQ(decoded.restoredSamples, 2);
    const SamplePreset restored = parseSamplePreset(*decoded.document);
    EXPECT_EQ(restored.presetName, "Env");
    // A restored slot carries the bytes, the file name with and without its extension, an empty
    // path and a new 36-character ID.
    EXPECT_EQ(restored.slots[0].sampleData->span().size(), wav.size());
    EXPECT_EQ(restored.slots[0].sourceFileName, "kick.wav");
    EXPECT_EQ(restored.slots[0].displayFileName, "kick");
    EXPECT_TRUE(restored.slots[0].samplePath.empty());
    EXPECT_EQ(restored.slots[0].sampleID.size(), 36u);
    EXPECT_FALSE(restored.slots[1].sampleData);
    EXPECT_EQ(restored.slots[1].samplePath, "kits/missing.wav");
    EXPECT_TRUE(restored.slots[2].sampleData);
    EXPECT_FALSE(restored.slots[3].sampleData);
    EXPECT_FALSE(restored.slots[4].sampleData);

    // An envelope of another format is read as the document it also is.
    nlohmann::json other = envelope;
    other.erase("slots");
    other["format"] = "something else";
    other["kep_sample"] = nlohmann::json::parse(encodeSamplePreset(presetNamed("Outer")));
    const auto otherDoc = decodeImportDocument(other.dump()).document;
    ASSERT_TRUE(otherDoc);
    EXPECT_EQ(parseSamplePreset(*otherDoc).presetName, "Outer");  // without a sequencer half, the plain form
    // The envelope's integer "version" makes the plain reader refuse the preset it wraps.
    envelope["format"] = "something else";
    EXPECT_FALSE(decodeImportDocument(envelope.dump()).document);

    // A combined document keeps its sequencer half and use flag; a sequencer half alone is enough.
    const std::string combined =
        "{\"kep_sample\":" + plainPreset("C") + ",\"kep_steps\":{\"tracks\":[]},\"use_sequencer\":false}";
    const auto combinedDoc = decodeImportDocument(combined).document;
    ASSERT_TRUE(combinedDoc);
    EXPECT_EQ(classifyPresetDocument(*combinedDoc), PresetDocumentKind::combined);
    EXPECT_EQ(readUseSequencerFlag(*combinedDoc), false);
    EXPECT_EQ(extractPresetMember("kep_steps", *combinedDoc), "{\"tracks\":[]}");
    // A document holding only the sequencer half is accepted and has no sample half.
    const auto stepsOnly = decodeImportDocument("{\"kep_steps\":{\"tracks\":[]}}").document;
    ASSERT_TRUE(stepsOnly);
    EXPECT_FALSE(extractPresetMember("kep_sample", *stepsOnly));
    // Slots that are not an array, with a newer version string, give no document.
    EXPECT_FALSE(decodeImportDocument("{\"slots\":\"nope\",\"version\":\"v9\"}").document);
}

// Four presets import: Top.json, A/B/x.json, A/y.json and Kits%2FLive/k.json. The deeper x lands
// in A because only first-level folders are recreated, so 2 folders are made, and Kits%2FLive is
// decoded to Kits/Live. Top clashes with the stored Top and is renamed. Broken.json is the one
// invalid file; notes.txt, the hidden file, the blank-named folder and both links are passed over
// without being counted.
TEST_F(SampleStoreImportTest, ImportAllIntoHomeRecreatesFirstLevelFolders) {
    const fs::path picked = outside("all");
    writePresetText(picked / "Top.json", plainPreset());
    writePresetText(picked / "notes.txt", "not a preset");
    writePresetText(picked / ".Hidden.json", plainPreset());
    writePresetText(picked / "Broken.json", "{");
    writePresetText(picked / "A" / "B" / "x.json", plainPreset());
    writePresetText(picked / "A" / "y.json", plainPreset());
    writePresetText(picked / "   " / "skipped.json", plainPreset());
    writePresetText(picked / "Kits%2FLive" / "k.json", plainPreset());
    storePreset("Top");
    // Links are never followed: neither a linked folder nor a linked file counts.
    fs::create_symlink(outside("elsewhere"), picked / "Linked");
    writePresetText(outside("elsewhere") / "far.json", plainPreset());
    fs::create_symlink(picked / "Top.json", picked / "Link.json");

    // With the default destination, the prompt can be confirmed at once and shows no note;
    // confirming swaps the destination prompt for the folder picker.
    store.requestImportAll();
    EXPECT_TRUE(store.isImportAllDestinationPresented());
    EXPECT_TRUE(store.canConfirmImportAllDestination());
    EXPECT_FALSE(store.importAllDestinationNote());
    store.confirmImportAllDestination();
    EXPECT_FALSE(store.isImportAllDestinationPresented());
    EXPECT_TRUE(store.isImportAllFolderPickerPresented());
    store.finishImportAll(FilePickerResult::success({picked}));
    EXPECT_FALSE(store.isImportAllFolderPickerPresented());
    EXPECT_EQ(alertTitle(), "Import presets");
    EXPECT_EQ(alertMessage(),
              "Imported 4 presets.\nCreated 2 folders.\nRenamed 1 preset to avoid duplicates.\nSkipped 1 invalid file.");
    EXPECT_EQ(presetNamesInFolder(std::nullopt), (std::vector<std::string>{"Top", "Top (imported)"}));
    EXPECT_EQ(userFolderNames(), (std::vector<std::string>{"A", "Kits/Live"}));
    EXPECT_EQ(presetNamesInFolder("A"), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(presetNamesInFolder("Kits/Live"), std::vector<std::string>{"k"});
}

// When the picked folder holds the export folder, its contents are imported from there. Bass and
// Drums/Kick give 2 presets and 1 new folder, while the samples folder is not taken as a user
// folder.
TEST_F(SampleStoreImportTest, ImportAllFindsAnExportFolderInsideThePickedOne) {
    const fs::path picked = outside("with-export");
    const fs::path exported = picked / "Kep Sample Presets";
    writePresetText(exported / "Bass.json", plainPreset());
    writePresetText(exported / "Drums" / "Kick.json", plainPreset());
    testing::writeBytes(exported / "samples" / "Bass" / "x.wav", testing::wavOf(testing::rampFrames(8), 32000));
    const ImportAllSummary summary = store.importAllPresets(picked, std::nullopt);
    EXPECT_EQ(summary.imported, 2);
    EXPECT_EQ(summary.createdFolders, 1);
    EXPECT_EQ(presetNamesInFolder("Drums"), std::vector<std::string>{"Kick"});
    EXPECT_FALSE(userFolderExists("samples"));
}

// The new-folder name is trimmed, has its slash replaced by '-', and matches an existing folder
// case-insensitively, so "  drums/kit  " resolves to DRUMS-KIT and the note says presets join it.
// A reserved name blocks confirming and leaves the prompt up.
TEST_F(SampleStoreImportTest, NewFolderPromptResolvesReservesAndAnnounces) {
    store.requestImportAll();
    store.importAllDestinationIsNewFolder.set(true);
    EXPECT_FALSE(store.canConfirmImportAllDestination());  // empty name

    ASSERT_TRUE(createUserFolder("DRUMS-KIT"));
    store.importAllNewFolderName.set("  drums/kit  ");
    EXPECT_EQ(store.resolvedImportAllFolderName(), "DRUMS-KIT");
    EXPECT_TRUE(store.importAllNewFolderExists());
    EXPECT_EQ(store.importAllDestinationNote(), "\"DRUMS-KIT\" already exists \u2014 presets will be added to it.");
    EXPECT_TRUE(store.canConfirmImportAllDestination());

    store.importAllNewFolderName.set("home");
    EXPECT_TRUE(store.isImportAllNewFolderNameReserved());
    EXPECT_EQ(store.importAllDestinationNote(), "\"home\" is a reserved name.");
    EXPECT_FALSE(store.canConfirmImportAllDestination());
    store.confirmImportAllDestination();
    EXPECT_TRUE(store.isImportAllDestinationPresented());

    store.importAllNewFolderName.set("Fresh");
    EXPECT_FALSE(store.importAllDestinationNote());
    store.confirmImportAllDestination();
    EXPECT_EQ(store.importAllDestinationFolderName, "Fresh");

    // The picker's outcome takes the destination whatever it is.
    store.finishImportAll(FilePickerResult::failure(platform::Error::cancelled()));
    EXPECT_FALSE(store.importAllDestinationFolderName);
    EXPECT_FALSE(store.dialog());
    store.importAllDestinationFolderName = "Fresh";
    store.finishImportAll(FilePickerResult::failure(platform::Error::file(4, "No folder.")));
    EXPECT_FALSE(store.importAllDestinationFolderName);
    EXPECT_EQ(alertMessage(), "Could not open the selected folder. No folder.");
    // A vanished folder gives the import-presets prefix.
    store.finishImportAll(FilePickerResult::success({env.base() / "vanished"}));
    EXPECT_EQ(alertMessage(), "Could not import presets. Selected folder no longer exists.");
}

// Presets sit one per level from depth 0 to 9. Depth 9 is past the limit, so p0 to p8 give 9
// imports, and the second p0 under d0 makes 10. Flattening puts both p0 files into DRUMS-KIT, so
// one is renamed "p0 (imported)", and no folder is created because DRUMS-KIT exists.
TEST_F(SampleStoreImportTest, NewFolderModeFlattensDownToTheDepthLimit) {
    ASSERT_TRUE(createUserFolder("DRUMS-KIT"));
    const fs::path picked = outside("deep");
    fs::path level = picked;
    for (int depth = 0; depth <= 9; ++depth) {
        writePresetText(level / ("p" + std::to_string(depth) + ".json"), plainPreset());
        level /= "d" + std::to_string(depth);
    }
    writePresetText(picked / "d0" / "p0.json", plainPreset());  // a second p0 deeper down
    const ImportAllSummary summary = store.importAllPresets(picked, std::string("DRUMS-KIT"));
    EXPECT_EQ(summary.imported, 10);  // levels 0..8 plus the second p0
    EXPECT_EQ(summary.nameChanged, 1);
    EXPECT_EQ(summary.createdFolders, 0);
    const auto names = presetNamesInFolder("DRUMS-KIT");
    EXPECT_NE(std::find(names.begin(), names.end(), "p8"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "p9"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "p0 (imported)"), names.end());

    // An empty source returns the zero summary without creating the named folder.
    EXPECT_EQ(store.importAllPresets(outside("empty"), std::string("New")), ImportAllSummary{});
    EXPECT_FALSE(userFolderExists("New"));
    store.finishImportAll(FilePickerResult::success({outside("empty")}));
    EXPECT_EQ(alertMessage(), "No preset JSON files found.");
}

// The library starts at 995 of its 1000 presets, so 5 of the 10 picked files fit and the other 5
// are reported as library full.
TEST_F(SampleStoreImportTest, LibraryLimitStopsTheImport) {
    fs::create_directories(env.presets());
    for (int i = 0; i < 995; ++i) testing::writeText(env.presets() / ("n" + std::to_string(i) + ".json"), "{}");
    ASSERT_EQ(libraryPresetCount(), 995);
    const fs::path picked = outside("ten");
    for (int i = 0; i < 10; ++i) writePresetText(picked / ("t" + std::to_string(i) + ".json"), plainPreset());
    store.finishImportAll(FilePickerResult::success({picked}));
    EXPECT_EQ(alertMessage(), "Imported 5 presets.\nLibrary full (max 1000): 5 presets not imported.");
    EXPECT_EQ(libraryPresetCount(), 1000);

    // Full: a new folder is not even made.
    const ImportAllSummary full = store.importAllPresets(picked, std::string("More"));
    // All 10 files are counted as library full and none as imported.
    EXPECT_EQ(full.libraryFull, 10);
    EXPECT_FALSE(userFolderExists("More"));
}

// The combined document of a newer format and the half reported as an unsupported version both
// count as invalid; the v14 half passes the closure and imports.
TEST_F(SampleStoreImportTest, SequencerRefusalsCountAsInvalid) {
    const fs::path picked = outside("seq");
    writePresetText(picked / "a.json", "{\"format_version\":2,\"kep_sample\":" + plainPreset() + "}");
    writePresetText(picked / "b.json", "{\"kep_steps\":{\"version\":\"v99\"}}");
    writePresetText(picked / "c.json", "{\"kep_steps\":{\"version\":\"v14\"}}");
    store.drumsValidateStepsHalf = [](const SampleStore::Bytes& bytes) {
        return std::string(bytes.begin(), bytes.end()).find("v99") != std::string::npos
                   ? PresetLoadOutcome::unsupportedVersion("v99")
                   : PresetLoadOutcome::success();
    };
    const ImportAllSummary summary = store.importAllPresets(picked, std::nullopt);
    EXPECT_EQ(summary.imported, 1);
    EXPECT_EQ(summary.invalid, 2);
}

} // namespace
} // namespace kep
