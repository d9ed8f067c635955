// The sample load dialog's store side: folders, taps and double taps, arrow keys, audition,
// deleting and cleaning up recordings, bookmarks, the "From My Presets" folder and the opening
// that finds a slot's source again. Disk folders are fakes behind the library closures; the preset
// library is real, on a temporary storage root.

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "SampleStoreFixture.h"
#include "Shared/Library/PresetStorage.h"
#include "Shared/SamplePresetJson.h"
#include "tests/Shared/LibraryTestSupport.h"

namespace kep {
namespace {

using testing::LibraryTestEnvironment;
using testing::rampFrames;
using testing::SampleStoreTestBase;
using testing::wavOf;

// Tests how the sample store drives the load dialog, through fakes that stand in for the host's
// file, import, delete, purge and bookmark closures. SetUp wires each closure to fixture fields:
// the disk map, bookmarks, frame counts, the truncated set and the purge counts. Each test can
// change those fields to steer what the store sees next. The preset library is real, so the
// "presets" folder tests write actual preset files and read them back through the store. Helpers
// build file and folder entries, open the dialog at a path, and save library presets whose slot
// samples have known frame counts.
LoadDialogFileEntry file(const std::string& relativePath, bool downloaded = true) {
    // Splits on the last slash only, so "Drums/Kick.wav" gets the name "Kick.wav" and a path
    // without a slash is its own name.
    const auto slash = relativePath.rfind('/');
    const std::string name = slash == std::string::npos ? relativePath : relativePath.substr(slash + 1);
    // Every fake entry is a non-directory of size 100; only the downloaded flag varies, and the
    // arrow-key test relies on it to mark files that must be skipped.
    return {relativePath, name, false, 100, downloaded};
}

LoadDialogFileEntry folder(const std::string& relativePath) {
    // Built through file(), so folders also carry size 100 and count as downloaded.
    auto entry = file(relativePath);
    entry.isDirectory = true;
    return entry;
}

std::string joinedKeys(const std::vector<std::string>& components) {
    // Gives the key the fake disk is indexed by: {} becomes "", which is the top level, and
    // {"Drums"} becomes "Drums".
    std::string text;
    for (const auto& c : components) text += (text.empty() ? "" : "/") + c;
    return text;
}

// Each test gets a fresh store with every hosted closure replaced, so the fields below are the
// whole outside world the store can see.
class SampleStoreLoadDialogTest : public SampleStoreTestBase {
protected:
    // Supplies the temporary storage root the real preset library writes to, plus paths inside and
    // outside it for the bookmark tests.
    LibraryTestEnvironment env;

    // Fake disk folders: folder id to path to entries.
    std::map<std::string, std::map<std::string, std::vector<LoadDialogFileEntry>>> disk;
    // Read by the list closure and edited in place by the add and remove closures, so a refresh
    // after either sees the change.
    std::vector<LoadDialogFolder> bookmarks;
    std::map<std::string, int64_t> frameCounts;  // relative path to the frames an import yields
    // Paths whose import succeeds but reports that the sample was cut short.
    std::set<std::string> truncatedFiles;
    // purgePreview is what the store is told could be cleaned up; purgeResult is what a confirmed
    // purge reports as actually removed.
    RecordingsPurgeCount purgePreview{0, 0};
    RecordingsPurgeCount purgeResult{0, 0};
    bool deleteSucceeds = true;
    // Counts every import attempt, failed ones included, so tests can tell whether a tap
    // re-imported.
    int imports = 0;

    // Every closure is replaced before any folder content is set, and tests may still overwrite
    // the fields afterwards.
    void SetUp() override {
        installHostedFakes();
        store.hostedListPrivateFolderSizes = [] {
            // Only factory and recordings get a size; the presets folder is expected to show none.
            return std::map<std::string, int64_t>{{"factory", 3145728}, {"recordings", 1024}};
        };
        store.hostedRecordingsPurgePreview = [this] { return purgePreview; };
        store.hostedListBookmarkedFolders = [this] { return bookmarks; };
        store.hostedListFolderFiles = [this](const std::string& id, const std::vector<std::string>& path)
            -> std::optional<std::vector<LoadDialogFileEntry>> {
            // An unknown folder id or an unlisted path gives nullopt. The navigation test expects
            // the store to show that as an empty list with no alert.
            const auto f = disk.find(id);
            if (f == disk.end()) return std::nullopt;
            const auto level = f->second.find(joinedKeys(path));
            if (level == f->second.end()) return std::nullopt;
            return level->second;
        };
        store.hostedImportSample = [this](const std::string& id, const std::string& path,
                                          SampleImportChannel channel) -> std::optional<ImportedSample> {
            ++imports;
            // The logged text records the folder, the path and the channel letter, so tests can
            // count imports made on the right channel.
            log("import:" + id + ":" + path + (channel == SampleImportChannel::right ? ":R" : ":L"));
            const auto frames = frameCounts.find(path);
            // A path with no frame count fails the import. LoadFailures erases "Tone.wav" to
            // trigger exactly this.
            if (frames == frameCounts.end()) return std::nullopt;
            // The sample is a ramp at 32000 Hz with the listed frame count. The third field is the
            // truncation flag taken from truncatedFiles.
            return ImportedSample{wavOf(rampFrames(static_cast<size_t>(frames->second)), 32000), frames->second,
                                  truncatedFiles.count(path) > 0};
        };
        store.hostedDeleteLoadDialogFile = [this](const std::string& id, const std::string& path) {
            log("delete:" + id + ":" + path);
            // A failed delete leaves the fake disk unchanged, so the listing still shows the file.
            if (!deleteSucceeds) return false;
            // Only the top level is edited, which is enough because the only deletable folder,
            // recordings, is flat here.
            auto& level = disk[id][""];
            std::erase_if(level, [&](const LoadDialogFileEntry& e) { return e.relativePath == path; });
            return true;
        };
        store.hostedPurgeRecordings = [this] {
            // Pushed as plain "purge" so tests can match it exactly with calls.front() and
            // countCalls.
            calls.push_back("purge");
            return purgeResult;
        };
        store.hostedRemoveBookmarkedFolder = [this](const std::string& id) {
            log("removeBookmark:" + id);
            std::erase_if(bookmarks, [&](const LoadDialogFolder& f) { return f.id == id; });
        };
        store.hostedAddBookmarkedFolder = [this](const std::filesystem::path& path) -> std::optional<LoadDialogFolder> {
            // Only an existing directory becomes a bookmark; anything else returns nullopt, which
            // the store is expected to report as an alert.
            if (!std::filesystem::is_directory(path)) return std::nullopt;
            // The id is "B-" plus the last path component, and the fake gives the new folder one
            // file, x.wav, so a test can see its listing at once.
            LoadDialogFolder added{"B-" + path.filename().string(), path.filename().string(), true, std::nullopt};
            bookmarks.push_back(added);
            disk[added.id][""] = {file("x.wav")};
            return added;
        };
        store.hostedSetAuditionMonitorLevel = [this](int level) { log("monitorLevel", level); };

        disk["factory"][""] = {folder("Drums"), file("Tone.wav")};
        disk["factory"]["Drums"] = {file("Drums/Kick.wav"), file("Drums/Snare.wav"), file("Drums/Hat.wav")};
        disk["recordings"][""] = {file("take3.wav"), file("take2.wav"), file("take1.wav")};
        // Every fake file imports as 100 frames unless a test erases or overrides its entry.
        for (const auto& path : {"Tone.wav", "Drums/Kick.wav", "Drums/Snare.wav", "Drums/Hat.wav", "take1.wav",
                                 "take2.wav", "take3.wav", "x.wav"})
            frameCounts[path] = 100;
    }

    // Opens, picks the folder, then descends by activating a directory entry for each component in
    // turn. So each component must be a name the store can find as a folder at that depth.
    void openAt(const std::string& id, const std::vector<std::string>& path = {}) {
        store.openLoadDialog();
        store.selectLoadDialogFolder(id);
        // The entry's relativePath and name are both the component, it is a directory, it has no
        // size and it is downloaded. For the presets folder the component is the unescaped display
        // name.
        for (const auto& component : path) store.activateLoadDialogEntry({component, component, true, std::nullopt, true});
    }

    // A library preset whose given slots hold small samples named after the slot.
    void saveLibraryPreset(const std::string& name, const PresetFolderName& folderName, std::vector<int> slots,
                           const std::string& displayName = "") {
        SamplePreset p = makeDefaultSamplePreset();
        // Slot s gets 10 + s frames, so slot 2 holds 12 frames and slot 3 holds 13. Later tests
        // check these exact counts.
        for (int s : slots) {
            p.slots[s].sampleData = SampleBytes(wavOf(rampFrames(10 + s), 32000));
            p.slots[s].sampleLengthSmpl = 10 + s;
            p.slots[s].sampleEndSmpl = 10 + s;
            // Without a given name, slot s is named "sample" plus its index, which shows up in
            // listings as "4 — sample3" for slot 3.
            p.slots[s].displayFileName = displayName.empty() ? "sample" + std::to_string(s) : displayName;
        }
        const std::string text = encodeSamplePreset(p);
        // Presets saved with no folder name land in the top-level folder the dialog lists as
        // "Home".
        if (folderName) createUserFolder(*folderName);
        // An ASSERT here only leaves this helper, so the calling test keeps running after a failed
        // write.
        ASSERT_TRUE(writePresetFile(name, folderName, std::vector<uint8_t>(text.begin(), text.end())));
    }

    std::string alertMessage() const { return store.dialog() ? store.dialog()->message.value_or("") : "<none>"; }
};

// ---------------------------------------------------------------- folders

TEST_F(SampleStoreLoadDialogTest, FoldersAreTheFixedThreeWithSizesThenTheBookmarks) {
    // The bookmark has no size, so the list shows it without one.
    bookmarks = {{"B1", "Mine", true, std::nullopt}};
    purgePreview = {2, 2048};
    store.refreshLoadDialogFolders();
    // The order is fixed: factory, presets, recordings, then bookmarks in their listed order.
    // Sizes are taken from the size closure, so presets and bookmarks have none.
    const std::vector<LoadDialogFolder> expected{{"factory", "Factory", false, 3145728},
                                                 {"presets", "From My Presets", false, std::nullopt},
                                                 {"recordings", "Recordings", false, 1024},
                                                 {"B1", "Mine", true, std::nullopt}};
    EXPECT_EQ(store.loadDialogFolders(), expected);
    EXPECT_EQ(store.recordingsPurgeCandidates(), (RecordingsPurgeCount{2, 2048}));

    // Without the closures: no sizes, no candidates, no bookmarks.
    SampleStore bare(loop, &defaults);
    // A store whose closures were never set still lists the three fixed folders, all without
    // sizes.
    bare.refreshLoadDialogFolders();
    EXPECT_EQ(bare.loadDialogFolders().size(), 3u);
    EXPECT_EQ(bare.loadDialogFolders()[0].sizeBytes, std::nullopt);

    // A refresh that lists the same folders tells nobody.
    int notified = 0;
    // The observer counts notifications; a refresh that yields an equal list must not fire it.
    auto subscription = store.loadDialogFolders.observe([&](const auto&) { ++notified; });
    store.refreshLoadDialogFolders();
    EXPECT_EQ(notified, 0);
}

TEST_F(SampleStoreLoadDialogTest, NavigationResetsPathAndSelection) {
    openAt("factory", {"Drums"});
    EXPECT_EQ(store.loadDialogPathComponents(), std::vector<std::string>{"Drums"});
    // The files shown are exactly the fake's listing for "Drums", in the fake's order.
    EXPECT_EQ(store.loadDialogFiles(), disk["factory"]["Drums"]);
    store.activateLoadDialogEntry(file("Drums/Kick.wav"));
    EXPECT_EQ(store.loadDialogSelectedFile(), "Drums/Kick.wav");

    // Going up drops the last path component and also clears the selection.
    store.loadDialogGoUp();
    EXPECT_TRUE(store.loadDialogPathComponents().empty());
    EXPECT_EQ(store.loadDialogSelectedFile(), std::nullopt);
    store.loadDialogGoUp();  // at the top: nothing
    EXPECT_EQ(store.loadDialogFiles(), disk["factory"][""]);

    // An unknown folder id is ignored and the current folder stays.
    store.selectLoadDialogFolder("no such folder");
    EXPECT_EQ(store.loadDialogFolderID(), "factory");
    store.selectLoadDialogFolder("recordings");
    EXPECT_EQ(store.loadDialogFiles(), disk["recordings"][""]);

    // A folder that cannot be listed shows as empty.
    store.activateLoadDialogEntry(folder("gone"));
    EXPECT_TRUE(store.loadDialogFiles().empty());
    // An unlistable folder raises no alert.
    EXPECT_FALSE(store.dialog());
}

// ---------------------------------------------------------------- taps

TEST_F(SampleStoreLoadDialogTest, ATapLoadsTheFileIntoTheSelectedSlotAsOneUndoStep) {
    // Slot 2 is selected, so the tap must load there and leave slot 0 alone.
    store.selectSlot(2);
    SamplePreset before = store.preset();
    SamplePreset p = before;
    p.slots[2].sampleStartPm = 250;
    p.slots[2].sampleGainDb = 5;
    p.slots[2].sampleStartOffsetSmpl = 7;
    // The edits are made before opening and `before` is re-read afterwards, so the undo below must
    // return to the edited slot, not to the defaults.
    store.preset.set(p);
    before = store.preset();
    openAt("factory", {"Drums"});
    pause();
    // Clears earlier adoptions so only the load's adoption is counted.
    adopted.clear();
    store.activateLoadDialogEntry(file("Drums/Kick.wav"));

    const SampleSlot& s = slot(2);
    // A load resets the sample frame window and the gain to the new sample: its 100 frames, start
    // 0, offset 0, gain 0.
    EXPECT_EQ(s.sampleLengthSmpl, 100);
    EXPECT_EQ(s.sampleStartSmpl, 0);
    EXPECT_EQ(s.sampleEndSmpl, 100);
    EXPECT_EQ(s.sampleStartOffsetSmpl, 0);
    EXPECT_EQ(s.sampleGainDb, 0);
    EXPECT_EQ(s.sampleStartPm, 250);  // the per-mille window stays
    EXPECT_EQ(s.sourceFolderID, "factory");
    EXPECT_EQ(s.sourceFileName, "Drums/Kick.wav");
    // The display name is the file name without its extension.
    EXPECT_EQ(s.displayFileName, "Kick");
    EXPECT_TRUE(s.samplePath.empty());
    // The new sample gets a fresh 36-character id, and the preset it now uses refers to no file on
    // disk.
    EXPECT_EQ(s.sampleID.size(), 36u);
    ASSERT_EQ(adopted.size(), 1u);
    EXPECT_EQ(adopted.back(), store.preset());
    // The whole load, including the reset fields, is one undo step.
    EXPECT_EQ(store.undoStack().size(), 1u);
    store.undo();
    EXPECT_EQ(store.preset(), before);
}

// Each case taps Kick and then taps again after the given gap. Only the same file inside a third
// of a second closes the dialog: 0.2 s closes, while 0.4 and 0.5 s do not.
TEST_F(SampleStoreLoadDialogTest, DoubleTapsWithinAThirdOfASecondClose) {
    struct Case {
        const char* name;
        std::string second;
        double gap;
        bool closes;
        int imports;
    } cases[] = {
        {"same file 0.2 s later", "Drums/Kick.wav", 0.2, true, 1},
        {"same file 0.4 s later", "Drums/Kick.wav", 0.4, false, 1},
        {"same file 0.5 s later", "Drums/Kick.wav", 0.5, false, 1},
        {"another file 0.2 s later", "Drums/Snare.wav", 0.2, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        imports = 0;
        calls.clear();
        // Audition is on, so each load that starts playback shows up as beginAudition(0).
        store.loadDialogAudition.set(true);
        openAt("factory", {"Drums"});
        // Clears the selection left by the previous case, so the first tap is a fresh load every
        // time.
        store.loadDialogSelectedFile.set(std::nullopt);
        pause();
        const size_t undoBefore = store.undoStack().size();
        store.activateLoadDialogEntry(file("Drums/Kick.wav"));
        loop.advance(c.gap);
        store.activateLoadDialogEntry(file(c.second));
        EXPECT_EQ(store.isLoadDialogPresented(), !c.closes);
        // A second tap on the file already loaded does not import again; a different file does,
        // which gives 2.
        EXPECT_EQ(imports, c.imports);
        EXPECT_EQ(store.loadDialogSelectedFile(), c.second);
        EXPECT_EQ(store.undoStack().size(), undoBefore + 1);  // loads within 0.6 s merge
        // The second tap on the loaded file restarts the audition; the closing one ends it.
        EXPECT_EQ(countCalls("beginAudition(0)"), c.closes ? 1u : 2u);
    }
}

TEST_F(SampleStoreLoadDialogTest, LoadFailuresAndTruncationAreReported) {
    openAt("factory");
    // With no frame count the fake import fails.
    frameCounts.erase("Tone.wav");
    const SamplePreset before = store.preset();
    store.activateLoadDialogEntry(file("Tone.wav"));
    ASSERT_TRUE(store.dialog());
    EXPECT_EQ(store.dialog()->title, "Load failed");
    EXPECT_EQ(alertMessage(), "Could not load \"Tone.wav\".");
    EXPECT_EQ(store.preset(), before);
    // A failed load keeps the preset and leaves nothing selected.
    EXPECT_EQ(store.loadDialogSelectedFile(), std::nullopt);

    store.selectLoadDialogFolder("recordings");
    truncatedFiles.insert("take1.wav");
    store.activateLoadDialogEntry(file("take1.wav"));
    ASSERT_TRUE(store.dialog());
    EXPECT_EQ(store.dialog()->title, "Import truncated");
    EXPECT_EQ(alertMessage(), "Slots are limited to 30 seconds each: only the beginning of \"take1.wav\" was loaded.");
    EXPECT_EQ(slot(0).sourceFileName, "take1.wav");  // the shortened sample is in place
    EXPECT_EQ(slot(0).sourceFolderID, "recordings");

    // The import channel goes with the request.
    store.toggleLoadDialogImportChannel();
    // The toggle flips left to right, and the next toggle flips back.
    EXPECT_EQ(store.loadDialogImportChannel(), SampleImportChannel::right);
    store.activateLoadDialogEntry(file("take2.wav"));
    // The fake logs ":R" only for the right channel, so this checks that the switched channel
    // reached the import call.
    EXPECT_EQ(countCalls("import:recordings:take2.wav:R()"), 1u);
    store.toggleLoadDialogImportChannel();
    EXPECT_EQ(store.loadDialogImportChannel(), SampleImportChannel::left);
}

// ---------------------------------------------------------------- arrow keys

TEST_F(SampleStoreLoadDialogTest, ArrowKeysStepThroughLoadableFiles) {
    // The listing mixes a subfolder, a downloaded file, a file not downloaded and another
    // downloaded file. Stepping must land only on Kick and Snare.
    disk["factory"]["Drums"] = {folder("Drums/Sub"), file("Drums/Kick.wav"), file("Drums/Cloud.wav", false),
                                file("Drums/Snare.wav")};
    // Cloud would import fine, so skipping it must come from its downloaded flag and not from a
    // failed import.
    frameCounts["Drums/Cloud.wav"] = 100;
    openAt("factory", {"Drums"});

    EXPECT_TRUE(store.stepLoadDialogSelection(-1));  // no selection: up takes the last
    EXPECT_EQ(store.loadDialogSelectedFile(), "Drums/Snare.wav");
    EXPECT_TRUE(store.stepLoadDialogSelection(-1));  // skips the file not downloaded
    EXPECT_EQ(store.loadDialogSelectedFile(), "Drums/Kick.wav");
    const SamplePreset atFirst = store.preset();
    EXPECT_TRUE(store.stepLoadDialogSelection(-1));  // up on the first: used, nothing changes
    EXPECT_EQ(store.loadDialogSelectedFile(), "Drums/Kick.wav");
    EXPECT_EQ(store.preset(), atFirst);
    // The tick rose for the two moves, to Snare and then to Kick. The third press at the top moved
    // nothing and left it at 2.
    EXPECT_EQ(store.loadDialogKeyboardRevealTick(), 2);
    // Fast presses never close the dialog.
    EXPECT_TRUE(store.stepLoadDialogSelection(1));
    EXPECT_TRUE(store.stepLoadDialogSelection(1));  // down on the last
    EXPECT_TRUE(store.isLoadDialogPresented());
    EXPECT_EQ(store.loadDialogSelectedFile(), "Drums/Snare.wav");
    // Steps record no tap name, which is why stepping can never count as the second half of a
    // double tap.
    EXPECT_EQ(store.lastLoadDialogTapName, std::nullopt);

    store.loadDialogSelectedFile.set(std::nullopt);
    EXPECT_TRUE(store.stepLoadDialogSelection(1));  // no selection: down takes the first
    EXPECT_EQ(store.loadDialogSelectedFile(), "Drums/Kick.wav");

    // Now only a folder and a file not downloaded are left, so there is nothing to step to and the
    // step reports false.
    disk["factory"]["Drums"] = {folder("Drums/Sub"), file("Drums/Cloud.wav", false)};
    store.refreshLoadDialogFiles();
    EXPECT_FALSE(store.stepLoadDialogSelection(1));
}

TEST_F(SampleStoreLoadDialogTest, FastStepsThroughFiveFilesMakeOneUndoStep) {
    // Five flat recordings of 50 frames each, stepped through in listing order.
    disk["recordings"][""] = {file("t1.wav"), file("t2.wav"), file("t3.wav"), file("t4.wav"), file("t5.wav")};
    for (const auto& name : {"t1.wav", "t2.wav", "t3.wav", "t4.wav", "t5.wav"}) frameCounts[name] = 50;
    // Slot 0 starts with a known sample, so undo has a distinct state to return to.
    putSample(0, rampFrames(20), 32000, "original");
    const SamplePreset before = store.preset();
    openAt("recordings");
    pause();
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(store.stepLoadDialogSelection(1));
        // Each gap of 0.5 s is under the 0.6 s merge window, so all five loads fold into the
        // single undo step checked below.
        loop.advance(0.5);
    }
    EXPECT_EQ(slot(0).sourceFileName, "t5.wav");
    EXPECT_EQ(store.undoStack().size(), 1u);
    store.undo();
    EXPECT_EQ(store.preset(), before);
}

// ---------------------------------------------------------------- audition, level

TEST_F(SampleStoreLoadDialogTest, AuditionFollowsTheSwitchAndTheLoads) {
    store.selectSlot(4);
    openAt("factory");
    // Turning audition on with no selection starts nothing; the next load into slot 4 is what
    // starts it.
    store.toggleLoadDialogAudition();  // on, nothing selected: nothing sounds yet
    EXPECT_TRUE(store.loadDialogAudition());
    EXPECT_EQ(countCalls("beginAudition(4)"), 0u);
    store.activateLoadDialogEntry(file("Tone.wav"));
    EXPECT_EQ(countCalls("beginAudition(4)"), 1u);
    store.toggleLoadDialogAudition();
    EXPECT_EQ(calls.back(), "endAudition");
    // Turning it on while a file is selected starts playback at once.
    store.toggleLoadDialogAudition();  // on again with a selection
    EXPECT_EQ(countCalls("beginAudition(4)"), 2u);

    store.closeLoadDialog();
    EXPECT_EQ(calls.back(), "endAudition");
    EXPECT_FALSE(store.isLoadDialogPresented());
    // Closing ends playback but keeps the switch, so the next opening auditions again.
    EXPECT_TRUE(store.loadDialogAudition());  // the switch survives closing
}

TEST_F(SampleStoreLoadDialogTest, MonitorLevelIsClampedAndSentOnlyWhenItChanges) {
    const struct {
        int level;
        int stored;
        bool sent;
    } cases[] = {{150, 100, true}, {100, 100, false}, {-5, 0, true}, {50, 50, true}, {50, 50, false}};
    for (const auto& c : cases) {
        calls.clear();
        store.changeAuditionMonitorLevel(c.level);
        EXPECT_EQ(store.auditionMonitorLevel(), c.stored) << c.level;
        EXPECT_EQ(countCalls("monitorLevel(" + std::to_string(c.stored) + ")"), c.sent ? 1u : 0u) << c.level;
    }
}

// ---------------------------------------------------------------- deleting and cleaning up recordings

TEST_F(SampleStoreLoadDialogTest, OnlyDownloadedRecordingsCanBeDeleted) {
    // Deleting is refused in factory and presets even though the store is never asked whether the
    // file exists there.
    for (const std::string id : {"factory", "presets"}) {
        openAt(id);
        store.deleteLoadDialogFile(file("Tone.wav"));
    }
    bookmarks = {{"B1", "Mine", true, std::nullopt}};
    disk["B1"][""] = {file("x.wav")};
    openAt("B1");
    store.deleteLoadDialogFile(file("x.wav"));
    openAt("recordings");
    store.deleteLoadDialogFile(file("take1.wav", false));
    store.deleteLoadDialogFile(folder("old"));
    // None of the five requests reached the delete closure: wrong folders, a file not downloaded,
    // and a directory.
    EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [](const auto& c) { return c.starts_with("delete:"); }));

    // The selected recording: the selection goes and the audition ends; the slot keeps the sample.
    store.activateLoadDialogEntry(file("take1.wav"));
    const SamplePreset loaded = store.preset();
    calls.clear();
    store.deleteLoadDialogFile(file("take1.wav"));
    EXPECT_EQ(calls.front(), "delete:recordings:take1.wav()");
    EXPECT_EQ(countCalls("endAudition"), 1u);
    EXPECT_EQ(store.loadDialogSelectedFile(), std::nullopt);
    // The slot keeps its imported copy, so deleting the source file leaves the preset unchanged.
    EXPECT_EQ(store.preset(), loaded);
    // The listing is re-read after the delete: three takes become two.
    EXPECT_EQ(store.loadDialogFiles().size(), 2u);

    deleteSucceeds = false;
    // A failed delete raises an alert naming the file, and the listing is left as it was.
    store.deleteLoadDialogFile(file("take2.wav"));
    ASSERT_TRUE(store.dialog());
    EXPECT_EQ(store.dialog()->title, "Delete failed");
    EXPECT_EQ(alertMessage(), "Could not delete \"take2.wav\".");
}

TEST_F(SampleStoreLoadDialogTest, CleanUpAsksWithCountAndSize) {
    // With the initial zero candidates, no confirmation is shown.
    store.promptCleanUpRecordings();  // no candidates: no question
    EXPECT_FALSE(store.dialog());

    const struct {
        RecordingsPurgeCount candidates;
        std::string message;
    } cases[] = {
        {{1, 524288},
         "Delete 1 take older than 1 week (0.5 MB) ? Presets keep their own copy of the audio, so nothing you saved "
         "is affected."},
        {{3, 3 * 1048576},
         "Delete 3 takes older than 1 week (3.0 MB) ? Presets keep their own copy of the audio, so nothing you saved "
         "is affected."},
    };
    for (const auto& c : cases) {
        purgePreview = c.candidates;
        // The store reads the candidates only on a folder refresh, so the refresh must come before
        // the prompt.
        store.refreshLoadDialogFolders();
        store.promptCleanUpRecordings();
        ASSERT_TRUE(store.dialog());
        EXPECT_EQ(store.dialog()->kind, DialogRequest::Kind::confirm);
        EXPECT_EQ(store.dialog()->title, "Clean up recordings");
        EXPECT_EQ(alertMessage(), c.message);
        EXPECT_EQ(store.dialog()->confirmLabel, "Delete");
        EXPECT_EQ(store.dialog()->cancelLabel, "Cancel");
        EXPECT_FALSE(store.dialog()->prefersGlobalAccent);
    }
}

TEST_F(SampleStoreLoadDialogTest, PurgeClearsAVanishedSelectionAndReportsNothingDeleted) {
    openAt("recordings");
    store.activateLoadDialogEntry(file("take1.wav"));
    purgePreview = {1, 10};
    store.refreshLoadDialogFolders();
    store.promptCleanUpRecordings();
    // The request is copied out because confirming changes the store's dialog state.
    const DialogRequest question = *store.dialog();

    // The confirmation purges; the selected take went with it.
    purgeResult = {1, 10};
    // The fake disk and preview are set to what the purge leaves behind before confirming, so the
    // store's re-reads see the removed take gone.
    disk["recordings"][""] = {file("take3.wav"), file("take2.wav")};
    purgePreview = {0, 0};
    calls.clear();
    question.onConfirm("");
    EXPECT_EQ(calls.front(), "purge");
    EXPECT_EQ(countCalls("endAudition"), 1u);
    EXPECT_EQ(store.loadDialogSelectedFile(), std::nullopt);
    EXPECT_EQ(store.loadDialogFiles().size(), 2u);
    // The candidates are re-read after the purge and now show none.
    EXPECT_EQ(store.recordingsPurgeCandidates(), (RecordingsPurgeCount{0, 0}));

    // A purge that removes nothing says so and changes nothing else.
    store.activateLoadDialogEntry(file("take2.wav"));
    // A purge that reports zero removed is treated as a failure. The alert appears and the
    // existing selection stays.
    purgeResult = {0, 0};
    store.purgeRecordings();
    ASSERT_TRUE(store.dialog());
    EXPECT_EQ(store.dialog()->title, "Clean up failed");
    EXPECT_EQ(alertMessage(), "Could not delete the recordings.");
    EXPECT_EQ(store.loadDialogSelectedFile(), "take2.wav");
}

TEST_F(SampleStoreLoadDialogTest, CleanUpConfirmedAfterTheEditorClosedDoesNothing) {
    std::function<void(const std::string&)> confirm;
    {
        // The store is destroyed at the end of this block, while its confirmation closure survives
        // in `confirm`.
        SampleStore transient(loop, &defaults);
        transient.hostedPurgeRecordings = [this] {
            calls.push_back("purge");
            return RecordingsPurgeCount{1, 1};
        };
        // The candidates are set directly, so the prompt appears without any refresh.
        transient.recordingsPurgeCandidates.set({1, 1});
        transient.promptCleanUpRecordings();
        confirm = transient.dialog()->onConfirm;
    }
    confirm("");
    // Confirming after the store is gone must not reach the purge closure.
    EXPECT_EQ(countCalls("purge"), 0u);
}

// ---------------------------------------------------------------- bookmarked folders

TEST_F(SampleStoreLoadDialogTest, RemovingTheShownBookmarkFallsBackToFactory) {
    bookmarks = {{"B1", "One", true, std::nullopt}, {"B2", "Two", true, std::nullopt}};
    // Each bookmark gets one file; only a.wav has a frame count, so only it can load.
    disk["B1"][""] = {file("a.wav")};
    disk["B2"][""] = {file("b.wav")};
    frameCounts["a.wav"] = 10;
    openAt("B1");
    store.activateLoadDialogEntry(file("a.wav"));

    store.removeLoadDialogFolder("B2");  // another one: the view stays
    EXPECT_EQ(store.loadDialogFolderID(), "B1");
    EXPECT_EQ(store.loadDialogSelectedFile(), "a.wav");
    // Three fixed folders plus the one remaining bookmark.
    EXPECT_EQ(store.loadDialogFolders().size(), 4u);

    store.removeLoadDialogFolder("B1");
    // Removing the folder on view falls back to the factory top level and clears the path and
    // selection.
    EXPECT_EQ(store.loadDialogFolderID(), "factory");
    EXPECT_TRUE(store.loadDialogPathComponents().empty());
    EXPECT_EQ(store.loadDialogSelectedFile(), std::nullopt);
    EXPECT_EQ(store.loadDialogFiles(), disk["factory"][""]);

    calls.clear();
    // The fixed folders cannot be removed, and the remove closure is never called for them.
    store.removeLoadDialogFolder("factory");
    store.removeLoadDialogFolder("recordings");
    EXPECT_EQ(countCalls("removeBookmark:factory()") + countCalls("removeBookmark:recordings()"), 0u);
}

TEST_F(SampleStoreLoadDialogTest, AnAddedFolderIsShownAtOnce) {
    store.openLoadDialog();
    // The test expects this path to be a directory, so the fake makes a bookmark with id "B-Loops"
    // and the store switches to it.
    store.addLoadDialogFolder(env.outside("Loops"));
    EXPECT_EQ(store.loadDialogFolders().back(), (LoadDialogFolder{"B-Loops", "Loops", true, std::nullopt}));
    EXPECT_EQ(store.loadDialogFolderID(), "B-Loops");
    EXPECT_EQ(store.loadDialogFiles(), std::vector<LoadDialogFileEntry>{file("x.wav")});

    // The path is not a directory, so the fake returns nullopt. The view stays and an alert names
    // the last path component.
    store.addLoadDialogFolder(env.base() / "missing");  // no bookmark made: nothing changes but the alert
    EXPECT_EQ(store.loadDialogFolderID(), "B-Loops");
    ASSERT_TRUE(store.dialog());
    EXPECT_EQ(store.dialog()->title, "Add a sample folder");
    EXPECT_EQ(store.dialog()->message, "\"missing\" is not a folder that can be added.");
}

// ---------------------------------------------------------------- From My Presets

TEST_F(SampleStoreLoadDialogTest, PresetsFolderShowsFoldersPresetsAndTheirSamples) {
    saveLibraryPreset("Kit", std::nullopt, {0, 3});
    saveLibraryPreset("Pads", "My/Kit", {1});
    // An unreadable preset file, written with no folder so it lands in Home next to Kit.
    writePresetFile("Broken", std::nullopt, std::vector<uint8_t>{'{', 'x'});
    openAt("presets");
    const std::vector<LoadDialogFileEntry> top{{"Home", "Home", true, std::nullopt, true},
                                               {"My%2FKit", "My/Kit", true, std::nullopt, true}};
    EXPECT_EQ(store.loadDialogFiles(), top);

    store.activateLoadDialogEntry(top[0]);
    ASSERT_EQ(store.loadDialogFiles().size(), 2u);
    // Broken still appears in Home as an entry; only its contents come out empty.
    EXPECT_EQ(store.loadDialogFiles()[0].name, "Broken");
    EXPECT_EQ(store.loadDialogFiles()[1].relativePath, "Home/Kit");
    EXPECT_TRUE(store.loadDialogFiles()[1].isDirectory);
    // A preset is listed as a directory with a positive size.
    EXPECT_GT(store.loadDialogFiles()[1].sizeBytes.value_or(0), 0);

    store.activateLoadDialogEntry(store.loadDialogFiles()[1]);
    const auto& samples = store.loadDialogFiles();
    ASSERT_EQ(samples.size(), 2u);
    // Sample entries show the slot number counted from 1 and the display name. The relativePath
    // ends in the slot index counted from 0, so slot 3 is "4 — sample3" at "Home/Kit/3".
    EXPECT_EQ(samples[0].name, "1 \u2014 sample0");
    EXPECT_EQ(samples[1].name, "4 \u2014 sample3");
    EXPECT_EQ(samples[1].relativePath, "Home/Kit/3");
    EXPECT_FALSE(samples[1].isDirectory);
    // The size is the byte length of the slot's stored WAV, a 13-frame ramp for slot 3.
    EXPECT_EQ(samples[1].sizeBytes, static_cast<int64_t>(wavOf(rampFrames(13), 32000).size()));

    // An unreadable preset shows nothing.
    store.loadDialogGoUp();
    store.activateLoadDialogEntry(store.loadDialogFiles()[0]);
    EXPECT_TRUE(store.loadDialogFiles().empty());
    // A path one level deeper than folder and preset lists nothing.
    EXPECT_EQ(store.presetsFolderEntries({"Home", "Kit", "more"}), std::vector<LoadDialogFileEntry>{});
}

TEST_F(SampleStoreLoadDialogTest, ASampleFromALibraryPresetKeepsItsNameAndEscapedSource) {
    const std::string longName(100, 'n');
    // The preset name "100%" tests escaping of '%', and the 100-character name tests clipping.
    saveLibraryPreset("100%", "My/Kit", {2}, longName);
    openAt("presets", {"My/Kit", "100%"});
    ASSERT_EQ(store.loadDialogFiles().size(), 1u);
    const LoadDialogFileEntry entry = store.loadDialogFiles()[0];
    // '/' becomes "%2F" and '%' becomes "%25", so the three parts stay separable by '/'.
    EXPECT_EQ(entry.relativePath, "My%2FKit/100%25/2");
    store.activateLoadDialogEntry(entry);
    EXPECT_EQ(slot(0).sourceFolderID, "presets");
    EXPECT_EQ(slot(0).sourceFileName, "My%2FKit/100%25/2");
    // The display name is clipped to 80 characters; slot 2 brings its 12 frames.
    EXPECT_EQ(slot(0).displayFileName, std::string(80, 'n'));
    EXPECT_EQ(slot(0).sampleLengthSmpl, 12);
    EXPECT_EQ(decodedSlot(0).samples, rampFrames(12));

    // The decoded preset is kept: the file can go and the sample still loads from the cache.
    std::filesystem::remove(*findPresetFile("100%", "My/Kit"));
    store.selectSlot(1);
    EXPECT_EQ(store.presetSlotSample("My%2FKit/100%25/2")->frameCount, 12);

    // Paths that name no slot sample load nothing.
    for (const auto* path : {"My%2FKit/100%25/x", "My%2FKit/100%25/6", "My%2FKit/100%25/-1", "My%2FKit/100%25/0",
                             "My%2FKit/100%25/+-2", "Home/Nope/0"}) {
        EXPECT_EQ(store.presetSlotSample(path), std::nullopt) << path;
    }
    // A leading '+' is accepted, so "+2" finds slot 2.
    EXPECT_TRUE(store.presetSlotSample("My%2FKit/100%25/+2"));
    // A failed load from the presets folder raises an alert naming the entry's shown name.
    store.activateLoadDialogEntry({"Home/Nope/0", "1 \u2014 gone", false, 1, true});
    EXPECT_EQ(alertMessage(), "Could not load \"1 \u2014 gone\".");
}

TEST_F(SampleStoreLoadDialogTest, ASlotWithoutALengthCountsItsDecodedFrames) {
    SamplePreset p = makeDefaultSamplePreset();
    p.slots[0].sampleData = SampleBytes(wavOf(rampFrames(33), 32000));
    // With a length of 0, the frame count must come from decoding the WAV: 33.
    p.slots[0].sampleLengthSmpl = 0;
    // Three bytes are not a decodable sample, so this slot yields nothing.
    p.slots[1].sampleData = SampleBytes(std::vector<uint8_t>{1, 2, 3});
    // The preset is wrapped under "kep_sample" with a format version, and the lookup is expected
    // to read it in that form as well.
    nlohmann::json combined{{"kep_sample", nlohmann::json::parse(encodeSamplePreset(p))}, {"format_version", 1}};
    const std::string text = combined.dump();
    ASSERT_TRUE(writePresetFile("Combined", std::nullopt, std::vector<uint8_t>(text.begin(), text.end())));
    EXPECT_EQ(store.presetSlotSample("Home/Combined/0")->frameCount, 33);
    EXPECT_EQ(store.presetSlotSample("Home/Combined/1"), std::nullopt);
}

// ---------------------------------------------------------------- opening

TEST_F(SampleStoreLoadDialogTest, OpeningFindsTheSlotsSource) {
    bookmarks = {{"B1", "Mine", true, std::nullopt}};
    disk["B1"][""] = {folder("Sub")};
    disk["B1"]["Sub"] = {file("Sub/Loop.wav")};
    saveLibraryPreset("100%", "My/Kit", {2});
    struct Case {
        const char* name;
        std::string folderID;
        std::string fileName;
        std::string openedFolder;
        std::vector<std::string> path;
        std::optional<std::string> selected;
    } cases[] = {
        {"no source", "", "Drums/Kick.wav", "factory", {}, std::nullopt},
        {"removed bookmark", "B9", "Sub/Loop.wav", "factory", {}, std::nullopt},
        {"factory file", "factory", "Drums/Kick.wav", "factory", {"Drums"}, "Drums/Kick.wav"},
        {"top-level file", "factory", "Tone.wav", "factory", {}, "Tone.wav"},
        {"deleted recording", "recordings", "gone.wav", "recordings", {}, std::nullopt},
        {"bookmarked folder", "B1", "Sub/Loop.wav", "B1", {"Sub"}, "Sub/Loop.wav"},
        {"library preset", "presets", "My%2FKit/100%25/2", "presets", {"My/Kit", "100%"}, "My%2FKit/100%25/2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SamplePreset p = store.preset();
        // The source is written into slot 3, which is then selected, so the opening looks up that
        // slot.
        p.slots[3].sourceFolderID = c.folderID;
        p.slots[3].sourceFileName = c.fileName;
        store.preset.set(p);
        store.selectSlot(3);
        // The stale location. Any case that falls back must overwrite all three fields, not just
        // the folder.
        store.loadDialogFolderID.set("recordings");
        store.loadDialogPathComponents.set({"elsewhere"});
        store.loadDialogSelectedFile.set("elsewhere.wav");
        store.openLoadDialog();
        EXPECT_TRUE(store.isLoadDialogPresented());
        EXPECT_EQ(store.loadDialogFolderID(), c.openedFolder);
        EXPECT_EQ(store.loadDialogPathComponents(), c.path);
        EXPECT_EQ(store.loadDialogSelectedFile(), c.selected);
    }
}

TEST_F(SampleStoreLoadDialogTest, OpeningClosesTheOtherDialogsAndEndsCopyMode) {
    putSample(0, rampFrames(10), 32000);
    store.toggleCopySource();
    store.isPresetDialogPresented.set(true);
    store.openWaveformEditor();
    store.startWaveformAudition();
    store.lastLoadDialogTapName = "Tone.wav";
    store.openLoadDialog();
    // Opening ends copy mode, closes the preset and waveform dialogs, and stops the waveform
    // audition with one endWaveformAudition call.
    EXPECT_FALSE(store.copySourceSlotIndex());
    EXPECT_FALSE(store.isPresetDialogPresented());
    EXPECT_FALSE(store.isWaveformDialogPresented());
    EXPECT_FALSE(store.waveformAuditionPlaying());
    EXPECT_EQ(countCalls("endWaveformAudition"), 1u);
    // The last tap name is cleared, so a tap right after opening cannot be taken as a double tap.
    EXPECT_EQ(store.lastLoadDialogTapName, std::nullopt);
}

} // namespace
} // namespace kep
