/*
 * Tests how sequencer presets and chord progressions are kept as JSON files: how a name becomes a
 * percent-encoded file name and is decoded back, when folders are made, and how save, list, read
 * and delete behave. A fixture makes a fresh temporary folder for each test, builds a
 * SequencerPresetFiles on its "Kep Steps" subfolder, and removes everything afterwards. Further
 * tests cover the chord progression format, the storage root taken from HOME and XDG_DATA_HOME,
 * and two objects saving one name in two spellings at once.
 */
#include <gtest/gtest.h>

#include "Shared/Sequencer/ChordProgressionPreset.h"
#include "Shared/Sequencer/PresetJson.h"
#include "Shared/Sequencer/PresetParser.h"
#include "Shared/Sequencer/SequencerPresetFiles.h"
#include "platform/StorageFolders.h"
#include "platform/Utf8.h"

#include <cstdlib>
#include <fstream>
#include <latch>
#include <thread>

namespace kep {
namespace {

namespace fs = std::filesystem;
using Status = SequencerFileSaveResult::Status;
constexpr auto kPresets = SequencerFileKind::presets;
constexpr auto kChords = SequencerFileKind::chordProgressions;

std::string presetFileText(const std::optional<std::vector<uint8_t>>& bytes)
{
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

// Writes bytes straight to disk without going through save, so listing and reading can be tried on
// file names the encoder would never produce.
void writeRaw(const fs::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

class SequencerPresetFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own folder, so listings and the name limit always start empty.
        auto folder = platform::makeTemporaryFolder("kep-sequencer-files-");
        ASSERT_TRUE(folder);
        temporary = *folder;
        // Held in an optional so it can be built only once the folder exists; only the root path
        // is given here, and the Presets folder is not created yet.
        files.emplace(temporary / "Kep Steps");
    }

    void TearDown() override
    {
        std::error_code error;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(temporary, error);
    }

    // Hard-coded so the tests check the path the class chooses instead of asking the class for it.
    fs::path presetsFolder() const { return temporary / "Kep Steps" / "Presets"; }

    fs::path temporary;
    std::optional<SequencerPresetFiles> files;
};

TEST(SequencerPresetFileNames, EncodingKeepsLettersDigitsAndLittleElse)
{
    // Each pair maps a name to its expected file name component: letters in any script, combining
    // marks, digits, spaces, '-' and '_' stay, while everything else becomes one %XX per byte, so
    // ".." can never name the parent folder.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Bass 1", "Bass 1"},
        {"a/b", "a%2Fb"},
        {"..", "%2E%2E"},
        {"100%", "100%25"},
        {"a+b:c", "a%2Bb%3Ac"},
        {"-_", "-_"},
        {"Ünïcødé", "Ünïcødé"},
        {"e\xCC\x81", "e\xCC\x81"},          // a combining mark stays
        {"\xF0\x9F\x8E\xB9", "%F0%9F%8E%B9"}, // a symbol does not
        {"\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"tab\there", "tab%09here"},
        {std::string("nul\0byte", 8), "nul%00byte"},
        {"bad\xFF\xC3", "bad%FF%C3"}, // invalid UTF-8 is encoded byte by byte
        {"\xED\xA0\x80", "%ED%A0%80"}, // an encoded surrogate is no character
    };
    for (const auto& [name, component] : cases) {
        EXPECT_EQ(presetFileNameComponent(name), component) << name;
        // The round trip is checked only for valid UTF-8, because a component whose bytes decode
        // to invalid UTF-8 is returned undecoded (see "%FF" below).
        if (platform::isValidUtf8(name)) {
            EXPECT_EQ(decodedPresetFileName(component), name) << component;
        }
    }
}

TEST(SequencerPresetFileNames, DecodingFallsBackToTheComponent)
{
    // '+' is not read as a space, a cut escape ("%2"), non-hex digits and bytes that are not valid
    // UTF-8 all give back the component unchanged, and lowercase hex is accepted.
    EXPECT_EQ(decodedPresetFileName("a+b"), "a+b");
    EXPECT_EQ(decodedPresetFileName("bad%2"), "bad%2");
    EXPECT_EQ(decodedPresetFileName("bad%zz"), "bad%zz");
    EXPECT_EQ(decodedPresetFileName("%FF"), "%FF");
    EXPECT_EQ(decodedPresetFileName("%e2%99%aa"), "\xE2\x99\xAA");
}

TEST(SequencerPresetFileNames, LongEncodedNamesAreCutAtWholeCharacters)
{
    // 30 emoji of 4 bytes become 360 encoded bytes; the cut keeps 20 whole escapes (240 bytes),
    // which decode to the first 80 raw bytes.
    std::string emoji;
    for (int i = 0; i < 30; ++i)
        emoji += "\xF0\x9F\x8E\xB9"; // 12 bytes each once encoded
    const std::string component = presetFileNameComponent(emoji);
    EXPECT_EQ(component.size(), 240u);
    EXPECT_EQ(decodedPresetFileName(component), emoji.substr(0, 80));

    // One character of a base letter and 300 combining marks: cut between code points.
    std::string heavy = "a";
    // One base letter and 300 two-byte marks are one 601-byte character; the cut keeps "a" and 124
    // marks (1 + 248 = 249 bytes), so with ".json" the file name stays within 255 bytes.
    for (int i = 0; i < 300; ++i)
        heavy += "\xCC\x81";
    const std::string cut = presetFileNameComponent(heavy);
    EXPECT_LE(cut.size() + 5, 255u);
    EXPECT_EQ(cut.size(), 249u);
    EXPECT_TRUE(platform::isValidUtf8(cut));
}

TEST_F(SequencerPresetFilesTest, FoldersAreMadeOnlyWhenAsked)
{
    // With false nothing is created: both URL queries come back empty, listing is empty, reading
    // fails and the folder is still absent.
    EXPECT_FALSE(files->presetsFolderURL(false));
    EXPECT_FALSE(files->presetFileURL("Default", false));
    EXPECT_TRUE(files->storedFileNames(kPresets).empty());
    EXPECT_FALSE(files->readStoredFile("Default", kPresets));
    EXPECT_FALSE(fs::exists(presetsFolder()));

    // Passing true creates the folder and returns its path.
    EXPECT_EQ(files->presetsFolderURL(true), presetsFolder());
    EXPECT_TRUE(fs::is_directory(presetsFolder()));
    EXPECT_EQ(files->chordProgressionsFolderURL(true), temporary / "Kep Steps" / "ChordProgressions");
    // A file URL is built from the encoded name without creating anything.
    EXPECT_EQ(files->presetFileURL("a/b", false), presetsFolder() / "a%2Fb.json");
}

TEST_F(SequencerPresetFilesTest, SaveListLoadOverwriteAndDelete)
{
    // Leading and trailing spaces and the newline are trimmed, and the trimmed name is the one
    // reported.
    auto saved = files->save(kPresets, "  Lead \n", "one");
    EXPECT_EQ(saved.status, Status::saved);
    EXPECT_EQ(saved.name, "Lead");
    EXPECT_EQ(presetFileText(files->readStoredFile("Lead", kPresets)), "one");

    // Saving an existing name overwrites its file.
    saved = files->save(kPresets, "Lead", "two");
    EXPECT_TRUE(saved.succeeded());
    EXPECT_EQ(presetFileText(files->readStoredFile("Lead", kPresets)), "two");

    // '/', '.' and '%' are all encoded, giving "a%2Fb%2Ec%25".
    EXPECT_TRUE(files->save(kPresets, "a/b.c%", "three").succeeded());
    EXPECT_TRUE(fs::exists(presetsFolder() / "a%2Fb%2Ec%25.json"));
    EXPECT_TRUE(files->save(kPresets, "b", "x").succeeded());
    // Names match without regard to case: saving "B" replaces the file of "b", lists under the new
    // spelling, and the old spelling no longer reads.
    EXPECT_TRUE(files->save(kPresets, "B", "y").succeeded()); // replaces "b": one name, one file
    // Sorted byte by byte, so capitals come before lowercase letters.
    EXPECT_EQ(files->storedFileNames(kPresets), (std::vector<std::string>{"B", "Lead", "a/b.c%"}));
    EXPECT_EQ(presetFileText(files->readStoredFile("B", kPresets)), "y");
    EXPECT_FALSE(files->readStoredFile("b", kPresets));

    // Deleting reports true once and false when the file is already gone.
    EXPECT_TRUE(files->deleteStoredFile("a/b.c%", kPresets));
    EXPECT_FALSE(files->deleteStoredFile("a/b.c%", kPresets));
    EXPECT_EQ(files->storedFileNames(kPresets), (std::vector<std::string>{"B", "Lead"}));
}

TEST_F(SequencerPresetFilesTest, NamesAreTrimmedCutAndDefaultIsOneSpelling)
{
    // Empty and whitespace-only names are refused before any folder is made.
    EXPECT_EQ(files->save(kPresets, " \n\t ", "x").status, Status::emptyName);
    EXPECT_EQ(files->save(kPresets, "", "x").status, Status::emptyName);
    EXPECT_FALSE(fs::exists(presetsFolder()));

    // A 40-character name is cut to its first 30 characters, in both the reported name and the
    // file name.
    const auto longName = files->save(kPresets, std::string(40, 'n'), "x");
    EXPECT_EQ(longName.name, std::string(30, 'n'));
    EXPECT_TRUE(fs::exists(presetsFolder() / (std::string(30, 'n') + ".json")));

    // In the presets folder every spelling of "default" is stored as "Default", each save
    // overwriting the same file.
    for (const char* spelling : {"default", "DEFAULT", " dEfAuLt "}) {
        const auto result = files->save(kPresets, spelling, spelling);
        EXPECT_EQ(result.name, "Default");
        EXPECT_EQ(presetFileText(files->readStoredFile("Default", kPresets)), spelling);
    }
    // The chord progressions folder keeps the name as given.
    EXPECT_EQ(files->save(kChords, "default", "x").name, "default");

    // The name a long encoded name is listed under is the name reported.
    std::string symbols;
    // 30 three-byte characters encode to 270 bytes; 27 of them (243 bytes) fit where 28 (252)
    // would not, so the reported name is the first 81 raw bytes.
    for (int i = 0; i < 30; ++i)
        symbols += "\xE2\x99\xAA"; // 9 bytes each once encoded
    const auto cut = files->save(kPresets, symbols, "x");
    EXPECT_TRUE(cut.succeeded());
    EXPECT_EQ(cut.name, symbols.substr(0, 27 * 3));
    const auto names = files->storedFileNames(kPresets);
    EXPECT_NE(std::find(names.begin(), names.end(), cut.name), names.end());
}

TEST_F(SequencerPresetFilesTest, ListingShowsJsonFilesSortedWithCapitalsFirst)
{
    ASSERT_TRUE(files->presetsFolderURL(true));
    // Written raw: a capitalised extension, a hidden file, a non-JSON file, a folder named like a
    // JSON file, and names that are not in encoded form.
    for (const char* name : {"b.json", "B.json", "a.JSON", ".hidden.json", "notes.txt", "a+b.json", "c%2.json"})
        writeRaw(presetsFolder() / name, "{}");
    fs::create_directory(presetsFolder() / "folder.json");
    // Only regular, non-hidden files ending in .json of any case are listed; "a+b" and "c%2"
    // decode by fallback to themselves.
    EXPECT_EQ(files->storedFileNames(kPresets), (std::vector<std::string>{"B", "a", "a+b", "b", "c%2"}));

    // A file not in encoded form is listed under its decoded name but is not that name's file.
    EXPECT_FALSE(files->readStoredFile("a+b", kPresets));
    EXPECT_FALSE(files->deleteStoredFile("a+b", kPresets));
    EXPECT_TRUE(fs::exists(presetsFolder() / "a+b.json"));
}

TEST_F(SequencerPresetFilesTest, AtMostAHundredNamesButOverwritingIsAllowed)
{
    // 100 distinct names fill the folder; the 101st is refused with limitReached and nothing is
    // written.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(files->save(kPresets, "Preset " + std::to_string(i), "x").succeeded());
    const auto refused = files->save(kPresets, "One more", "x");
    EXPECT_EQ(refused.status, Status::limitReached);
    EXPECT_FALSE(files->readStoredFile("One more", kPresets));

    // An existing name in another case is still accepted at the limit; it takes the new spelling
    // "PRESET 7" and the count stays at 100.
    const auto overwrite = files->save(kPresets, "PRESET 7", "new");
    EXPECT_EQ(overwrite.status, Status::saved);
    EXPECT_EQ(overwrite.name, "PRESET 7");
    EXPECT_EQ(presetFileText(files->readStoredFile("PRESET 7", kPresets)), "new");
    EXPECT_FALSE(files->readStoredFile("Preset 7", kPresets));
    EXPECT_EQ(files->storedFileNames(kPresets).size(), 100u);

    // The chord progressions folder is counted on its own, so it still accepts a save.
    EXPECT_EQ(files->save(kChords, "Chords", "x").status, Status::saved); // each folder has its own limit
}

TEST_F(SequencerPresetFilesTest, AFailedWriteIsReportedAndKeepsTheOtherSpelling)
{
    // The file is stored under "lead", so saving "Lead" has to put its file at a different path.
    ASSERT_TRUE(files->save(kPresets, "lead", "old").succeeded());
    // A folder where the new file must go makes the rename fail, whoever runs the test.
    fs::create_directory(presetsFolder() / "Lead.json");
    const auto result = files->save(kPresets, "Lead", "new");
    EXPECT_EQ(result.status, Status::writeFailed);
    EXPECT_FALSE(result.succeeded());
    EXPECT_TRUE(result.error);
    // After the failed write the file under the old spelling still holds the old content.
    EXPECT_EQ(presetFileText(files->readStoredFile("lead", kPresets)), "old");

    // With no root every operation fails without touching disk: save reports noStorage, listing is
    // empty, read and delete fail.
    SequencerPresetFiles nowhere(std::nullopt);
    EXPECT_EQ(nowhere.save(kPresets, "Lead", "x").status, Status::noStorage);
    EXPECT_TRUE(nowhere.storedFileNames(kPresets).empty());
    EXPECT_FALSE(nowhere.readStoredFile("Lead", kPresets));
    EXPECT_FALSE(nowhere.deleteStoredFile("Lead", kPresets));
}

TEST_F(SequencerPresetFilesTest, FilesLargerThanSixteenMebibytesAreNotRead)
{
    ASSERT_TRUE(files->presetsFolderURL(true));
    // resize_file fills the file with zero bytes, so the size limit is tested without the test
    // writing 16 MiB itself.
    const fs::path big = presetsFolder() / "Big.json";
    writeRaw(big, "");
    fs::resize_file(big, SequencerPresetFiles::kMaxFileBytes + 1);
    // One byte over kMaxFileBytes is refused; exactly kMaxFileBytes is read in full.
    EXPECT_FALSE(files->readStoredFile("Big", kPresets));
    fs::resize_file(big, SequencerPresetFiles::kMaxFileBytes);
    const auto bytes = files->readStoredFile("Big", kPresets);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), SequencerPresetFiles::kMaxFileBytes);
}

TEST_F(SequencerPresetFilesTest, StoredDefaultDocumentReadsBack)
{
    Preset preset = Preset::makeDefault();
    preset.swingPercent = 61;
    preset.tracks[0].name = "Stored";
    std::error_code error;
    // writeStoredFile is used directly, outside save's name handling, and the document read back
    // keeps the swing, the track name and the track id.
    ASSERT_TRUE(files->writeStoredFile("Default", kPresets, PresetJson::encode(preset), error));
    const auto bytes = files->readStoredFile("Default", kPresets);
    ASSERT_TRUE(bytes);
    const Preset read = PresetParser::parse(*bytes);
    EXPECT_EQ(read.swingPercent, 61);
    EXPECT_EQ(read.tracks.at(0).name, "Stored");
    EXPECT_EQ(read.tracks.at(0).id, preset.tracks[0].id);
}

TEST_F(SequencerPresetFilesTest, ChordProgressionsSaveAndLoad)
{
    Preset preset = Preset::makeDefault();
    // The unsorted chord with a repeated note comes back sorted with the repeat dropped, and
    // out-of-range notes are clamped (-3 to 0, 200 to 127).
    preset.chordPresets[0].chord = {67, 60, 64, 60};
    preset.chordPresets[7].chord = {-3, 200};
    const std::vector<NoteChord> chords = ChordProgressionPreset::fromPreset(preset);
    EXPECT_EQ(chords[0], (NoteChord{60, 64, 67}));
    EXPECT_EQ(chords[7], (NoteChord{0, 127}));

    const std::string encoded = ChordProgressionPreset::encode(chords);
    // Version "v1" and all eight chords are written, with empty chords as [].
    EXPECT_EQ(encoded, R"({"version":"v1","chords":[[60,64,67],[],[],[],[],[],[],[0,127]]})");
    ASSERT_TRUE(files->save(kChords, "Progression", encoded).succeeded());
    EXPECT_EQ(files->storedFileNames(kChords), std::vector<std::string>{"Progression"});
    const auto bytes = files->readStoredFile("Progression", kChords);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(readChordProgressionPreset(*bytes), chords);
    EXPECT_TRUE(files->deleteStoredFile("Progression", kChords));
    EXPECT_TRUE(files->storedFileNames(kChords).empty());
}

TEST(ChordProgressionPreset, ReadingAcceptsTheObjectOrABareList)
{
    const std::vector<NoteChord> empty8(8);
    auto eight = [](std::vector<NoteChord> chords) {
        chords.resize(8);
        return chords;
    };
    // A bare list of chords is accepted and normalised the same way, padded to eight; any string
    // version such as "v9" and extra keys are accepted in any key order.
    EXPECT_EQ(ChordProgressionPreset::read("[[64, 60, 64], [130, -1], [5]]"), eight({{60, 64}, {0, 127}, {5}}));
    EXPECT_EQ(ChordProgressionPreset::read(R"({"version": "v9", "chords": []})"), empty8);
    EXPECT_EQ(ChordProgressionPreset::read(R"({"chords": [[1]], "version": "v1", "extra": 1})"), eight({{1}}));
    // Refused: a missing or non-string version, a non-integer note, null or missing chords, a flat
    // list of numbers, string notes, empty text and cut-off JSON.
    for (const char* bad : {R"({"chords": [[60]]})", R"({"version": 1, "chords": [[60]]})",
                            R"({"version": "v1", "chords": [[60.5]]})", R"({"version": "v1", "chords": null})",
                            R"({"version": "v1"})", "[60, 64]", "[[\"60\"]]", "", "{"})
        EXPECT_EQ(ChordProgressionPreset::read(bad), std::nullopt) << bad;

    // Twelve chords are cut to the first eight, so the {99} at index 8 is dropped.
    std::vector<NoteChord> many(12, NoteChord{1});
    many[8] = {99};
    const auto normalised = normalizedChordProgression(many);
    EXPECT_EQ(normalised.size(), 8u);
    EXPECT_EQ(normalised[7], NoteChord{1});
}

TEST(SequencerStorageRoot, LivesUnderThePlatformStorageRoot)
{
    auto folder = platform::makeTemporaryFolder("kep-sequencer-root-");
    ASSERT_TRUE(folder);
    // The old values are copied into strings because setenv may invalidate the pointers getenv
    // returned.
    const char* oldHome = std::getenv("HOME");
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const std::string home = oldHome ? oldHome : "";
    const std::string data = oldData ? oldData : "";
    ::setenv("HOME", folder->c_str(), 1);
    ::setenv("XDG_DATA_HOME", (*folder / "data").c_str(), 1);

    // With XDG_DATA_HOME set, the root is a fixed path beneath it.
    const auto root = kepSequencerStorageRoot();
    ASSERT_TRUE(root);
    EXPECT_EQ(*root, *folder / "data" / "Kep Music" / "Kep Sample" / "Audio" / "Presets" / "Kep-Music" / "Kep Steps");
    // A default-constructed object uses the same root.
    EXPECT_EQ(SequencerPresetFiles().root(), root);

    ::setenv("HOME", "relative/home", 1);
    ::unsetenv("XDG_DATA_HOME");
    // A relative HOME with no XDG_DATA_HOME gives no root, so asking for the presets folder
    // creates nothing.
    EXPECT_FALSE(kepSequencerStorageRoot());
    EXPECT_FALSE(SequencerPresetFiles().presetsFolderURL(true));

    // Restores each variable, or unsets it if it was not set before.
    oldHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
    oldData ? ::setenv("XDG_DATA_HOME", data.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    std::error_code error;
    fs::remove_all(*folder, error);
}

// Two instances saving one name in two spellings at the same moment (threads, each with the store's
// own files object): the folder always ends with one file of that name.
TEST_F(SequencerPresetFilesTest, OneNameSavedInTwoSpellingsAtOnceEndsAsOneFile)
{
    // A second object on the same root, as another instance of the program would have.
    const SequencerPresetFiles other(temporary / "Kep Steps");
    for (int trial = 0; trial < 50; ++trial) {
        // The latch releases both threads together so their saves overlap.
        std::latch start(2);
        std::thread a([&] {
            start.arrive_and_wait();
            EXPECT_TRUE(files->save(kPresets, "Kick", "a").succeeded());
        });
        std::thread b([&] {
            start.arrive_and_wait();
            EXPECT_TRUE(other.save(kPresets, "kick", "b").succeeded());
        });
        a.join();
        b.join();
        const auto names = files->storedFileNames(kPresets);
        // Whichever spelling wins, exactly one file must remain; it is deleted under its listed
        // name so the next trial starts empty.
        ASSERT_EQ(names.size(), 1u) << "trial " << trial << ": " << testing::PrintToString(names);
        ASSERT_TRUE(files->deleteStoredFile(names.front(), kPresets));
    }
}

} // namespace
} // namespace kep
