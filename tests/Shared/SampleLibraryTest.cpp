/*
 * Exercises SampleLibrary against real files in a temporary tree from LibraryTestEnvironment. It
 * covers path resolution that must stay inside a base folder, one-level listings for the load
 * dialog, and folder byte sizes. It also covers listing, deleting and week-based purging of
 * recordings, bookmarked folders kept in the user defaults, and reading or importing audio. Each
 * test gets a fresh fixture whose library reads the time from the fixture's now member, so tests
 * age files by moving now or by setting modification times. The helpers build WAV bytes, through
 * encodeWAV or by hand for multichannel PCM, and reduce listings to their names.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/UserDefaults.h"
#include "Shared/Library/SampleLibrary.h"
#include "Shared/Library/SampleLibraryError.h"
#include "Shared/WavCodec.h"
#include "tests/Shared/LibraryTestSupport.h"

namespace kep {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;
using testing::LibraryTestEnvironment;
using testing::writeBytes;
using testing::writeText;

// Builds a mono WAV whose every sample is value; for example, monoWav(4, 32000) gives four frames
// at 32 kHz.
std::vector<uint8_t> monoWav(size_t frames, int rate, int16_t value = 1000) {
    std::vector<int16_t> samples(frames, value);
    return *encodeWAV(samples, rate);
}

// Interleaved 16-bit PCM with any number of channels.
std::vector<uint8_t> pcmWav(const std::vector<std::vector<int16_t>>& channels, uint32_t rate) {
    // Needs at least one channel. The frame count comes from the first channel, so every other
    // channel must hold at least that many samples.
    const auto count = static_cast<uint16_t>(channels.size());
    const size_t frames = channels[0].size();
    // Two bytes per sample: two channels of four frames give dataBytes = 16.
    const auto dataBytes = static_cast<uint32_t>(frames * count * 2);
    std::vector<uint8_t> out;
    // Little-endian writers appending to out: letters copies exactly four characters, and u16 and
    // u32 emit the low byte first.
    auto letters = [&](const char* t) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(t[i])); };
    auto u16 = [&](uint16_t v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { for (int s = 0; s < 32; s += 8) out.push_back(uint8_t(v >> s)); };
    // The RIFF size counts the 36 header bytes after it plus the data, e.g. 36 + 16 = 52 for the
    // two-channel case; the fmt chunk is 16 bytes long for plain PCM.
    letters("RIFF"), u32(36 + dataBytes), letters("WAVE"), letters("fmt "), u32(16);
    // Format tag 1 is integer PCM; byte rate is rate × channels × 2 and block align is channels ×
    // 2 at 16 bits, e.g. 88200 and 4 for 22050 Hz stereo.
    u16(1), u16(count), u32(rate), u32(rate * count * 2), u16(count * 2), u16(16);
    letters("data"), u32(dataBytes);
    // Samples are interleaved frame by frame, channel 0 first, each written as two little-endian
    // bytes.
    for (size_t i = 0; i < frames; ++i) {
        for (const auto& channel : channels) u16(static_cast<uint16_t>(channel[i]));
    }
    return out;
}

// A failed listing (nullopt) also yields an empty vector, so tests that must tell failure from an
// empty folder check the optional itself.
std::vector<std::string> names(const std::optional<std::vector<LoadDialogFileEntry>>& entries) {
    std::vector<std::string> out;
    if (entries) {
        for (const auto& entry : *entries) out.push_back(entry.name);
    }
    return out;
}

// Rebuilt for every test: env supplies the temporary folders, defaults persists to a JSON file
// inside env, and the library takes its clock from now.
class SampleLibraryTest : public ::testing::Test {
protected:
    LibraryTestEnvironment env;
    // Members initialize in declaration order, so env exists before this path is formed, and
    // defaults exists before library binds to it.
    platform::UserDefaults defaults{env.base() / "defaults.json"};
    Clock::time_point now = Clock::now();
    // The lambda reads now at each call, so a test that advances now moves the library's clock
    // too.
    SampleLibrary library{defaults, [this] { return now; }};
};

TEST_F(SampleLibraryTest, ResolvedPathsStayInsideTheirFolder) {
    // Empty text, dot or dot-dot components, and control characters are refused, including the NUL
    // kept by the explicit length 7. A leading slash and doubled or trailing slashes are
    // tolerated, and dots inside a name such as ...wav are allowed.
    const fs::path base = env.outside("samples");
    const struct {
        std::string relative;
        std::optional<fs::path> resolved;
    } files[] = {
        {"", std::nullopt},
        {"/", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"./a.wav", std::nullopt},
        {"a/../b.wav", std::nullopt},
        {"a\nb.wav", std::nullopt},
        {std::string("a\0b.wav", 7), std::nullopt},
        {"/a.wav", base / "a.wav"},
        {"a//b.wav/", base / "a" / "b.wav"},
        {"...wav", base / "...wav"},
    };
    // Streaming the relative text labels which case failed.
    for (const auto& c : files) EXPECT_EQ(library.resolveRelativeFile(base, c.relative), c.resolved) << c.relative;

    const std::vector<std::string> good{"Drums", "808"};
    // resolveFolder takes one path component per element; an empty list resolves to base itself.
    EXPECT_EQ(library.resolveFolder(base, good), base / "Drums" / "808");
    EXPECT_EQ(library.resolveFolder(base, {}), base);
    // Each list holds a component that is empty, is a dot name, contains a separator, or carries a
    // control character.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{""}, {"."}, {".."}, {"a/b"}, {"a", "\x01"}}) {
        EXPECT_EQ(library.resolveFolder(base, bad), std::nullopt);
    }

    // A link inside the folder that leads out of it is not a way out.
    const fs::path secret = env.outside("secret");
    writeBytes(secret / "x.wav", monoWav(10, 32000));
    // Both the file lookup and the folder lookup go through the link named out, and both must come
    // back empty.
    fs::create_directory_symlink(secret, base / "out");
    EXPECT_EQ(library.resolveRelativeFile(base, "out/x.wav"), std::nullopt);
    const std::vector<std::string> out{"out"};
    EXPECT_EQ(library.resolveFolder(base, out), std::nullopt);
}

TEST_F(SampleLibraryTest, ListsOneLevelOfFoldersAndAudioFiles) {
    const fs::path base = env.outside("samples");
    writeBytes(base / "drums.wav" / "kick.wav", std::vector<uint8_t>(3000, 1));
    writeBytes(base / "drums.wav" / "deep" / "snare.aif", std::vector<uint8_t>(500, 1));
    writeBytes(base / "drums.wav" / ".hidden.wav", std::vector<uint8_t>(9999, 1));
    for (const char* name : {"KICK.WAV", "loop.Flac", "pad.ogg", "take10.wav", "take2.wav", "notes.txt", "noextension",
                             ".hidden.wav"}) {
        writeBytes(base / name, std::vector<uint8_t>(10, 1));
    }
    writeText(base / "bad\nname.wav", "x");
    fs::create_symlink(base / "take2.wav", base / "link.wav");
    fs::create_directory_symlink(env.outside("other"), base / "linked");

    // Only the top level is listed, folders first, then audio files matched by extension in any
    // case. The order ignores case and compares numbers by value, so take2 precedes take10. Hidden
    // names, other extensions, names with a newline, and links to files or folders are left out.
    const auto entries = library.listFolder(base, {}, false);
    EXPECT_EQ(names(entries),
              (std::vector<std::string>{"drums.wav", "KICK.WAV", "loop.Flac", "pad.ogg", "take2.wav", "take10.wav"}));
    ASSERT_TRUE(entries);
    // A folder's size sums the regular files below it: kick.wav (3000) plus deep/snare.aif (500)
    // gives 3500, and the hidden 9999-byte file is skipped. A folder named drums.wav still counts
    // as a folder.
    EXPECT_EQ((*entries)[0], (LoadDialogFileEntry{"drums.wav", "drums.wav", true, 3500, true}));
    EXPECT_EQ((*entries)[1], (LoadDialogFileEntry{"KICK.WAV", "KICK.WAV", false, 10, true}));

    const std::vector<std::string> inside{"drums.wav"};
    const auto level = library.listFolder(base, inside, false);
    // Inside drums.wav the subfolder deep comes first, and relative paths join the components with
    // a slash.
    EXPECT_EQ(names(level), (std::vector<std::string>{"deep", "kick.wav"}));
    EXPECT_EQ((*level)[1].relativePath, "drums.wav/kick.wav");

    const std::vector<std::string> dots{".."};
    // A .. component is refused instead of listing the parent.
    EXPECT_EQ(library.listFolder(base, dots, false), std::nullopt);
    // A folder that cannot be read is not an empty folder.
    const std::vector<std::string> missing{"missing"};
    EXPECT_EQ(library.listFolder(base, missing, false), std::nullopt);
    fs::create_directory(base / "empty");
    const std::vector<std::string> empty{"empty"};
    EXPECT_EQ(library.listFolder(base, empty, false), std::vector<LoadDialogFileEntry>{});
    // Execute-only permission lets the folder be entered but not read, so the listing must fail
    // instead of looking empty; the check runs inside withFilePermissionsEnforced.
    fs::permissions(base / "empty", fs::perms::owner_exec);
    EXPECT_TRUE(testing::withFilePermissionsEnforced([&] {
        return !library.listFolder(base, std::vector<std::string>{"empty"}, false).has_value();
    }));
}

TEST_F(SampleLibraryTest, FolderSizesCountRegularFilesWithoutFollowingLinks) {
    const fs::path base = env.outside("sizes");
    writeBytes(base / "a.wav", std::vector<uint8_t>(100, 0));
    writeBytes(base / "sub" / "b.bin", std::vector<uint8_t>(20, 0));
    writeBytes(base / ".hidden" / "c.wav", std::vector<uint8_t>(7000, 0));
    writeBytes(env.outside("big") / "huge.wav", std::vector<uint8_t>(50000, 0));
    fs::create_symlink(env.outside("big") / "huge.wav", base / "huge.wav");
    fs::create_directory_symlink(env.outside("big"), base / "sub" / "big");
    fs::create_directory_symlink(base, base / "sub" / "loop");
    // 120 is a.wav (100) plus sub/b.bin (20), so any extension counts. The hidden folder's 7000
    // bytes and the file link to huge.wav are not counted. The folder links big and loop are not
    // followed, and loop points back at base itself.
    EXPECT_EQ(library.folderByteSize(base), 120);
    // A missing folder reports 0 instead of failing.
    EXPECT_EQ(library.folderByteSize(base / "missing"), 0);
    EXPECT_EQ(library.ensureFolderByteSize(std::nullopt), 0);
    // ensureFolderByteSize creates the folder and its missing parents before measuring; nullopt
    // yields 0.
    EXPECT_EQ(library.ensureFolderByteSize(base / "new" / "folder"), 0);
    EXPECT_TRUE(fs::is_directory(base / "new" / "folder"));
}

TEST_F(SampleLibraryTest, RecordingsListNewestFirstAndOnlyRecordingsAreDeleted) {
    // Listing recordings creates the folder when it is missing and returns an empty list.
    EXPECT_EQ(library.listRecordings({}), std::vector<LoadDialogFileEntry>{});
    EXPECT_TRUE(fs::is_directory(env.recordings()));
    const auto day = std::chrono::hours(24);
    for (const char* name : {"a.wav", "b.wav", "old.wav", "new.wav"}) writeBytes(env.recordings() / name, monoWav(4, 32000));
    testing::setModified(env.recordings() / "a.wav", now - day);
    testing::setModified(env.recordings() / "b.wav", now - day);
    testing::setModified(env.recordings() / "old.wav", now - 3 * day);
    testing::setModified(env.recordings() / "new.wav", now);
    // Newest modification comes first; a.wav and b.wav share a time and come out as b, then a.
    EXPECT_EQ(names(library.listRecordings({})), (std::vector<std::string>{"new.wav", "b.wav", "a.wav", "old.wav"}));

    // The factory copy shows that deletions never reach the factory folder.
    writeBytes(library.factoryFolderURL().value() / "f.wav", monoWav(4, 32000));
    fs::create_directory(env.recordings() / "sub");
    // Deletion succeeds only in the recordings folder, on an existing regular file named without
    // climbing out. The factory id, a path through .., a folder and a missing file all return
    // false.
    EXPECT_FALSE(library.deleteFile("factory", "f.wav"));
    EXPECT_FALSE(library.deleteFile("recordings", "../Recordings/a.wav"));
    EXPECT_FALSE(library.deleteFile("recordings", "sub"));
    EXPECT_FALSE(library.deleteFile("recordings", "gone.wav"));
    EXPECT_TRUE(library.deleteFile("recordings", "a.wav"));
    EXPECT_FALSE(fs::exists(env.recordings() / "a.wav"));
    EXPECT_TRUE(fs::exists(library.factoryFolderURL().value() / "f.wav"));
}

TEST_F(SampleLibraryTest, PurgesRecordingsOlderThanAWeek) {
    // Asking for candidates neither fails nor creates the recordings folder when it does not exist
    // yet.
    EXPECT_TRUE(library.recordingsPurgeCandidates().empty());
    EXPECT_FALSE(fs::exists(env.recordings()));
    // 604800 seconds is seven days of 86400 seconds.
    const auto week = std::chrono::seconds(604800);
    writeBytes(env.recordings() / "exactly.wav", std::vector<uint8_t>(10, 0));
    writeBytes(env.recordings() / "older.wav", std::vector<uint8_t>(300, 0));
    writeBytes(env.recordings() / "ancient.txt", std::vector<uint8_t>(5, 0));
    writeBytes(env.recordings() / "fresh.wav", std::vector<uint8_t>(7, 0));
    writeBytes(env.recordings() / "sub" / "nested.wav", std::vector<uint8_t>(9, 0));
    fs::create_symlink(env.recordings() / "older.wav", env.recordings() / "link.wav");
    // A file exactly one week old stays, and one second older is purged whatever its extension.
    // The nested file, the subfolder and the link are far older, yet all are left alone.
    testing::setModified(env.recordings() / "exactly.wav", now - week);
    testing::setModified(env.recordings() / "older.wav", now - week - std::chrono::seconds(1));
    testing::setModified(env.recordings() / "ancient.txt", now - 100 * week);
    testing::setModified(env.recordings() / "sub" / "nested.wav", now - 100 * week);
    testing::setModified(env.recordings() / "sub", now - 100 * week);
    testing::setModified(env.recordings() / "link.wav", now - 100 * week);

    const auto candidates = library.recordingsPurgeCandidates();
    ASSERT_EQ(candidates.size(), 2u);
    // Candidates come in name order. The preview counts files and bytes without deleting anything:
    // 300 + 5 = 305.
    EXPECT_EQ(candidates[0].file, env.recordings() / "ancient.txt");
    EXPECT_EQ(candidates[1].file, env.recordings() / "older.wav");
    EXPECT_EQ(library.recordingsPurgePreview(), (RecordingsPurgeCount{2, 305}));

    EXPECT_EQ(library.purgeRecordings(), (RecordingsPurgeCount{2, 305}));
    EXPECT_TRUE(fs::exists(env.recordings() / "exactly.wav"));
    EXPECT_TRUE(fs::exists(env.recordings() / "fresh.wav"));
    EXPECT_TRUE(fs::exists(env.recordings() / "sub" / "nested.wav"));
    EXPECT_TRUE(fs::is_symlink(env.recordings() / "link.wav"));
    // A second purge finds nothing left and reports zero files and bytes.
    EXPECT_EQ(library.purgeRecordings(), (RecordingsPurgeCount{0, 0}));

    // A week later the remaining takes are old too; removals that fail are not counted.
    now += week + std::chrono::minutes(1);
    // Without write permission on the folder the removals fail, so none is counted. Once owner_all
    // is restored, exactly.wav (10) and fresh.wav (7) go, giving 2 files and 17 bytes.
    fs::permissions(env.recordings(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_TRUE(testing::withFilePermissionsEnforced([&] { return library.purgeRecordings().count == 0; }));
    fs::permissions(env.recordings(), fs::perms::owner_all);
    EXPECT_EQ(library.purgeRecordings(), (RecordingsPurgeCount{2, 17}));
}

TEST_F(SampleLibraryTest, BookmarksAreAbsolutePathsKeptInTheDefaults) {
    const fs::path drums = env.outside("Drums");
    const fs::path keys = env.outside("Keys");
    writeBytes(drums / "kick.wav", monoWav(8, 32000));

    // The trailing separator does not affect the name taken from the folder; the id has the
    // 36-character length of a textual UUID.
    const auto first = library.addBookmarkedFolder(drums / "");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "Drums");
    EXPECT_EQ(first->id.size(), 36u);
    const auto records = library.loadBookmarkRecords();
    ASSERT_EQ(records.size(), 1u);
    // Each record keeps the absolute path under both path and bookmark.
    EXPECT_EQ(records[0]["path"], drums.string());
    EXPECT_EQ(records[0]["bookmark"], drums.string());
    EXPECT_EQ(library.resolveBookmarkedFolder(first->id), drums);
    EXPECT_EQ(names(library.listFolderFiles(first->id, {})), std::vector<std::string>{"kick.wav"});

    // Adding the same folder again gives it a new id at the end of the list.
    const auto second = library.addBookmarkedFolder(keys);
    // drums/./sub/.. names the same folder even though sub does not exist, so it counts as a
    // re-add. The old record and its id are dropped, and the new record goes to the end.
    const auto again = library.addBookmarkedFolder(drums / "." / "sub" / "..");
    ASSERT_TRUE(second && again);
    EXPECT_NE(again->id, first->id);
    EXPECT_EQ(library.bookmarkedFolders(),
              (std::vector<SampleLibrary::BookmarkedFolder>{*second, {again->id, "Drums"}}));
    // Bookmarks reach the load dialog as folder entries built from their id and name.
    EXPECT_EQ(library.bookmarkedLoadDialogFolders()[1], (LoadDialogFolder{again->id, "Drums", true, std::nullopt}));
    EXPECT_EQ(library.resolveBookmarkedFolder(first->id), std::nullopt);

    // Missing folders, relative paths and regular files are refused.
    EXPECT_EQ(library.addBookmarkedFolder(env.base() / "missing"), std::nullopt);
    EXPECT_EQ(library.addBookmarkedFolder("relative/folder"), std::nullopt);
    EXPECT_EQ(library.addBookmarkedFolder(drums / "kick.wav"), std::nullopt);

    // A folder that went away leaves a stale bookmark: nothing to list or import, record kept.
    fs::rename(drums, env.base() / "moved");
    EXPECT_EQ(library.resolveBookmarkedFolder(again->id), std::nullopt);
    EXPECT_EQ(library.listFolderFiles(again->id, {}), std::nullopt);
    EXPECT_EQ(library.importSample(again->id, "kick.wav", SampleImportChannel::left), std::nullopt);
    EXPECT_EQ(library.bookmarkedFolders().size(), 2u);

    // Removing an unknown id changes nothing.
    library.removeBookmarkedFolder(again->id);
    library.removeBookmarkedFolder("no such id");
    EXPECT_EQ(library.bookmarkedFolders(), std::vector<SampleLibrary::BookmarkedFolder>{*second});

    // The records live in the shared defaults file.
    platform::UserDefaults reread(env.base() / "defaults.json");
    // A second UserDefaults on the same file sees the one remaining record, so each change is
    // written to the file.
    EXPECT_EQ(reread.value(kBookmarkedFoldersKey)->size(), 1u);
}

TEST_F(SampleLibraryTest, DamagedBookmarkRecordsReadAsEmpty) {
    // When the list holds an entry that is no object, no bookmarks are listed, and adding a folder
    // leaves a single record in place of the damaged list.
    defaults.setValue(kBookmarkedFoldersKey, nlohmann::json::parse(R"([{"id":"A","name":"x","bookmark":"/"}, 5])"));
    EXPECT_TRUE(library.bookmarkedFolders().empty());
    const auto added = library.addBookmarkedFolder(env.outside("New"));
    ASSERT_TRUE(added);
    EXPECT_EQ(library.loadBookmarkRecords().size(), 1u);

    // In a list of objects, records without a text id and name are skipped one by one. C is listed
    // but carries no path, so it cannot resolve.
    defaults.setValue(kBookmarkedFoldersKey, nlohmann::json::parse(R"([{"id":1,"name":"x"}, {"id":"B"}, {"id":"C","name":"c"}])"));
    EXPECT_EQ(library.bookmarkedFolders(), (std::vector<SampleLibrary::BookmarkedFolder>{{"C", "c"}}));
    EXPECT_EQ(library.resolveBookmarkedFolder("C"), std::nullopt);
    // A value that is not an array also reads as no bookmarks.
    defaults.setValue(kBookmarkedFoldersKey, "not an array");
    EXPECT_TRUE(library.bookmarkedFolders().empty());
}

TEST_F(SampleLibraryTest, ReadsFactoryAndRecordedFilesAtTheirOwnRate) {
    // Exactly 30 s of a mono 16-bit WAV comes back byte for byte.
    const auto exact = monoWav(30 * 1000, 1000, 1234);
    writeBytes(env.recordings() / "exact.wav", exact);
    // 30000 frames at 1000 Hz hit the 30-second limit exactly, so the bytes pass through unchanged
    // and nothing is marked truncated.
    const auto loaded = library.loadSampleFile(env.recordings() / "exact.wav");
    EXPECT_EQ(loaded.wav, exact);
    EXPECT_EQ(loaded.frameCount, 30000);
    EXPECT_FALSE(loaded.truncated);

    // 31 s keeps the first 30 s, re-encoded.
    writeBytes(env.recordings() / "long.wav", monoWav(31 * 44100, 44100, -77));
    // 31 × 44100 frames exceed the limit, so only the first 30 × 44100 = 1323000 are kept. The
    // rate stays 44100 and the last kept sample is still -77.
    const auto cut = library.loadSampleFile(env.recordings() / "long.wav");
    EXPECT_TRUE(cut.truncated);
    EXPECT_EQ(cut.frameCount, 30 * 44100);
    const auto decoded = decodeWAV(cut.wav);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->sampleRate, 44100);
    EXPECT_EQ(decoded->samples.size(), size_t(30 * 44100));
    EXPECT_EQ(decoded->samples.back(), -77);

    // Stereo is mixed to mono on the 12-bit grid, at the file's rate.
    writeBytes(env.recordings() / "stereo.wav",
               pcmWav({{32767, 1000, -32768, 0}, {32767, 3000, -32768, 40}}, 22050));
    // The expectations fit averaging both channels and dropping to the multiple of 16 at or below.
    // (32767 + 32767) / 2 gives 32752, (1000 + 3000) / 2 stays 2000, (0 + 40) / 2 = 20 gives 16,
    // and -32768 is unchanged.
    const auto stereo = library.loadSampleFile(env.recordings() / "stereo.wav");
    const auto mixed = decodeWAV(stereo.wav);
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->sampleRate, 22050);
    EXPECT_EQ(mixed->samples, (std::vector<int16_t>{32752, 2000, -32768, 16}));
    EXPECT_FALSE(stereo.truncated);

    writeText(env.recordings() / "text.wav", "not audio");
    // Text that is no audio, and a missing file, throw instead of returning an empty sample.
    EXPECT_ANY_THROW(library.loadSampleFile(env.recordings() / "text.wav"));
    EXPECT_ANY_THROW(library.loadSampleFile(env.recordings() / "missing.wav"));
}

TEST_F(SampleLibraryTest, ImportsSamplesForTheLoadDialog) {
    writeBytes(library.factoryFolderURL().value() / "Drums" / "Kick.wav", monoWav(100, 44100));
    writeBytes(env.recordings() / "take.wav", monoWav(50, 32000));
    const fs::path mine = env.outside("Mine");
    writeBytes(mine / "sub" / "stereo.wav", pcmWav({std::vector<int16_t>(64, 1600), std::vector<int16_t>(64, -3200)}, 32000));
    const auto bookmark = library.addBookmarkedFolder(mine);
    ASSERT_TRUE(bookmark);

    // The ids factory and recordings name the private folders; choosing a channel of a mono file
    // still imports it at the file's own rate.
    const auto kick = library.importSample("factory", "Drums/Kick.wav", SampleImportChannel::right);
    ASSERT_TRUE(kick);
    EXPECT_EQ(decodeWAV(kick->wav)->sampleRate, 44100);
    EXPECT_EQ(library.importSample("recordings", "take.wav", SampleImportChannel::left)->frameCount, 50);

    // For stereo the chosen channel is taken alone, not mixed: right gives -3200 and left gives
    // 1600.
    const auto right = library.importSample(bookmark->id, "sub/stereo.wav", SampleImportChannel::right);
    ASSERT_TRUE(right);
    EXPECT_EQ(decodeWAV(right->wav)->samples.front(), -3200);
    EXPECT_EQ(decodeWAV(library.importSample(bookmark->id, "sub/stereo.wav", SampleImportChannel::left)->wav)->samples.front(), 1600);

    // Paths that climb out with .., even back into the same folder, give nullopt, as do unknown
    // files and unknown folder ids.
    EXPECT_EQ(library.importSample("factory", "../Factory/Drums/Kick.wav", SampleImportChannel::left), std::nullopt);
    EXPECT_EQ(library.importSample(bookmark->id, "../Mine/sub/stereo.wav", SampleImportChannel::left), std::nullopt);
    EXPECT_EQ(library.importSample("recordings", "missing.wav", SampleImportChannel::left), std::nullopt);
    EXPECT_EQ(library.importSample("no such id", "x.wav", SampleImportChannel::left), std::nullopt);
    // importAudioFile reports failure by throwing; a .. path in a known bookmark is classed as
    // folderUnavailable.
    try {
        library.importAudioFile(bookmark->id, "..", 1);
        FAIL();
    } catch (const SampleLibraryError& error) {
        EXPECT_EQ(error.kind(), SampleLibraryError::Kind::folderUnavailable);
    }
    EXPECT_THROW(library.importAudioFile("no such id", "x.wav", 1), SampleLibraryError);
}

TEST_F(SampleLibraryTest, PrivateFolderSizesAndTheLegacyFactoryFolder) {
    writeBytes(library.factoryFolderURL().value() / "a.wav", std::vector<uint8_t>(1000, 0));
    // Sizes are keyed by folder id. Asking for them also creates the recordings folder, which
    // counts 0.
    const auto sizes = library.privateFolderSizes();
    EXPECT_EQ(sizes, (std::map<std::string, int64_t>{{"factory", 1000}, {"recordings", 0}}));
    EXPECT_TRUE(fs::is_directory(env.recordings()));

    // A folder named Factory under the root is removed when a SampleLibrary is constructed.
    writeText(env.root() / "Factory" / "old" / "x.wav", "x");
    SampleLibrary another(defaults);
    EXPECT_FALSE(fs::exists(env.root() / "Factory"));

    // With no bundle resources folder there is no factory folder, so its size reads 0 and listing
    // it fails.
    platform::setBundleResourcesFolderForTesting({});
    EXPECT_EQ(library.factoryFolderURL(), std::nullopt);
    EXPECT_EQ(library.privateFolderSizes().at("factory"), 0);
    EXPECT_EQ(library.listFolderFiles("factory", {}), std::nullopt);
}

} // namespace
} // namespace kep
