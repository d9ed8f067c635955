// The model behind the drawn editor's load-sample dialog.
#include <gtest/gtest.h>

#include <filesystem>

#include "FilesTestSupport.h"
#include "platform/ManualRunLoop.h"
#include "ui/ScriptedFileChooser.h"
#include "vst3/winui/Document/EditorModel.h"
#include "vst3/winui/Document/EditorPreferences.h"
#include "vst3/winui/Document/EditorStorage.h"
#include "vst3/winui/Document/WavFiles.h"
#include "vst3/winui/Files/LoadSampleDialogModel.h"
#include "vst3/winui/Files/SampleImport.h"
#include "vst3/winui/Files/SlotAudio.h"

namespace kep::vst3::winui {
namespace {

namespace fs = std::filesystem;

// Encodes constant 16-bit mono samples at 32000 Hz and returns the bytes as a string for
// writeTextFile. With the default four samples the file is 52 bytes, the size the listing test
// expects in its detail column.
std::string wavText(size_t samples = 4) {
    const auto bytes = encodeWav16Mono(std::vector<int16_t>(samples, 160), 32000);
    return std::string(bytes.begin(), bytes.end());
}

// Members are built in declaration order, and that order matters: table needs engine, model needs
// table, audio needs model and dialogs, chooser needs loop, and dialog needs all of them. Moving a
// member above one it uses would hand it an object that is not built yet. The host's second
// callback counts waveform closes.
struct LoadDialogFixture : ::testing::Test {
    test::ScopedStorageHome home;
    test::FilesEngine engine;
    KepVst3EngineHooks table = engine.hooks();
    EditorModel model{&table};
    test::FakeDialogs dialogs;
    test::FakeLoadSampleView view;
    platform::ManualRunLoop loop;
    ui::ScriptedFileChooser chooser{loop};
    SlotAudio audio{model, &dialogs};
    int waveformCloses = 0;
    LoadSampleDialogModel dialog{model, audio, &view, &dialogs, &chooser,
                                 LoadSampleDialogHost{[] { return true; }, [this] { ++waveformCloses; }}};
    // model.nowMs reads this value, so tests move time by hand in milliseconds; every quick-repeat
    // check depends on it.
    double clock = 10'000;
    fs::path samples;

    // Resetting the document and undo history gives each test a known slot. The Samples folder
    // exists but is not a root until addFolder is called.
    void SetUp() override {
        model.nowMs = [this] { return clock; };
        model.ResetDocument();
        model.ResetUndoHistory();
        samples = home.home() / "Samples";
        fs::create_directories(samples);
    }
    // Reads, appends and writes back the stored preferences, so roots stay in the order they were
    // added.
    void addFolder(const fs::path& folder) {
        EditorPreferences preferences = loadPreferences();
        preferences.sample_folders.push_back(folder.string());
        savePreferences(preferences);
    }
    // Returns -1 for a missing label; the delete test relies on this to check that a row is gone.
    int rowOf(const std::string& label) const {
        for (size_t i = 0; i < view.fileRows.size(); ++i)
            if (view.fileRows[i].label == label) return int(i);
        return -1;
    }
};

// With no Recordings folder and no stored folders there are no roots and no selection. Opening
// closes the waveform dialog once and shows the default LEFT channel and a level of 71. A second
// toggle hides the dialog.
TEST_F(LoadDialogFixture, NoRootsWithoutRecordingsOrFolders) {
    dialog.ToggleLoadSampleDialog();
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(waveformCloses, 1);
    EXPECT_TRUE(dialog.sampleFolderRoots.empty());
    EXPECT_EQ(dialog.selectedSampleRoot, -1);
    EXPECT_TRUE(view.folderRows.empty());
    EXPECT_TRUE(view.fileRows.empty());
    EXPECT_EQ(view.status, "LEFT");
    EXPECT_EQ(view.monitorLevel, 71);
    dialog.ToggleLoadSampleDialog();
    EXPECT_FALSE(view.shown);
}

// Only .wav and .wave names are listed, in any letter case; .aiff and .wav.txt are not. Recordings
// comes first because it exists; stored roots follow in the order they were added.
TEST_F(LoadDialogFixture, ListsFoldersThenWaveFilesInNameOrder) {
    for (const char* name : {"b.WAV", "A.wav", "c.wave", "d.aiff", "e.wav.txt"}) test::writeTextFile(samples / name, wavText());
    fs::create_directories(samples / "Kits");
    test::writeTextFile(samples / "Kits" / "k.wav", wavText());
    addFolder(samples);
    addFolder(home.home() / "gone");
    addFolder(home.home() / "trailing/");
    fs::create_directories(RecordingsFolder());

    dialog.ToggleLoadSampleDialog();
    ASSERT_EQ(view.folderRows.size(), 4u);
    EXPECT_EQ(view.folderRows[0], (LoadSampleRow{"Recordings", "", true, false}));
    EXPECT_EQ(view.folderRows[1], (LoadSampleRow{"Samples", "", true, true}));
    EXPECT_EQ(view.folderRows[2].label, "gone");
    // The file name of a path ending in a separator is empty, so that root's label is empty.
    EXPECT_EQ(view.folderRows[3].label, "");  // stored with a trailing "/"
    EXPECT_EQ(view.selectedRoot, 0);

    dialog.SelectSampleFolder(1);
    // Folders come first, then files sorted without regard to case: "A.wav" comes before "b.WAV".
    EXPECT_EQ(view.fileLabels(), (std::vector<std::string>{"Kits", "A.wav", "b.WAV", "c.wave"}));
    EXPECT_EQ(view.fileRows[0], (LoadSampleRow{"Kits", "", true, false}));
    EXPECT_EQ(view.fileRows[1].detail, "52 B");
    EXPECT_FALSE(view.fileRows[1].removable);

    dialog.ActivateLoadSampleEntry(0);
    EXPECT_EQ(dialog.sampleSubfolders, std::vector<std::string>{"Kits"});
    EXPECT_EQ(view.subtitle, "Kits");
    EXPECT_TRUE(view.canGoUp);
    EXPECT_EQ(view.fileLabels(), std::vector<std::string>{"k.wav"});
    dialog.LeaveSampleSubfolder();
    EXPECT_FALSE(view.canGoUp);

    // A root that no longer exists is still listed and gives an empty file column.
    dialog.SelectSampleFolder(2);  // a folder that no longer exists: an empty column
    EXPECT_TRUE(view.fileRows.empty());
    dialog.SelectSampleFolder(9);
    // Index 9 is out of range, so the selection stays at 2.
    EXPECT_EQ(dialog.selectedSampleRoot, 2);
}

// The timeline tests the 350 ms quick-repeat limit: a second click after 349 ms closes the dialog,
// while one after exactly 350 ms stays open. A click on the already loaded file only auditions
// when auto-audition is on, and turning auto-audition on auditions at once.
TEST_F(LoadDialogFixture, ClickImportsQuickRepeatClosesLaterClickAuditions) {
    test::writeTextFile(samples / "kick.wav", wavText(8));
    addFolder(samples);
    dialog.ToggleLoadSampleDialog();
    const int row = rowOf("kick.wav");
    ASSERT_GE(row, 0);

    dialog.ActivateLoadSampleEntry(row);
    EXPECT_EQ(model.CurrentSlot().source_file_name, "kick.wav");
    EXPECT_EQ(dialog.loadedSampleName, "kick.wav");
    EXPECT_EQ(view.highlighted, "kick.wav");

    clock += 349;
    dialog.ActivateLoadSampleEntry(row);
    EXPECT_FALSE(view.shown);

    clock += 1000;
    dialog.ToggleLoadSampleDialog();
    dialog.ActivateLoadSampleEntry(rowOf("kick.wav"));  // imports again: the name was cleared on opening
    clock += 350;
    dialog.ActivateLoadSampleEntry(rowOf("kick.wav"));  // loaded, auto-audition off: nothing
    EXPECT_TRUE(view.shown);
    EXPECT_TRUE(engine.auditions.empty());
    dialog.ToggleAutoAudition();
    EXPECT_EQ(engine.auditions.size(), 1u);
    clock += 400;
    dialog.ActivateLoadSampleEntry(rowOf("kick.wav"));
    EXPECT_EQ(engine.auditions.size(), 2u);
    EXPECT_TRUE(view.autoAudition);
    dialog.ToggleAutoAudition();
    EXPECT_EQ(engine.stops, 2);

    dialog.ToggleChannelChoice();
    EXPECT_EQ(view.status, "RIGHT");
    dialog.SetMonitorLevel(30);
    EXPECT_EQ(view.monitorLevel, 30);
}

// Root 0 is Samples, because Recordings does not exist here. Its rows are sub, a.wav, b.wav and
// c.wav. Stepping back with nothing loaded picks the last file, c.wav at row 3, which is the row
// scrolled to.
TEST_F(LoadDialogFixture, KeysStepThroughTheFiles) {
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) test::writeTextFile(samples / name, wavText());
    fs::create_directories(samples / "sub");
    addFolder(samples);
    dialog.ToggleLoadSampleDialog();
    EXPECT_TRUE(dialog.StepFileSelection(-1));
    EXPECT_EQ(dialog.loadedSampleName, "c.wav");
    EXPECT_EQ(view.scrolledTo, 3);
    EXPECT_TRUE(dialog.StepFileSelection(-1));  // never a quick repeat
    EXPECT_EQ(dialog.loadedSampleName, "b.wav");
    EXPECT_TRUE(view.shown);
    // b.wav to c.wav, then a step past the last file still leaves c.wav loaded.
    dialog.StepFileSelection(+1);
    dialog.StepFileSelection(+1);
    EXPECT_EQ(dialog.loadedSampleName, "c.wav");
    dialog.SelectSampleFolder(0);
    dialog.ActivateLoadSampleEntry(0);  // into "sub", which has no files
    // A folder without files gives nothing to step to, and the step returns false.
    EXPECT_FALSE(dialog.StepFileSelection(+1));
}

// The chooser's answer arrives through the run loop, so the stored folders change only after
// runPending. The new folder becomes root 1 and is selected.
TEST_F(LoadDialogFixture, AddingAndRemovingFolders) {
    const fs::path other = home.home() / "Other";
    fs::create_directories(other / "deep");
    addFolder(samples);
    dialog.ToggleLoadSampleDialog();

    dialog.AddSampleFolder();
    ASSERT_EQ(chooser.requests().size(), 1u);
    EXPECT_EQ(chooser.requests()[0].title, "Add sample folder");
    EXPECT_EQ(chooser.requests()[0].mode, ui::FileChooserRequest::Mode::openFolder);
    chooser.answer({other});
    dialog.AddSampleFolder();
    loop.runPending();
    EXPECT_EQ(loadPreferences().sample_folders, (std::vector<std::string>{samples.string(), other.string()}));
    EXPECT_EQ(dialog.selectedSampleRoot, 1);

    // Already listed: selected, the preferences are not written again.
    const auto written = fs::last_write_time(preferencesFilePath());
    // Moving the file's time back an hour makes any rewrite visible, because a rewrite would give
    // the file a fresh time.
    fs::last_write_time(preferencesFilePath(), written - std::chrono::hours(1));
    dialog.AddSampleFolderPath(samples);
    EXPECT_EQ(dialog.selectedSampleRoot, 0);
    EXPECT_EQ(fs::last_write_time(preferencesFilePath()), written - std::chrono::hours(1));

    // Removing root 0 while inside a sub-folder of root 1 starts again at root 0's top.
    dialog.SelectSampleFolder(1);
    // Row 0 of Other is its sub-folder "deep".
    dialog.ActivateLoadSampleEntry(0);
    ASSERT_EQ(dialog.sampleSubfolders.size(), 1u);
    // Nothing is removed until the confirmation's callback runs; confirm() below fires it.
    dialog.RemoveLoadDialogFolder(0);
    EXPECT_EQ(dialogs.last().title, "Remove folder");
    EXPECT_EQ(dialogs.last().message, "Remove \"Samples\" from the list ?");
    EXPECT_EQ(dialogs.last().confirmLabel, "Remove");
    dialogs.confirm();
    EXPECT_EQ(loadPreferences().sample_folders, std::vector<std::string>{other.string()});
    EXPECT_EQ(dialog.selectedSampleRoot, 0);
    EXPECT_TRUE(dialog.sampleSubfolders.empty());
    EXPECT_TRUE(fs::exists(samples));  // the folder itself stays
}

// Roots here are Recordings, the sibling and Samples, in that order. Root 0 is selected on
// opening, so the first checks read the Recordings rows.
TEST_F(LoadDialogFixture, OnlyRecordingsAreRemovable) {
    const fs::path recordings = RecordingsFolder();
    test::writeTextFile(recordings / "take.wav", wavText());
    test::writeTextFile(recordings / "Old" / "older.wav", wavText());
    // A sibling whose name begins with the folder's name is not inside it.
    const fs::path sibling = recordings.parent_path() / "Recordings old";
    test::writeTextFile(sibling / "keep.wav", wavText());
    test::writeTextFile(samples / "mine.wav", wavText());
    const fs::path outside = home.home() / "outside.wav";
    test::writeTextFile(outside, wavText());
    fs::create_symlink(outside, recordings / "link.wav");
    addFolder(sibling);
    addFolder(samples);
    dialog.ToggleLoadSampleDialog();

    EXPECT_TRUE(view.fileRows[rowOf("take.wav")].removable);
    dialog.ActivateLoadSampleEntry(rowOf("Old"));
    EXPECT_TRUE(view.fileRows[rowOf("older.wav")].removable);
    dialog.DeleteRecording(rowOf("older.wav"));
    EXPECT_EQ(dialogs.last().title, "Delete recording");
    EXPECT_EQ(dialogs.last().message, "Delete \"older.wav\" ?");
    dialogs.confirm();
    EXPECT_FALSE(fs::exists(recordings / "Old" / "older.wav"));
    EXPECT_EQ(rowOf("older.wav"), -1);

    // A link inside Recordings: its target is never removed.
    dialog.LeaveSampleSubfolder();
    dialog.DeleteRecording(rowOf("link.wav"));
    dialogs.confirm();
    EXPECT_TRUE(fs::exists(outside));

    // Roots 1 and 2 each hold one file; deleting it is asked for and confirmed, yet both files
    // must remain on disk.
    for (int root : {1, 2}) {
        dialog.SelectSampleFolder(root);
        ASSERT_EQ(view.fileRows.size(), 1u);
        EXPECT_FALSE(view.fileRows[0].removable) << view.fileRows[0].label;
        dialog.DeleteRecording(0);  // even when asked, nothing outside Recordings goes
        dialogs.confirm();
    }
    EXPECT_TRUE(fs::exists(sibling / "keep.wav"));
    EXPECT_TRUE(fs::exists(samples / "mine.wav"));
}

} // namespace
} // namespace kep::vst3::winui
