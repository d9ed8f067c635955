// The drawn editor's side of the waveform dialog: moving the current slot's selection, its sample
// gain, replacing its audio (trim, resample, a quarter octave lower), the PLAY audition and the
// monitor level, undo and redo from the dialog, and opening and closing it. Every edit goes the
// same road: the document, the engine, the host, the undo history, the sampler panel, the dialog.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vst3/winui/Document/SlotClipboard.h"
#include "vst3/winui/Document/WavFiles.h"
#include "vst3/winui/Editor/KepSampleEditorViewWinDialogActions.h"
#include "vst3/winui/Editor/ResamplePcm12Linear.h"
#include "vst3/winui/Editor/TextEdit.h"
#include "vst3/winui/Files/SampleImport.h"

namespace kep::vst3 {

using namespace winui;

namespace {

// A quarter octave: the step of "SAVE RAM in the 80s".
constexpr double kQuarterOctave = 1.189207115002721;
// ReduceSlotSampleRate refuses any result below this rate: 4756 Hz / 1.1892 rounds to 3999 and is
// refused, while 4757 Hz gives 4000 and is allowed.
constexpr int32_t kLowestReducedRate = 4000;
// No slot holds more than 30 s at the highest rate an import keeps; a resampling that would make
// more is refused instead of filling the memory.
constexpr double kMaxResampledFrames = 30.0 * 192000.0;

// Frame positions in the slot's sample; start is inclusive, end exclusive.
struct Selection {
    int32_t length = 0;
    int32_t start = 0;
    int32_t end = 0;
};

// The slot's selection with 0 <= start < end <= length; nothing for a slot without frames.
std::optional<Selection> normalisedSelection(const EditorSlot& slot) {
    const int32_t n = slot.sample_length_smpl;
    if (n <= 0) return std::nullopt;
    // With n = 100, a start of 150 clamps to 100 and then to 99; an end of 50 is not after 99, so
    // it becomes min(100, 100) = 100.
    const int32_t s = std::min(std::clamp(slot.sample_start_smpl, 0, n), n - 1);
    int32_t e = std::clamp(slot.sample_end_smpl, 0, n);
    if (e <= s) e = std::min(s + 1, n);
    return Selection{n, s, e};
}

// lround(value x scale) kept inside the 32-bit range.
int32_t scaled(int32_t value, double scale) {
    const double v = static_cast<double>(value) * scale;
    // A product that is not finite gives 0; any finite result is clamped to the int32 range before
    // rounding.
    if (!std::isfinite(v)) return 0;
    return static_cast<int32_t>(std::lround(std::clamp(v, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                                       static_cast<double>(std::numeric_limits<int32_t>::max()))));
}

// Tries the display name, then the source file's name, then the sample path's, and returns an
// empty string when all three are empty.
std::string waveformSlotName(const EditorSlot& slot) {
    if (!slot.display_file_name.empty()) return slot.display_file_name;
    if (!slot.source_file_name.empty()) return displayNameFromPath(slot.source_file_name);
    if (!slot.sample_path.empty()) return displayNameFromPath(slot.sample_path);
    return {};
}

} // namespace

// Each dialog edit ends in this order: the sampler parameters change in the model, the sampler
// panel syncs if its delegate is set, and the dialog redraws.
void KepSampleEditorViewWin::CommitWaveformEdit() {
    model.SamplerParamsChanged();
    if (model.delegate.syncSamplerPanel) model.delegate.syncSamplerPanel();
    RefreshWaveformDialog();
}

void KepSampleEditorViewWin::RefreshWaveformDialog() { model.RefreshWaveformDialog(); }

void KepSampleEditorViewWin::ReloadWaveformDialogAudio() { model.ReloadWaveformDialogAudio(); }

void KepSampleEditorViewWin::ToggleWaveformDialog() {
    if (waveformDialog == nullptr) return;
    if (waveformDialog->IsShown()) {
        CloseWaveformDialog();
        return;
    }
    // A slot without sample data opens no dialog.
    if (model.CurrentSlot().sample_data.empty()) return;
    waveformDialog->Open();
    RefreshWaveformDialog();
    // Opening always hands the dialog freshly decoded audio.
    model.waveformAudioKey.clear();
    ReloadWaveformDialogAudio();
}

void KepSampleEditorViewWin::CloseWaveformDialog() {
    if (waveformDialog == nullptr) return;
    StopAudition();
    // Audition stops before closing; the layout call comes after Close so that the name field is
    // hidden.
    if (waveformDialog->IsShown()) waveformDialog->Close();
    LayoutWaveformNameField();
}

void KepSampleEditorViewWin::LayoutWaveformNameField() {
    TextEdit* field = waveformNameField;
    if (field == nullptr) return;
    if (waveformDialog != nullptr && waveformDialog->IsShown()) {
        // The slot's name is not written while the user is typing in the field, and unchanged text
        // is not set again.
        if (!field->isEditing()) {
            const std::string name = waveformSlotName(model.CurrentSlot());
            if (field->getText() != name) field->setText(name);
        }
        field->showAt(waveformDialog->ComputeLayout().nameBox);
    } else {
        field->hideField();
    }
}

void KepSampleEditorViewWin::MoveSelectionStart(int frame) {
    EditorSlot& slot = model.CurrentSlot();
    const auto range = normalisedSelection(slot);
    if (!range) return;
    // The start stays in [0, end − 1]: with a length of 100 and an end of 40, frame 70 becomes 39.
    const int32_t moved = std::clamp(frame, 0, std::max(0, range->end - 1));
    if (moved == range->start) return;
    slot.sample_start_smpl = moved;
    // A stored end out of order is repaired with the move.
    if (slot.sample_end_smpl <= moved) slot.sample_end_smpl = std::min(moved + 1, range->length);
    CommitWaveformEdit();
}

void KepSampleEditorViewWin::MoveSelectionEnd(int frame) {
    EditorSlot& slot = model.CurrentSlot();
    const auto range = normalisedSelection(slot);
    if (!range) return;
    // The end stays in [start + 1, length], so the selection keeps at least one frame.
    const int32_t moved = std::clamp(frame, range->start + 1, range->length);
    if (moved == range->end) return;
    slot.sample_end_smpl = moved;
    if (slot.sample_start_smpl >= moved) slot.sample_start_smpl = std::max(moved - 1, 0);
    CommitWaveformEdit();
}

void KepSampleEditorViewWin::SetSlotSampleGain(int db) {
    EditorSlot& slot = model.CurrentSlot();
    // Gain is held to ±12 dB, and an unchanged value neither commits nor redraws.
    const int32_t value = std::clamp(db, -12, 12);
    if (value == slot.sample_gain_db) return;
    slot.sample_gain_db = value;
    CommitWaveformEdit();
}

void KepSampleEditorViewWin::SetAuditionMonitorLevel(int level) { slotAudio().SetAuditionMonitorLevel(level); }

void KepSampleEditorViewWin::StartAudition() { slotAudio().StartAudition(); }

void KepSampleEditorViewWin::StopAudition() { slotAudio().StopAudition(); }

void KepSampleEditorViewWin::PlaySelection(bool pressed) {
    if (pressed) StartAudition();
    else StopAudition();
}

// The selection is taken from the stored frame positions, but the cut is made against the decoded
// sample count m.
void KepSampleEditorViewWin::TrimSlotToSelection() {
    StopAudition();
    const EditorSlot& slot = model.CurrentSlot();
    const auto range = normalisedSelection(slot);
    if (!range) return;
    const auto wav = decodeWavPcm16(slot.sample_data.span());
    if (!wav) return;
    const auto m = static_cast<int64_t>(wav->samples.size());
    if (m <= 0) return;
    const int64_t a = std::clamp<int64_t>(range->start, 0, m - 1);
    // With a selection of 10..50 and m = 30, a = 10 and b = max(30, 11) = 30, so frames 10 to 29
    // are kept.
    const int64_t b = std::max(std::min<int64_t>(range->end, m), std::min(a + 1, m));
    if (b <= a) return;
    std::vector<int16_t> kept(wav->samples.begin() + a, wav->samples.begin() + b);
    // A trim resets the selection and offsets, so the scale is 1.0.
    ReplaceSlotAudio(std::move(kept), wav->sampleRate, true, 1.0);
}

void KepSampleEditorViewWin::ResampleSlot(int rate) {
    StopAudition();
    const auto wav = decodeWavPcm16(model.CurrentSlot().sample_data.span());
    // Nothing happens if the data doesn't decode, if either rate is not positive, if there are no
    // samples, or if the rate is already the target.
    if (!wav || rate <= 0 || wav->samples.empty() || rate == wav->sampleRate || wav->sampleRate <= 0) return;
    const double ratio = static_cast<double>(wav->sampleRate) / rate;
    // Going from 48000 to 24000 Hz gives a ratio of 2 and about half the frames; 1,000,000 frames
    // taken from 8000 to 192000 Hz would make 24,000,000, above the 5,760,000 limit, so the
    // resample is refused.
    if (static_cast<double>(wav->samples.size()) / ratio > kMaxResampledFrames) return;
    std::vector<int16_t> out = resamplePcm12Linear(wav->samples, ratio);
    if (out.empty()) return;
    // The ratio of output frames to input frames moves the selection and offsets along with the
    // audio.
    const double scale = static_cast<double>(out.size()) / static_cast<double>(wav->samples.size());
    ReplaceSlotAudio(std::move(out), rate, false, scale);
}

void KepSampleEditorViewWin::ReduceSlotSampleRate() {
    StopAudition();
    const auto wav = decodeWavPcm16(model.CurrentSlot().sample_data.span());
    if (!wav || wav->samples.empty()) return;
    // The new rate is the old one divided by a quarter octave: 44100 Hz gives 37083.5, rounded to
    // 37084.
    const long reduced = std::lround(wav->sampleRate / kQuarterOctave);
    if (reduced < kLowestReducedRate) return;
    std::vector<int16_t> out = resamplePcm12Linear(wav->samples, kQuarterOctave);
    if (out.empty()) return;
    const double scale = static_cast<double>(out.size()) / static_cast<double>(wav->samples.size());
    ReplaceSlotAudio(std::move(out), static_cast<int>(reduced), false, scale);
}

void KepSampleEditorViewWin::ReplaceSlotAudio(std::vector<int16_t> samples, int rate, bool resetSelection,
                                              double scale) {
    // Empty audio, a rate that is not positive, or more frames than an int32 length can hold
    // leaves the slot unchanged.
    if (samples.empty() || rate <= 0 || samples.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return;
    // The new file is complete before the old audio is let go.
    std::vector<uint8_t> bytes = encodeWav16Mono(samples, rate);
    if (bytes.empty()) return;
    EditorSlot& slot = model.CurrentSlot();
    slot.sample_data = SampleBytes(std::move(bytes));
    // A fresh random id comes with the new bytes.
    slot.sample_id = makeRandomSampleId();
    const auto n = static_cast<int32_t>(samples.size());
    slot.sample_length_smpl = n;
    if (resetSelection) {
        slot.sample_start_smpl = 0;
        slot.sample_end_smpl = n;
        slot.sample_start_offset_smpl = 0;
        slot.sample_end_offset_smpl = 0;
        slot.sample_loop_offset_smpl = 0;
    } else {
        // When the selection is kept, positions are scaled and clamped to the new length (with a
        // scale of 0.5, start 1000 becomes 500), while the offsets are scaled without clamping.
        slot.sample_start_smpl = std::clamp(scaled(slot.sample_start_smpl, scale), 0, n);
        slot.sample_end_smpl = std::clamp(scaled(slot.sample_end_smpl, scale), 0, n);
        slot.sample_start_offset_smpl = scaled(slot.sample_start_offset_smpl, scale);
        slot.sample_end_offset_smpl = scaled(slot.sample_end_offset_smpl, scale);
        slot.sample_loop_offset_smpl = scaled(slot.sample_loop_offset_smpl, scale);
    }
    // The preset's size has changed, so the cached size key is cleared and the size text
    // invalidated.
    presetSizeKey.clear();
    if (model.delegate.invalidatePresetSizeText) model.delegate.invalidatePresetSizeText();
    // The new audio goes to the current slot's engine first; then the model, the sampler panel and
    // the dialog's audio and view follow, in that order.
    model.PushSlotAudio(model.CurrentSlotIndexClamped());
    model.SamplerParamsChanged();
    if (model.delegate.syncSamplerPanel) model.delegate.syncSamplerPanel();
    ReloadWaveformDialogAudio();
    RefreshWaveformDialog();
}

void KepSampleEditorViewWin::SaveSelectionAsWav() { sampleExport().SaveSelectionAsWav(); }

void KepSampleEditorViewWin::SaveSlotSampleAsWav() { sampleExport().SaveSlotSampleAsWav(); }

// The dialog's undo and redo use the same model history as the top bar's chips.
void KepSampleEditorViewWin::WaveformUndo() { model.Undo(); }

void KepSampleEditorViewWin::WaveformRedo() { model.Redo(); }

void KepSampleEditorViewWin::AskClearUndoHistory() {
    // History is cleared and the dialog redrawn only after the user confirms with Delete.
    AskConfirm("Undo history", "Delete undo / redo history ?", "Delete", [this] {
        ResetUndoHistory();
        RefreshWaveformDialog();
    });
}

} // namespace kep::vst3
