// Saves of the drawn editor that cannot be written: the preset save, both WAV exports and the file of
// a finished recording each say why in the editor's alert, and the file already there stays as it was.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/WriteFailures.h"
#include "vst3/winui/Files/LibraryNames.h"
#include "vst3/winui/Files/PresetLibrary.h"
#include "vst3/winui/Files/PresetLibraryFiles.h"
#include "vst3/winui/Files/SampleExport.h"
#include "vst3/winui/Files/SampleImport.h"
#include "vst3/winui/Files/SlotAudio.h"
#include "DrawnEditorActionsSupport.h"

namespace kep::vst3::winui {
namespace {

namespace fs = std::filesystem;

// One finished capture of slot 1 waits in the engine, as the editor's timer asks for it.
struct FakeCapture {
    static inline std::vector<int16_t> frames;
    static inline bool waiting = false;
    static int32_t dequeue(void*) { return waiting ? (waiting = false, 0) : -1; }
    // The hooks are plain function pointers that get only a void pointer, so the capture lives in
    // static members that every FailingSaveEditor shares; each construction refills frames with
    // 20000 samples.
    static int32_t count(void*) { return static_cast<int32_t>(frames.size()); }
    // One-shot flag: run(Save::recording) sets it, and the next dequeue hands out slot index 0
    // once.
    static int32_t copy(void*, int16_t* out, int32_t max) {
        // The comma expression clears the flag and still returns 0; with nothing waiting it
        // returns -1, so the editor's timer finds no capture on later ticks.
        const int32_t n = std::min<int32_t>(max, count(nullptr));
        // Copies min(max, frames.size()) samples, so a caller asking for 4096 of 20000 frames gets
        // 4096 and the return value tells how many arrived.
        std::copy_n(frames.begin(), n, out);
        return n;
    }
    static void release(void*) {}
    // The capture limit the editor reads; ARecordingAtTheLimitSaysBothInOneAlert fills frames to
    // exactly this count so the recording ends at the limit.
    static int32_t limit(void*) { return 960000; }
};

std::string contentOf(const fs::path& file) {
    // Reads the whole file as bytes; a file that cannot be opened yields an empty string, which
    // fails the comparison with "old".
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t entriesIn(const fs::path& folder) {
    // Counts only the folder's direct entries, which is enough to see a temporary file left beside
    // the target.
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

enum class Save { preset, slotSample, selection, recording };
enum class Failure { readOnlyFolder, fullDisk };

struct Row {
    // One expected outcome: which save, how the write fails, the alert's title and the start of
    // its message.
    Save save;
    Failure failure;
    std::string title;
    std::string what;  // what the message says could not be saved
};

struct FailingSaveEditor : test::ActionEditor {
    // Fixed once per editor so target() and the editor's wallClock name the same recording file.
    const std::chrono::system_clock::time_point recordedAt = std::chrono::system_clock::now();

    FailingSaveEditor() {
        // 20000 frames: every file below is far larger than the full disk's room.
        loadRamp(20000);
        // "Kit" decides both the preset's file name Kit.json and the quoted name in the expected
        // message.
        view->model.document.preset_name = "Kit";
        auto& hooks = view->model.hooks;
        // Routes the editor's capture polling to FakeCapture instead of the fake engine.
        hooks.dequeueFinishedCaptureSlotIndex = &FakeCapture::dequeue;
        hooks.finishedCaptureFrameCount = &FakeCapture::count;
        hooks.copyFinishedCaptureFrames = &FakeCapture::copy;
        hooks.releaseFinishedCapture = &FakeCapture::release;
        hooks.captureMaxFrames = &FakeCapture::limit;
        FakeCapture::frames.assign(20000, 1600);
        // The lambda captures this, so the editor's clock is valid only while this
        // FailingSaveEditor exists.
        view->slotAudio().wallClock = [this] { return recordedAt; };
    }

    // The file each save writes to; it is there already with other content.
    fs::path target(Save save) const {
        switch (save) {
        case Save::preset: return userPresetsFolder() / "Kit.json";
        case Save::slotSample: return home.home() / "exports" / "ramp.wav";
        // Both WAV exports are answered with the same ramp.wav under exports.
        case Save::selection: return home.home() / "exports" / "ramp.wav";
        case Save::recording: return RecordingsFolder() / recordingFileName(0, recordedAt);
        }
        // Reached only for a value outside the four enumerators.
        return {};
    }

    // The user's action, through the editor as a press of its control would run it.
    void run(Save save) {
        switch (save) {
        case Save::preset:
            view->TogglePresetBrowser(PresetLibrary::kSaveMode);
            view->SavePresetToLibrary();  // asks before overwriting Kit.json
            // The second press goes past the overwrite question, so the write itself is what
            // fails.
            view->SavePresetToLibrary();
            break;
        case Save::slotSample:
            // Queues the path the chooser returns; settle() afterwards lets the answer reach the
            // export.
            chooser.answer({target(save)});
            view->sampleExport().SaveSlotSampleAsWav();
            settle();
            break;
        case Save::selection:
            chooser.answer({target(save)});
            view->sampleExport().SaveSelectionAsWav();
            settle();
            break;
        case Save::recording:
            FakeCapture::waiting = true;
            // Setting waiting first is required: the timer tick is what dequeues the capture and
            // tries to write its file.
            loop.advance(0.034);  // one period of the editor's timer
            break;
        }
    }
};

TEST(DrawnEditorWriteFailures, EachFailedSaveSaysWhyAndKeepsTheOldFile) {
    const std::vector<Row> rows = {
        {Save::preset, Failure::readOnlyFolder, "Save preset", "save the preset \"Kit\""},
        {Save::preset, Failure::fullDisk, "Save preset", "save the preset \"Kit\""},
        {Save::slotSample, Failure::readOnlyFolder, "Save slot sample as WAV", "save \"ramp.wav\""},
        {Save::slotSample, Failure::fullDisk, "Save slot sample as WAV", "save \"ramp.wav\""},
        {Save::selection, Failure::readOnlyFolder, "Save selection as WAV", "save \"ramp.wav\""},
        {Save::selection, Failure::fullDisk, "Save selection as WAV", "save \"ramp.wav\""},
        {Save::recording, Failure::readOnlyFolder, "Recording file not saved", "save \"REC S1 "},
        {Save::recording, Failure::fullDisk, "Recording file not saved", "save \"REC S1 "},
    };
    for (const Row& row : rows) {
        // Names the row in every failure message, since the loop runs all eight cases in one test.
        const std::string label = row.title + (row.failure == Failure::fullDisk ? " / full disk" : " / read-only");
        FailingSaveEditor editor;
        const fs::path file = editor.target(row.save);
        fs::create_directories(file.parent_path());
        // The old content every row checks afterwards; the folder is created first because the
        // targets are nested.
        std::ofstream(file) << "old";
        // Counted after "old" is written, so the count includes the target itself.
        const size_t entries = entriesIn(file.parent_path());
        {
            // The guards live in this block and end at its closing brace, so the checks below run
            // after they are gone.
            std::optional<kep::test::ReadOnlyFolder> readOnly;
            // The disk fills up part way through: a write(2) fails, as without room.
            std::optional<kep::test::FileSizeLimit> full;
            if (row.failure == Failure::readOnlyFolder) {
                readOnly.emplace(file.parent_path());
                // Where the folder still takes writes, the row cannot test anything, so it is
                // reported and skipped.
                if (!readOnly->refusesWrites()) {
                    ADD_FAILURE() << label << ": the test cannot make a folder refuse writes here";
                    continue;
                }
            } else {
                // 256 bytes is far below any file written here, so the write breaks part way and
                // the target must survive that.
                full.emplace(256);
            }
            editor.run(row.save);
        }
        ASSERT_TRUE(editor.dialog().shown) << label;
        EXPECT_EQ(editor.dialog().title, row.title) << label;
        const std::string reason = row.failure == Failure::fullDisk ? "File too large" : "Permission denied";
        // rfind at position 0 is a starts-with test: the message must open with "Could not " and
        // the row's text.
        EXPECT_EQ(editor.dialog().message.rfind("Could not " + row.what, 0), 0u) << label << editor.dialog().message;
        EXPECT_NE(editor.dialog().message.find(": " + reason + "."), std::string::npos) << label << editor.dialog().message;
        EXPECT_EQ(contentOf(file), "old") << label;
        // An equal entry count shows no partial or temporary file was left next to the target.
        EXPECT_EQ(entriesIn(file.parent_path()), entries) << label << ": no temporary file is left";
        if (row.save == Save::preset) {
            EXPECT_TRUE(editor.view->presetBrowser->IsShown()) << "the browser stays open for another try";
        }
        if (row.save == Save::recording) {
            // The failed file write does not discard the audio: slot 0 still holds all 20000
            // frames.
            EXPECT_EQ(editor.view->model.document.slots[0].sample_length_smpl, 20000) << "the slot keeps the recording";
            EXPECT_NE(editor.dialog().message.find("The slot keeps the recording."), std::string::npos);
        }
    }
}

TEST(DrawnEditorWriteFailures, ARecordingAtTheLimitSaysBothInOneAlert) {
    FailingSaveEditor editor;
    // Exactly the limit returned by FakeCapture::limit, so the recording stops at the limit and
    // its save also fails; the expected message opens with the limit notice followed by the save
    // failure.
    FakeCapture::frames.assign(960000, 1600);
    const fs::path folder = RecordingsFolder();
    fs::create_directories(folder);
    {
        kep::test::FileSizeLimit full(256);
        editor.run(Save::recording);
    }
    ASSERT_TRUE(editor.dialog().shown);
    EXPECT_EQ(editor.dialog().title, "Recording stopped");
    EXPECT_EQ(editor.dialog().message.rfind("Slots are limited to 30 seconds each. Could not save \"REC S1 ", 0), 0u)
        << editor.dialog().message;
    // The size limit leaves nothing behind in the recordings folder.
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST(DrawnEditorWriteFailures, WithoutAStorageFolderTheSaveSaysSo) {
    FailingSaveEditor editor;
    // Both variables are unset only for this test's scope, so no storage folder can be derived for
    // the preset or the recording.
    test::ScopedEnv noHome("HOME", std::nullopt);
    test::ScopedEnv noData("XDG_DATA_HOME", std::nullopt);
    editor.run(Save::preset);
    ASSERT_TRUE(editor.dialog().shown);
    EXPECT_EQ(editor.dialog().message,
              "Could not save the preset \"Kit\": there is no storage folder (HOME is not usable).");
    // Answers the preset alert before the recording runs, so the next check sees the recording's
    // alert.
    editor.accept();
    editor.run(Save::recording);
    ASSERT_TRUE(editor.dialog().shown);
    EXPECT_EQ(editor.dialog().title, "Recording file not saved");
    // Even without a folder to save into, the slot keeps the 20000 recorded frames.
    EXPECT_EQ(editor.view->model.document.slots[0].sample_length_smpl, 20000);
}

} // namespace
} // namespace kep::vst3::winui
