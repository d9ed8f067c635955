// Sample bytes offered to the save panel: safe file names, the temporary folder's life, the
// panel's outcome, and the factory tone of a new preset.

#include <fstream>

#include "SampleStoreFixture.h"

namespace kep {
namespace {

using testing::SampleStoreTestBase;
using testing::ScopedTemporaryDirectory;

// The exact bytes are compared after writing, so any sequence works here.
const std::vector<uint8_t> kBytes{'R', 'I', 'F', 'F', 1, 2, 3};

TEST(SampleSaveFileNameTest, NamesBecomeOnePlainFileName) {
    struct Case {
        std::string name;
        std::string file;
    };
    // A .wav extension is kept in any case, and any other name gets ".wav" appended. Slashes
    // become dashes, and control characters including NUL and DEL are dropped. Names that end up
    // empty, blank, "." or ".." become "sample". Long names keep 251 bytes so that with ".wav"
    // they reach 255.
    const std::vector<Case> cases{
        {"Kick.WAV", "Kick.WAV"},
        {"Kick", "Kick.wav"},
        {"Snare.aif", "Snare.aif.wav"},
        {"../../etc/passwd", "..-..-etc-passwd.wav"},
        {"/absolute", "-absolute.wav"},
        {".", "sample.wav"},
        {"..", "sample.wav"},
        {"", "sample.wav"},
        {"  \t ", "sample.wav"},
        {std::string("a\0b", 3), "ab.wav"},
        {"line\nbreak\x7f", "linebreak.wav"},
        {"\x01\x02", "sample.wav"},
        {std::string(300, 'a'), std::string(251, 'a') + ".wav"},
        {std::string(300, 'b') + ".wav", std::string(251, 'b') + ".wav"},
        {"Caf\xc3\xa9", "Caf\xc3\xa9.wav"},
    };
    for (const Case& c : cases) {
        const std::string file = sampleSaveFileName(c.name);
        EXPECT_EQ(file, c.file) << c.name;
        EXPECT_LE(file.size(), 255u);
        // Each result is a single path component whose filename() is itself.
        EXPECT_EQ(std::filesystem::path(file).filename().string(), file);
    }
}

class SampleStoreSampleSaveTest : public SampleStoreTestBase {
protected:
    ScopedTemporaryDirectory temporary;
};

TEST_F(SampleStoreSampleSaveTest, SampleIsWrittenAloneIntoAFolderOfItsOwn) {
    // "../Hat" passes through the same name rules, giving "..-Hat.wav".
    store.beginSaveSlotSample(kBytes, "../Hat");
    ASSERT_TRUE(store.slotSampleSaveTempURL());
    EXPECT_TRUE(store.isSlotSampleSavePickerPresented());
    const std::filesystem::path file = *store.slotSampleSaveTempURL();
    EXPECT_EQ(file.filename(), "..-Hat.wav");
    EXPECT_EQ(file.parent_path().parent_path(), temporary.path());
    // The folder's name must begin with "SlotSampleSave-", since rfind at position 0 checks for a
    // prefix.
    EXPECT_EQ(file.parent_path().filename().string().rfind("SlotSampleSave-", 0), 0u);
    EXPECT_EQ(testing::readFile(file), kBytes);
    // The folder holds only the one written file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
}

TEST_F(SampleStoreSampleSaveTest, PanelOutcomes) {
    struct Case {
        std::string name;
        FilePickerResult result;
        std::optional<std::string> message;
    };
    // A cancelled panel raises no alert. Any other failure, whatever its error domain, appends the
    // error's text to "Could not save the file.".
    const std::vector<Case> cases{
        {"saved", FilePickerResult::success(), std::nullopt},
        {"cancelled", FilePickerResult::failure(platform::Error::cancelled()), std::nullopt},
        {"copy failed", FilePickerResult::failure(platform::Error::file(512, "The disk is full.")),
         "Could not save the file. The disk is full."},
        {"other domain", FilePickerResult::failure(platform::Error{"Other", 3072, "Refused."}),
         "Could not save the file. Refused."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog is cleared first, so each case's alert check sees only its own outcome.
        store.dialog.set(std::nullopt);
        store.beginSaveSlotSample(kBytes, "Kick");
        store.finishSlotSampleSave(c.result);
        EXPECT_FALSE(store.isSlotSampleSavePickerPresented());
        EXPECT_FALSE(store.slotSampleSaveTempURL());
        // Every outcome removes the temporary folder and clears both the URL and the picker flag.
        EXPECT_TRUE(temporary.entries().empty());
        if (c.message) {
            ASSERT_TRUE(store.dialog());
            EXPECT_EQ(store.dialog()->kind, DialogRequest::Kind::alert);
            EXPECT_EQ(store.dialog()->title, "Save sample");
            EXPECT_EQ(store.dialog()->message, *c.message);
            EXPECT_EQ(store.dialog()->confirmLabel, "OK");
        } else {
            EXPECT_FALSE(store.dialog());
        }
    }
}

TEST_F(SampleStoreSampleSaveTest, DiscardAfterTheWindowCopiedTheFileRemovesTheFolder) {
    store.beginSaveSlotSample(kBytes, "Kick");
    // The picker flag is already cleared here, and discarding then removes the folder.
    store.isSlotSampleSavePickerPresented.set(false);
    store.discardSlotSampleSaveTemp();
    EXPECT_FALSE(store.slotSampleSaveTempURL());
    EXPECT_TRUE(temporary.entries().empty());
}

TEST_F(SampleStoreSampleSaveTest, CleanUpRemovesOnlyFoldersTheStoreMade) {
    // A path the store did not make: its folder and the files beside it stay.
    const auto foreign = temporary.path() / "Important";
    std::filesystem::create_directories(foreign);
    std::ofstream(foreign / "keep.txt") << "keep";
    // The URL points into a folder the store did not create, so discarding clears the URL and
    // deletes nothing.
    store.slotSampleSaveTempURL.set(foreign / "keep.txt");
    store.discardSlotSampleSaveTemp();
    EXPECT_FALSE(store.slotSampleSaveTempURL());
    EXPECT_TRUE(std::filesystem::exists(foreign / "keep.txt"));

    // Cleaning up an export path that sits directly in the temporary root leaves the root itself.
    store.presetExportTempURL.set(temporary.path() / "file.json");
    store.cleanupExportTempFile(SampleStore::ExportTempFile::presetExport);
    EXPECT_FALSE(store.presetExportTempURL());
    EXPECT_TRUE(std::filesystem::exists(temporary.path()));

    // A folder the store made is removed once, and only through the property that names it.
    store.beginSaveSlotSample(kBytes, "Kick");
    const auto made = store.slotSampleSaveTempURL()->parent_path();
    // The sample folder's file is placed in the export property, and export cleanup removes that
    // folder. Once recreated, a discard through the sample property leaves it alone.
    store.presetExportTempURL.set(*store.slotSampleSaveTempURL());
    store.cleanupExportTempFile(SampleStore::ExportTempFile::presetExport);
    EXPECT_FALSE(std::filesystem::exists(made));
    std::filesystem::create_directories(made);
    store.discardSlotSampleSaveTemp();
    EXPECT_TRUE(std::filesystem::exists(made));
}

TEST_F(SampleStoreSampleSaveTest, AFolderThatCannotBeMadeIsReported) {
    // TMPDIR points below two directories that don't exist. The store reports this with an alert
    // and presents no picker.
    setenv("TMPDIR", (temporary.path() / "missing" / "deeper").c_str(), 1);
    store.beginSaveSlotSample(kBytes, "Kick");
    EXPECT_FALSE(store.isSlotSampleSavePickerPresented());
    EXPECT_FALSE(store.slotSampleSaveTempURL());
    ASSERT_TRUE(store.dialog());
    EXPECT_EQ(store.dialog()->title, "Save sample");
    EXPECT_EQ(store.dialog()->message, "Could not prepare the file. The temporary folder could not be created.");
}

// ---------------------------------------------------------------- factory tone

class SampleStoreFactoryToneTest : public SampleStoreTestBase {
protected:
    // attempts logs each import call as folder:path:channel, and available lists the paths for
    // which an import succeeds.
    std::vector<std::string> attempts;
    std::set<std::string> available;

    void SetUp() override {
        // Import returns a 12-frame sample at 32000 Hz for an available path and nothing for any
        // other.
        store.hostedImportSample = [this](const std::string& folder, const std::string& path,
                                          SampleImportChannel channel) {
            attempts.push_back(folder + ":" + path + (channel == SampleImportChannel::left ? ":left" : ":right"));
            if (!available.count(path)) return std::optional<ImportedSample>();
            return std::optional<ImportedSample>(
                ImportedSample{testing::wavOf(testing::rampFrames(12), 32000), 12, true});
        };
    }
};

TEST_F(SampleStoreFactoryToneTest, TriesTheThreeSpellingsInOrder) {
    // Only "Tone.wav" exists, so the "TONE.wav" attempt fails, the second succeeds, and no third
    // attempt is made.
    available = {"Tone.wav"};
    SamplePreset p = store.preset();
    // Gain and filter are set beforehand: the import resets gain to 0 and keeps the filter.
    p.slots[0].sampleGainDb = 4;
    p.slots[0].filterLpf = 30;
    store.preset.set(p);
    store.importFactoryToneSample();
    EXPECT_EQ(attempts, (std::vector<std::string>{"factory:TONE.wav:left", "factory:Tone.wav:left"}));
    const SampleSlot& s = slot(0);
    EXPECT_EQ(s.sourceFolderID, "factory");
    EXPECT_EQ(s.sourceFileName, "Tone.wav");
    EXPECT_EQ(s.displayFileName, "Tone");
    EXPECT_EQ(s.sampleLengthSmpl, 12);
    EXPECT_EQ(s.sampleEndSmpl, 12);
    EXPECT_EQ(s.sampleGainDb, 0);
    EXPECT_EQ(s.filterLpf, 30);
    EXPECT_FALSE(s.sampleID.empty());
    // This import adds no undo step.
    EXPECT_TRUE(store.undoStack().empty());
}

TEST_F(SampleStoreFactoryToneTest, FallsBackToTheFactoryListing) {
    available = {"Synth/tone.WAV"};
    // When the spellings fail, the store falls back to the listing and imports Synth/tone.WAV. Its
    // display name drops both the folder and the extension.
    store.hostedListFolderFiles = [](const std::string& folder, const std::vector<std::string>& components) {
        EXPECT_EQ(folder, "factory");
        EXPECT_TRUE(components.empty());
        return std::optional<std::vector<LoadDialogFileEntry>>(
            {{"Tone.wav", "TONE.WAV", true, std::nullopt, true}, {"Synth/tone.WAV", "tone.WAV", false, 10, true}});
    };
    store.importFactoryToneSample();
    EXPECT_EQ(attempts.back(), "factory:Synth/tone.WAV:left");
    EXPECT_EQ(slot(0).sourceFileName, "Synth/tone.WAV");
    EXPECT_EQ(slot(0).displayFileName, "tone");
}

TEST_F(SampleStoreFactoryToneTest, WithoutAToneThePresetStaysAsItWas) {
    const SamplePreset before = store.preset();
    // With no listing closure and no spelling available, the preset is unchanged.
    store.importFactoryToneSample();  // no listing closure
    // A listing that offers only Kick.wav provides no tone either.
    store.hostedListFolderFiles = [](const std::string&, const std::vector<std::string>&) {
        return std::optional<std::vector<LoadDialogFileEntry>>({{"Kick.wav", "Kick.wav", false, 10, true}});
    };
    store.importFactoryToneSample();
    EXPECT_EQ(store.preset(), before);
    // With no import closure at all, the preset also stays as it was.
    store.hostedImportSample = nullptr;
    store.importFactoryToneSample();
    EXPECT_EQ(store.preset(), before);
}

} // namespace
} // namespace kep
