// The drawn editor's waveform dialog actions in an opened editor with a live engine: moving the
// selection, the sample gain, trimming and resampling the slot's audio, the PLAY audition and its
// monitor level, opening and closing the dialog, and clearing the undo history.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "vst3/winui/Document/WavFiles.h"
#include "vst3/winui/Editor/ResamplePcm12Linear.h"
#include "vst3/winui/Files/SlotAudio.h"
#include "DrawnEditorActionsSupport.h"

namespace kep::vst3::winui {
namespace {

using test::ActionEditor;

// An action editor whose model reads its time from clock, so each test can move time forward and
// control how its edits fall into undo entries.
struct WaveformEditor : ActionEditor {
    double clock = 10000;
    WaveformEditor() {
        view->model.nowMs = [this] { return clock; };
    }
    EditorSlot& slot() { return view->model.CurrentSlot(); }
    size_t entries() const { return view->model.undo.entries().size(); }
    // Each edit after this one is an undo step of its own.
    void later() { clock += 1000; }
    // Decodes the current slot's sample as 16-bit PCM WAV. If decoding fails it returns an empty
    // vector.
    std::vector<int16_t> samples() {
        auto wav = decodeWavPcm16(slot().sample_data.span());
        return wav ? wav->samples : std::vector<int16_t>{};
    }
    // The decoded sample's rate, or 0 if the WAV cannot be decoded.
    int32_t rate() {
        auto wav = decodeWavPcm16(slot().sample_data.span());
        return wav ? wav->sampleRate : 0;
    }
};

TEST(DrawnEditorWaveformActions, MarkersStopShortOfEachOtherAndCommitOnlyChanges) {
    enum Marker { start, end };
    struct Case {
        Marker marker;
        int frame;
        int32_t expectedStart, expectedEnd;
        bool commits;
    };
    // The ramp has 1000 frames with the selection at 100..900. The start is held one frame below
    // the end, and the end one frame above the start. Both are clamped to 0..1000. A move that
    // lands on the value already stored adds no undo entry.
    const Case cases[] = {
        {start, 950, 899, 900, true},  // past the end marker: one frame short of it
        {end, 50, 100, 101, true},     // past the start marker
        {start, -5, 0, 900, true},     {end, 5000, 100, 1000, true},
        {start, 300, 300, 900, true},  {start, 100, 100, 900, false},  // unchanged: no undo step
        {end, 900, 100, 900, false},
    };
    for (const Case& c : cases) {
        WaveformEditor editor;
        editor.loadRamp(1000);
        editor.slot().sample_start_smpl = 100;
        editor.slot().sample_end_smpl = 900;
        // Moves the clock so that a committed move adds its own entry and does not merge into the
        // setup's entry.
        editor.later();
        const size_t before = editor.entries();
        if (c.marker == start) editor.view->MoveSelectionStart(c.frame);
        else editor.view->MoveSelectionEnd(c.frame);
        EXPECT_EQ(editor.slot().sample_start_smpl, c.expectedStart) << c.frame;
        EXPECT_EQ(editor.slot().sample_end_smpl, c.expectedEnd) << c.frame;
        EXPECT_EQ(editor.entries(), before + (c.commits ? 1 : 0)) << c.frame;
    }
}

TEST(DrawnEditorWaveformActions, SelectionMovesNeedFramesAndRepairAStoredEndOutOfOrder) {
    WaveformEditor editor;
    const size_t before = editor.entries();
    // With no sample loaded, selection moves are ignored and add no undo entry.
    editor.view->MoveSelectionStart(10);
    editor.view->MoveSelectionEnd(10);
    EXPECT_EQ(editor.entries(), before);

    editor.loadRamp(1000);
    editor.slot().sample_start_smpl = 500;
    editor.slot().sample_end_smpl = 200;  // out of order: the selection reads as 500..501
    // Against the normalised end of 501, 600 clamps back to 500, so nothing changes.
    editor.view->MoveSelectionStart(600);
    // The start cannot pass the normalised end, so it stays; a real move repairs the end.
    EXPECT_EQ(editor.slot().sample_start_smpl, 500);
    // A real move to 400 writes the start and sets the stored end to 401, one past it.
    editor.view->MoveSelectionStart(400);
    EXPECT_EQ(editor.slot().sample_start_smpl, 400);
    EXPECT_EQ(editor.slot().sample_end_smpl, 401);
    // The end now equals the start. Moving the start to 300 puts them in order, so the end of 400
    // is kept.
    editor.slot().sample_end_smpl = 400;
    editor.view->MoveSelectionStart(300);
    EXPECT_EQ(editor.slot().sample_end_smpl, 400);
}

TEST(DrawnEditorWaveformActions, GainIsLimitedAndAnUnchangedValueCommitsNothing) {
    struct Case {
        int asked;
        int32_t stored;
        bool commits;
    };
    WaveformEditor editor;
    editor.loadRamp(100);
    // The gain is limited to -12..12 dB: 15 stores 12 and -20 stores -12. Asking for 12 again,
    // when 12 is already stored, adds no entry.
    for (const Case& c : {Case{15, 12, true}, Case{12, 12, false}, Case{-20, -12, true}, Case{3, 3, true}}) {
        editor.later();
        const size_t before = editor.entries();
        editor.view->SetSlotSampleGain(c.asked);
        EXPECT_EQ(editor.slot().sample_gain_db, c.stored) << c.asked;
        EXPECT_EQ(editor.entries(), before + (c.commits ? 1 : 0)) << c.asked;
    }
}

TEST(DrawnEditorWaveformActions, TrimKeepsTheSelectionUnderANewIdAndResetsTheWindow) {
    struct Case {
        int32_t start, end;
    };
    // The cases are the whole sample, a middle piece, and the last frame alone. The trim keeps
    // frames [start, end), takes a new id, moves the window to 0..length, zeroes the three
    // offsets, and adds one entry.
    for (const Case c : {Case{0, 1000}, Case{100, 300}, Case{999, 1000}}) {
        WaveformEditor editor;
        editor.loadRamp(1000);
        const std::vector<int16_t> original = editor.samples();
        const std::string oldId = editor.slot().sample_id;
        editor.slot().sample_start_smpl = c.start;
        editor.slot().sample_end_smpl = c.end;
        editor.slot().sample_start_offset_smpl = 7;
        editor.slot().sample_end_offset_smpl = 8;
        editor.slot().sample_loop_offset_smpl = 9;
        editor.later();
        const size_t before = editor.entries();
        editor.view->TrimSlotToSelection();

        const std::vector<int16_t> expected(original.begin() + c.start, original.begin() + c.end);
        EXPECT_EQ(editor.samples(), expected) << c.start;
        EXPECT_NE(editor.slot().sample_id, oldId);
        EXPECT_EQ(editor.slot().sample_length_smpl, c.end - c.start);
        EXPECT_EQ(editor.slot().sample_start_smpl, 0);
        EXPECT_EQ(editor.slot().sample_end_smpl, c.end - c.start);
        EXPECT_EQ(editor.slot().sample_start_offset_smpl, 0);
        EXPECT_EQ(editor.slot().sample_end_offset_smpl, 0);
        EXPECT_EQ(editor.slot().sample_loop_offset_smpl, 0);
        EXPECT_EQ(editor.entries(), before + 1);
        // Undo brings the whole sample back.
        editor.view->WaveformUndo();
        EXPECT_EQ(editor.samples(), original);
        EXPECT_EQ(editor.slot().sample_id, oldId);
    }
}

TEST(DrawnEditorWaveformActions, ResamplingScalesTheWindowAndKeepsTwelveBits) {
    WaveformEditor editor;
    // Halving 32000 Hz to 16000 Hz halves every position: 32000 frames become 16000, and
    // 16000..30000 becomes 8000..15000. The start offset -10 becomes -5, and the loop offset 101
    // halves to 50.5, which rounds to 51.
    editor.loadRamp(32000, 32000);
    editor.slot().sample_start_smpl = 16000;
    editor.slot().sample_end_smpl = 30000;
    editor.slot().sample_start_offset_smpl = -10;
    editor.slot().sample_loop_offset_smpl = 101;
    editor.view->ResampleSlot(16000);
    EXPECT_EQ(editor.rate(), 16000);
    EXPECT_EQ(editor.slot().sample_length_smpl, 16000);
    EXPECT_EQ(editor.slot().sample_start_smpl, 8000);
    EXPECT_EQ(editor.slot().sample_end_smpl, 15000);
    EXPECT_EQ(editor.slot().sample_start_offset_smpl, -5);
    EXPECT_EQ(editor.slot().sample_loop_offset_smpl, 51);  // lround(50.5)
    // Every output sample is a multiple of 16, so its low four bits are zero: 12-bit values held
    // in 16 bits.
    for (int16_t v : editor.samples()) ASSERT_EQ(v % 16, 0);
}

TEST(DrawnEditorWaveformActions, RateChangesThatCannotApplyDoNothing) {
    struct Case {
        int rate;     // of the slot's sample
        bool reduce;  // a quarter octave lower, else resample to `request`
        int request;
    };
    // The same rate, a rate of 0 or less, a rate that would make more than any slot holds, and a
    // quarter octave below 4000 Hz.
    for (const Case c : {Case{32000, false, 32000}, Case{32000, false, 0}, Case{32000, false, -8000},
                         Case{32000, false, 1000000000}, Case{4000, true, 0}}) {
        WaveformEditor editor;
        editor.loadRamp(1000, c.rate);
        const std::string id = editor.slot().sample_id;
        const size_t before = editor.entries();
        // A refused change keeps the sample id and adds no undo entry.
        if (c.reduce) editor.view->ReduceSlotSampleRate();
        else editor.view->ResampleSlot(c.request);
        EXPECT_EQ(editor.slot().sample_id, id) << c.rate << " " << c.request;
        EXPECT_EQ(editor.entries(), before);
    }
}

TEST(DrawnEditorWaveformActions, QuarterOctaveStepsFrom32000Hz) {
    WaveformEditor editor;
    // Each step scales the previous, already rounded rate by 2^-0.25 (about 0.8409). For example,
    // 19028 × 0.8409 gives 16001 rather than 16000. From 4757 a step gives 4000, and a further
    // step, which would go below 4000, is refused, so 4000 repeats.
    editor.loadRamp(3200, 32000);
    std::vector<int32_t> rates;
    for (int i = 0; i < 13; ++i) {
        editor.view->ReduceSlotSampleRate();
        rates.push_back(editor.rate());
    }
    const std::vector<int32_t> expected = {26909, 22628, 19028, 16001, 13455, 11314, 9514,
                                           8000,  6727,  5657,  4757,  4000,  4000};
    EXPECT_EQ(rates, expected);
}

TEST(ResamplePcm12Linear, InterpolatesAndQuantisesToTwelveBits) {
    struct Case {
        std::vector<int16_t> in;
        double ratio;
        std::vector<int16_t> out;
    };
    // A ratio of 2.0 keeps every second sample, and 0.5 doubles the length, holding the last value
    // at the end. Output is rounded to multiples of 16. 32767 becomes 32752, since rounding up
    // would not fit. The plain-copy cases are returned unrounded, as {5, 9, 13} and {123} show.
    const Case cases[] = {
        {{0, 16, 32, 48}, 2.0, {0, 32}},
        {{0, 32}, 0.5, {0, 16, 32, 32}},
        {{7, 8, -7, -8}, 1.0, {0, 16, 0, -16}},  // halves round away from zero
        {{32767, -32768}, 1.0, {32752, -32768}},
        {{5, 9, 13}, 0.0, {5, 9, 13}},  // no usable ratio: a plain copy
        {{123}, 0.5, {123}},            // fewer than two samples: a plain copy
        {{0, 0, 0}, 10.0, {0}},         // at least one sample
    };
    for (const Case& c : cases) EXPECT_EQ(resamplePcm12Linear(c.in, c.ratio), c.out) << c.ratio;
}

TEST(DrawnEditorWaveformActions, PlayAuditionsTheSelectionAndTheMonitorBarHolds) {
    WaveformEditor editor;
    editor.loadRamp(1000);
    editor.slot().sample_start_smpl = 100;
    editor.slot().sample_end_smpl = 400;
    editor.slot().sample_gain_db = -3;
    editor.view->ToggleWaveformDialog();
    WaveformDialog& dialog = *editor.view->waveformDialog;
    ASSERT_TRUE(dialog.IsShown());

    // Starting the audition sends slot 0, the selection 100..400 and the -3 dB gain. It also sends
    // the monitor level 71 once.
    editor.view->PlaySelection(true);
    ASSERT_EQ(editor.audition.starts, 1);
    EXPECT_EQ(editor.audition.startArguments[0], (std::vector<int32_t>{0, 100, 400, -3}));
    EXPECT_EQ(editor.audition.monitorLevels, std::vector<int32_t>{71});
    EXPECT_TRUE(dialog.monitorBarShown);

    // Releasing stops the audition and keeps the monitor bar shown until the clock reaches now +
    // 3000 ms.
    editor.view->PlaySelection(false);
    EXPECT_EQ(editor.audition.stops, 1);
    EXPECT_EQ(editor.view->slotAudio().auditionHoldUntilMs, editor.clock + 3000);
    EXPECT_TRUE(dialog.monitorBarShown);
    // Releasing again, with nothing playing, asks nothing of the engine.
    editor.view->PlaySelection(false);
    EXPECT_EQ(editor.audition.stops, 1);

    struct Case {
        int asked;
        int32_t stored;
        bool sent;
    };
    // The level is clamped to 0..100. Asking for the level already stored sends nothing to the
    // engine.
    for (const Case c : {Case{120, 100, true}, Case{100, 100, false}, Case{-4, 0, true}, Case{71, 71, true}}) {
        const size_t sentBefore = editor.audition.monitorLevels.size();
        editor.later();
        editor.view->SetAuditionMonitorLevel(c.asked);
        EXPECT_EQ(editor.view->slotAudio().auditionMonitorLevel, c.stored) << c.asked;
        EXPECT_EQ(dialog.monitorLevel, c.stored);
        EXPECT_EQ(editor.audition.monitorLevels.size(), sentBefore + (c.sent ? 1 : 0)) << c.asked;
    }
    // The same level again does not restart the hold.
    const double hold = editor.view->slotAudio().auditionHoldUntilMs;
    editor.later();
    editor.view->SetAuditionMonitorLevel(71);
    EXPECT_EQ(editor.view->slotAudio().auditionHoldUntilMs, hold);
}

TEST(DrawnEditorWaveformActions, TheDialogOpensOnlyOnAudioAndClosingEndsTheAudition) {
    WaveformEditor editor;
    WaveformDialog& dialog = *editor.view->waveformDialog;
    // With no audio in the slot, the dialog does not open.
    editor.view->ToggleWaveformDialog();
    EXPECT_FALSE(dialog.IsShown());

    editor.loadRamp(1000);
    editor.slot().sample_start_smpl = 10;
    editor.slot().sample_end_smpl = 20;
    editor.view->ToggleWaveformDialog();
    ASSERT_TRUE(dialog.IsShown());
    // The title uses the 1-based slot number and the sample's name, "ramp".
    EXPECT_EQ(dialog.title, "SAMPLE 1 : ramp");
    EXPECT_EQ(dialog.total, 1000);
    EXPECT_EQ(dialog.selectionStart, 10);
    EXPECT_EQ(dialog.selectionEnd, 20);
    EXPECT_EQ(dialog.frames.size(), 1000u);
    EXPECT_EQ(dialog.sampleRate, 32000);
    // The name field lies over the dialog's name box and shows the slot's name.
    TextEdit& name = *editor.view->waveformNameField;
    EXPECT_TRUE(name.isVisible());
    EXPECT_EQ(name.getText(), "ramp");
    EXPECT_EQ(name.getViewSize(), dialog.ComputeLayout().nameBox);

    // Closing while auditioning stops the audition once, clears the dialog's playing flag and
    // hides the name field.
    editor.view->PlaySelection(true);
    editor.view->ToggleWaveformDialog();
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_EQ(editor.audition.stops, 1);
    EXPECT_FALSE(dialog.playing);
    EXPECT_FALSE(name.isVisible());
    // Closed with no audition running: nothing reaches the engine.
    editor.view->ToggleWaveformDialog();
    editor.view->CloseWaveformDialog();
    EXPECT_EQ(editor.audition.stops, 1);
}

TEST(DrawnEditorWaveformActions, ClearingTheHistoryAsksFirst) {
    WaveformEditor editor;
    editor.loadRamp(1000);
    editor.later();
    // Three undo entries exist at this point, the last one holding the gain of 4.
    editor.view->SetSlotSampleGain(4);
    ASSERT_EQ(editor.entries(), 3u);
    editor.view->AskClearUndoHistory();
    EXPECT_EQ(editor.dialog().title, "Undo history");
    // Dismissing the question leaves the history as it was.
    editor.dismiss();
    EXPECT_EQ(editor.entries(), 3u);
    editor.view->AskClearUndoHistory();
    // Accepting leaves a single entry that keeps the current state, so the gain stays 4.
    editor.accept();
    EXPECT_EQ(editor.entries(), 1u);
    EXPECT_EQ(editor.slot().sample_gain_db, 4);
    // Undo and redo at the ends of the history change nothing.
    editor.view->WaveformUndo();
    editor.view->WaveformRedo();
    EXPECT_EQ(editor.slot().sample_gain_db, 4);
}

} // namespace
} // namespace kep::vst3::winui
