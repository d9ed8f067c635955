// The drawn editor's load-sample dialog actions in an opened editor with a live engine: the folder
// column, sub-folders, adding and removing sample folders, importing into the current slot,
// deleting recordings, the channel choice and the audition controls.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vst3/winui/Document/EditorPreferences.h"
#include "vst3/winui/Files/LoadSampleDialogModel.h"
#include "vst3/winui/Files/SampleImport.h"
#include "vst3/winui/Files/SlotAudio.h"
#include "DrawnEditorActionsSupport.h"

namespace kep::vst3::winui {
namespace {

namespace fs = std::filesystem;
using test::ActionEditor;

// Drives the load-sample dialog of an opened editor against real folders. SampleEditor writes one
// recording and a user folder holding audio files, a text file, an undecodable file and a
// sub-folder, and saves that folder in the preferences before any dialog is opened. Tests open the
// dialog, then select folder rows, activate file rows and toggle channel and audition. They check
// the dialog's rows and flags, the current slot, the undo list, modal dialogs and the audition
// counters. A clock set by the test decides whether a repeated activation counts as a quick
// repeat.
void writeBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// A Recordings folder with one take, and a user folder "drums" with a sub-folder and two files.
struct SampleEditor : ActionEditor {
    // Milliseconds returned by the model's clock; tests move it forward to space out activations.
    double clock = 1000;
    fs::path drums;
    SampleEditor() {
        // The lambda reads clock through this, so later changes to clock take effect at once.
        view->model.nowMs = [this] { return clock; };
        writeBytes(RecordingsFolder() / "REC S1 20260101-101010-000.wav", test::makeWav({0, 160, 320}));
        drums = home.home() / "drums";
        writeBytes(drums / "kick.wav", test::makeWav(std::vector<int16_t>(3200, 800)));
        writeBytes(drums / "Snare.WAVE", test::makeWav(std::vector<int16_t>(1600, -800), 16000));
        // notes.txt is not audio and never becomes a row; broken.wav has an audio name but content
        // that cannot be decoded.
        writeBytes(drums / "notes.txt", {'h', 'i'});
        writeBytes(drums / "broken.wav", {'n', 'o'});
        fs::create_directories(drums / "loops");
        writeBytes(drums / "loops" / "loop.wav", test::makeWav({16, 32}));
        EditorPreferences preferences = loadPreferences();
        // This replaces any saved folders, so drums is the only user folder and is listed after
        // Recordings.
        preferences.sample_folders = {drums.string()};
        savePreferences(preferences);
    }
    LoadSampleDialog& dialog() { return *view->loadSampleDialog; }
    std::vector<std::string> fileLabels() {
        std::vector<std::string> labels;
        for (const auto& row : dialog().fileRows) labels.push_back(row.label);
        return labels;
    }
    // Rows move as folders change, so tests find them by label; -1 means no row has that label.
    int row(const std::string& label) {
        for (size_t i = 0; i < dialog().fileRows.size(); ++i)
            if (dialog().fileRows[i].label == label) return static_cast<int>(i);
        return -1;
    }
};

// Recordings comes first and cannot be removed, followed by the user folders. File rows list
// sub-folders before files, sort files ignoring letter case (broken, kick, Snare) and leave out
// non-audio names.
TEST(DrawnEditorSampleActions, FoldersSubFoldersAndTheUpStep) {
    SampleEditor editor;
    editor.view->ToggleLoadSampleDialog();
    ASSERT_TRUE(editor.dialog().IsShown());
    ASSERT_EQ(editor.dialog().folderRows.size(), 2u);
    EXPECT_EQ(editor.dialog().folderRows[0].label, "Recordings");
    EXPECT_FALSE(editor.dialog().folderRows[0].deletable);
    EXPECT_EQ(editor.dialog().folderRows[1].label, "drums");
    EXPECT_TRUE(editor.dialog().folderRows[1].deletable);
    EXPECT_EQ(editor.dialog().selectedFolder, 0);
    ASSERT_EQ(editor.dialog().fileRows.size(), 1u);
    EXPECT_TRUE(editor.dialog().fileRows[0].deletable);  // recordings can be deleted

    editor.view->SelectSampleFolder(1);
    EXPECT_EQ(editor.fileLabels(), (std::vector<std::string>{"loops", "broken.wav", "kick.wav", "Snare.WAVE"}));
    // Files in a user folder cannot be deleted; only recordings can.
    EXPECT_FALSE(editor.dialog().fileRows[2].deletable);
    // Up with nothing entered does nothing; entering goes down one level, up comes back.
    editor.view->LoadSampleDialogUp();
    EXPECT_EQ(editor.fileLabels().size(), 4u);
    editor.view->ActivateLoadSampleEntry(0);
    EXPECT_EQ(editor.fileLabels(), std::vector<std::string>{"loop.wav"});
    EXPECT_TRUE(editor.dialog().canGoUp);
    EXPECT_EQ(editor.dialog().pathText, "loops");
    editor.view->LoadSampleDialogUp();
    EXPECT_EQ(editor.fileLabels().size(), 4u);
    EXPECT_FALSE(editor.dialog().canGoUp);
    // Stale rows are ignored.
    for (int row : {-1, 2}) editor.view->SelectSampleFolder(row);
    EXPECT_EQ(editor.dialog().selectedFolder, 1);
}

// Activating a file imports it into the current slot as one undo step and does not audition it
// unless auditioning is on. A repeat of the same file soon after closes the dialog.
TEST(DrawnEditorSampleActions, ActivatingFilesImportsAuditionsAndARepeatCloses) {
    SampleEditor editor;
    editor.view->ToggleLoadSampleDialog();
    editor.view->SelectSampleFolder(1);
    const size_t entries = editor.view->model.undo.entries().size();
    editor.view->ActivateLoadSampleEntry(editor.row("Snare.WAVE"));
    const EditorSlot& slot = editor.view->model.CurrentSlot();
    EXPECT_EQ(slot.source_file_name, "Snare.WAVE");
    EXPECT_EQ(slot.sample_length_smpl, 3200);  // 16000 Hz raised to the slot rate
    EXPECT_EQ(editor.dialog().currentName, "Snare.WAVE");
    EXPECT_EQ(editor.view->model.undo.entries().size(), entries + 1);
    EXPECT_EQ(editor.audition.starts, 0);

    // The same file again (later than 350 ms) auditions it only while auditioning is on.
    editor.clock += 1000;
    editor.view->ActivateLoadSampleEntry(editor.row("Snare.WAVE"));
    EXPECT_EQ(editor.audition.starts, 0);
    editor.view->ToggleSampleAudition();
    EXPECT_TRUE(editor.dialog().auditionEnabled);
    EXPECT_EQ(editor.audition.starts, 1);
    editor.clock += 1000;
    editor.view->ActivateLoadSampleEntry(editor.row("Snare.WAVE"));
    EXPECT_EQ(editor.audition.starts, 2);
    EXPECT_EQ(editor.audition.stops, 1);  // the running audition stops before the new one

    // Within 350 ms of the last activation of the same file the dialog closes.
    editor.clock += 349;
    editor.view->ActivateLoadSampleEntry(editor.row("Snare.WAVE"));
    EXPECT_FALSE(editor.dialog().IsShown());
    // Closing the dialog also stops the running audition.
    EXPECT_EQ(editor.audition.stops, 2);
}

// A decoding failure shows a modal that starts with the file name and leaves the slot without
// sample data.
TEST(DrawnEditorSampleActions, AFileThatDoesNotDecodeIsReportedAndLeavesTheSlot) {
    SampleEditor editor;
    editor.view->ToggleLoadSampleDialog();
    editor.view->SelectSampleFolder(1);
    editor.view->ActivateLoadSampleEntry(editor.row("broken.wav"));
    ASSERT_TRUE(editor.view->modalDialog->shown);
    EXPECT_EQ(editor.view->modalDialog->message.rfind("Could not read \"broken.wav\"", 0), 0u);
    EXPECT_TRUE(editor.view->model.CurrentSlot().sample_data.empty());
}

// The channel switch alternates between LEFT and RIGHT, with RIGHT stored as 1.
TEST(DrawnEditorSampleActions, ChannelAndAuditionSwitches) {
    SampleEditor editor;
    editor.view->ToggleLoadSampleDialog();
    EXPECT_EQ(editor.dialog().channelText, "LEFT");
    editor.view->ToggleSampleChannel();
    EXPECT_EQ(editor.dialog().channelText, "RIGHT");
    EXPECT_EQ(editor.view->loadSampleModel().sampleChannelChoice, 1);
    editor.view->ToggleSampleChannel();
    EXPECT_EQ(editor.dialog().channelText, "LEFT");

    // Without a sample, switching auditioning on and off never reaches the engine.
    editor.view->ToggleSampleAudition();
    editor.view->ToggleSampleAudition();
    EXPECT_EQ(editor.audition.starts, 0);
    EXPECT_EQ(editor.audition.stops, 0);
    EXPECT_FALSE(editor.dialog().auditionEnabled);

    // Once loadRamp(500) has run, toggling auditioning does reach the engine.
    editor.loadRamp(500);
    editor.view->ToggleSampleAudition();
    EXPECT_EQ(editor.audition.starts, 1);
    editor.view->ToggleSampleAudition();
    EXPECT_EQ(editor.audition.stops, 1);
    // Closed by the user with nothing playing: no call; while playing: one stop.
    editor.view->LoadSampleDialogClosed();
    EXPECT_EQ(editor.audition.stops, 1);
    // Playback is started so that closing the dialog has something to stop.
    editor.view->ToggleAudition();
    editor.view->LoadSampleDialogClosed();
    EXPECT_EQ(editor.audition.stops, 2);
}

// Levels are clamped to 0..100, and the dialog always shows the clamped value. The engine is sent
// a level only when the stored value changes: 120 stores 100 and sends it, a second 100 sends
// nothing, -1 stores 0, and 50 is sent as it is.
TEST(DrawnEditorSampleActions, MonitorLevelIsLimitedAndAlwaysShown) {
    SampleEditor editor;
    editor.view->ToggleLoadSampleDialog();
    struct Case {
        int asked;
        int32_t stored;
        bool sent;
    };
    for (const Case c : {Case{120, 100, true}, Case{100, 100, false}, Case{-1, 0, true}, Case{50, 50, true}}) {
        const size_t before = editor.audition.monitorLevels.size();
        editor.view->SetLoadDialogMonitorLevel(c.asked);
        EXPECT_EQ(editor.dialog().monitorLevel, c.stored) << c.asked;
        EXPECT_EQ(editor.audition.monitorLevels.size(), before + (c.sent ? 1 : 0)) << c.asked;
    }
}

TEST(DrawnEditorSampleActions, RecordingsAreDeletedAfterAskingWithTheFileName) {
    for (bool confirm : {false, true}) {
        SampleEditor editor;
        editor.view->ToggleLoadSampleDialog();
        const fs::path take = RecordingsFolder() / "REC S1 20260101-101010-000.wav";
        // Row 5 is past the only recording, so nothing is asked.
        editor.view->DeleteRecording(5);
        EXPECT_FALSE(editor.view->modalDialog->shown);
        editor.view->DeleteRecording(0);
        EXPECT_EQ(editor.view->modalDialog->title, "Delete recording");
        EXPECT_EQ(editor.view->modalDialog->message, "Delete \"REC S1 20260101-101010-000.wav\" ?");
        if (confirm) editor.accept();
        else editor.dismiss();
        EXPECT_EQ(fs::exists(take), !confirm);
        EXPECT_EQ(editor.dialog().fileRows.size(), confirm ? 0u : 1u);
    }
}

// Adding the same folder twice keeps one entry in the preferences, and the added folder becomes
// selected at row 2, after Recordings and drums. Removing a folder asks first, changes only the
// saved list, and moves the selection back to Recordings.
TEST(DrawnEditorSampleActions, SampleFoldersAreAddedOnceAndRemovedAfterAsking) {
    SampleEditor editor;
    editor.view->ToggleLoadSampleDialog();
    const fs::path synths = editor.home.home() / "synths";
    fs::create_directories(synths);
    for (int i = 0; i < 2; ++i) {
        editor.chooser.answer({synths});
        editor.view->AddSampleFolder();
        editor.settle();
    }
    EXPECT_EQ(editor.chooser.requests().at(0).title, "Add sample folder");
    EXPECT_EQ(loadPreferences().sample_folders, (std::vector<std::string>{editor.drums.string(), synths.string()}));
    EXPECT_EQ(editor.dialog().selectedFolder, 2);

    editor.view->RemoveLoadDialogFolder(1);
    EXPECT_EQ(editor.view->modalDialog->title, "Remove folder");
    EXPECT_EQ(editor.view->modalDialog->message, "Remove \"drums\" from the list ?");
    editor.dismiss();
    EXPECT_EQ(loadPreferences().sample_folders.size(), 2u);
    editor.view->RemoveLoadDialogFolder(1);
    editor.accept();
    EXPECT_EQ(loadPreferences().sample_folders, std::vector<std::string>{synths.string()});
    EXPECT_TRUE(fs::exists(editor.drums));  // only the list changes
    EXPECT_EQ(editor.dialog().selectedFolder, 0);
}

} // namespace
} // namespace kep::vst3::winui
