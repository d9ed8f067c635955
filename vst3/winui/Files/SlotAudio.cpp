/*
 * Turns engine captures and imported WAV files into the sample of a slot in the editor model, and
 * drives auditioning of the current slot through the model's engine hooks. Both storing paths
 * first overwrite the slot's sample fields. They then run the same tail: invalidate the preset
 * size text, push to the engine, report edits, commit an undo snapshot and resync the sampler
 * panel. The audition fields (running flag, start time, decoded rate, hold deadline) are shared by
 * start, stop and the timer queries. The hold deadline keeps the monitor indication up for
 * kAuditionHoldMs after a stop or a level change, until ExpireAuditionHold clears it.
 */
#include "vst3/winui/Files/SlotAudio.h"

#include <algorithm>
#include <system_error>

#include "vst3/winui/Document/EditorModel.h"
#include "vst3/winui/Document/EditorStorage.h"
#include "vst3/winui/Document/SlotClipboard.h"
#include "vst3/winui/Document/WavFiles.h"
#include "vst3/winui/Files/EditorDialogs.h"
#include "vst3/winui/Files/FolderPaths.h"
#include "vst3/winui/Files/SampleImport.h"

namespace kep::vst3::winui {

namespace fs = std::filesystem;

namespace {

// Calls a host or delegate callback only when it is set, so an empty std::function does nothing
// instead of throwing std::bad_function_call.
template <typename F, typename... Args>
void callSlotHost(const F& f, Args&&... args) {
    if (f) f(std::forward<Args>(args)...);
}

// The audition range of a slot: start within 0..L - 1, end above it and at most L (or start + 1).
std::pair<int32_t, int32_t> auditionRange(const EditorSlot& slot) {
    const int32_t length = slot.sample_length_smpl;
    // start is clamped into 0..length, then capped at length - 1, so it names an existing frame
    // whenever length > 0. Example: length 100 and sample_start_smpl 150 give start 99. Callers
    // return early for length <= 0.
    const int32_t start = std::min(std::clamp(slot.sample_start_smpl, 0, length), length - 1);
    int32_t end = std::clamp(slot.sample_end_smpl, 0, length);
    // An end at or before start becomes start + 1, so the range is never empty. Because start <=
    // length - 1, end still stays <= length. Example: start 99, end 40 gives end 100.
    if (end <= start) end = start + 1;
    return {start, end};
}

} // namespace

SlotAudio::SlotAudio(EditorModel& model, EditorDialogs* dialogs, SlotAudioHost host)
    : wallClock([] { return std::chrono::system_clock::now(); }), model_(model), dialogs_(dialogs),
      host_(std::move(host)) {}

// Milliseconds from the model's clock; 0 when no clock is set, which makes hold deadlines count
// from 0.
double SlotAudio::now() const { return model_.nowMs ? model_.nowMs() : 0.0; }

void SlotAudio::StoreFinishedRecording(int k, std::span<const int16_t> samples, bool reachedLimit) {
    // Only slots 0..5 take a recording. An empty capture changes nothing, and neither does a
    // failed encoding below.
    if (k < 0 || k > 5 || samples.empty()) return;
    std::vector<uint8_t> bytes = encodeWav16Mono(samples, kSlotSampleRate);
    if (bytes.empty()) return;
    // The name comes from wallClock, so a test can fix the timestamp in it.
    const std::string name = recordingFileName(k, wallClock());

    // The slot takes the recording in any case; a file that could not be kept is reported.
    std::string fileFailure;
    const std::string action = "save \"" + name + "\" in the Recordings folder";
    const fs::path folder = RecordingsFolder();
    std::error_code error;
    // The chain stops at the first failing step: no storage root, a folder that neither exists nor
    // can be created, or a failed atomic write. symlink_status tests the folder entry itself
    // rather than following a link.
    if (folder.empty()) {
        fileFailure = writeFailureText(action, kNoStorageFolderReason);
    } else if (!fs::exists(fs::symlink_status(folder, error)) && !fs::create_directories(folder, error)) {
        fileFailure = writeFailureText(action, error);
    } else if (!writeFileAtomically(folder / name, std::span<const uint8_t>(bytes), error)) {
        fileFailure = writeFailureText(action, error);
    }
    if (!fileFailure.empty()) fileFailure += " The slot keeps the recording.";

    EditorSlot& slot = model_.document.slots[k];
    const auto n = static_cast<int32_t>(samples.size());
    // bytes is moved into the slot only after the file write above has used it.
    slot.sample_data = SampleBytes(std::move(bytes));
    slot.sample_id = makeRandomSampleId();
    // A recording has no source path; only its generated name is kept as source and display name.
    slot.sample_path.clear();
    slot.source_file_name = name;
    slot.display_file_name = displayNameFromPath(name);
    // The markers span the whole capture: frames 0..n and per-mille 0..1000. Loop, offsets and
    // gain are reset too.
    slot.sample_length_smpl = n;
    slot.sample_start_smpl = 0;
    slot.sample_end_smpl = n;
    slot.sample_start_pm = 0;
    slot.sample_end_pm = 1000;
    slot.sample_loop_pm = 0;
    slot.sample_start_offset_smpl = 0;
    slot.sample_end_offset_smpl = 0;
    slot.sample_loop_offset_smpl = 0;
    slot.sample_gain_db = 0;

    callSlotHost(model_.delegate.invalidatePresetSizeText);
    // Cleared so the waveform audio held for the old sample is no longer treated as current.
    model_.waveformAudioKey.clear();
    // The recording is a step of its own, never merged into the edit before it.
    model_.undo.clearLastCommitTime();
    model_.PushEngineConfig();
    callSlotHost(model_.delegate.reportParameterEdits, false);
    model_.CommitUndoSnapshot();
    callSlotHost(model_.delegate.syncSamplerPanel);
    // Only when the recorded slot is the current one does the waveform dialog reload its audio.
    if (k == model_.CurrentSlotIndexClamped()) {
        model_.ReloadWaveformDialogAudio();
        model_.RefreshWaveformDialog();
    }
    callSlotHost(model_.delegate.showLastChanged, "REC SLOT " + std::to_string(k + 1), displayNameFromPath(name));
    // Without dialogs, a file failure is not reported anywhere.
    if (dialogs_ == nullptr) return;
    // One alert says both, as a second one would replace the first.
    if (reachedLimit) {
        dialogs_->ShowAlert("Recording stopped",
                            "Slots are limited to 30 seconds each." + (fileFailure.empty() ? "" : " " + fileFailure));
    } else if (!fileFailure.empty()) {
        dialogs_->ShowAlert("Recording file not saved", fileFailure);
    }
}

std::optional<SlotAudio::ImportOutcome> SlotAudio::ImportSampleFile(const fs::path& file, int channelChoice) {
    // Reads at most kMaxImportReadBytes. An unreadable file returns nothing, without an alert.
    const auto bytes = readWholeFile(file, kMaxImportReadBytes);
    if (!bytes) return std::nullopt;
    const std::string fileName = file.filename().string();
    // channelChoice 0 or 1 becomes mode 1 or 2 (first or second channel), so the mix mode 0 is
    // never requested here.
    const auto imported = importAudioFile(*bytes, channelChoice + 1, kSlotMaxSeconds, kSlotSampleRate);
    if (!imported) {
        if (dialogs_ != nullptr) dialogs_->ShowAlert("Load failed", "Could not read \"" + fileName + "\".");
        return std::nullopt;
    }

    // Unlike a recording, the import keeps the slot's per-mille markers, loop and gain; only the
    // frame markers and frame offsets are reset to the new length.
    EditorSlot& slot = model_.CurrentSlot();
    slot.sample_data = SampleBytes(imported->wavBytes);
    slot.sample_id = makeRandomSampleId();
    slot.sample_length_smpl = imported->frameCount;
    slot.sample_start_smpl = 0;
    slot.sample_end_smpl = imported->frameCount;
    slot.sample_start_offset_smpl = 0;
    slot.sample_end_offset_smpl = 0;
    slot.sample_loop_offset_smpl = 0;
    slot.sample_path = file.string();
    slot.source_file_name = fileName;
    slot.display_file_name = displayNameFromPath(fileName);

    callSlotHost(model_.delegate.invalidatePresetSizeText);
    // The new audio goes to the engine before the engine config.
    model_.PushSlotAudio(model_.CurrentSlotIndexClamped());
    model_.PushEngineConfig();
    callSlotHost(model_.delegate.reportParameterEdits, false);
    model_.CommitUndoSnapshot();
    callSlotHost(model_.delegate.syncSamplerPanel);
    return ImportOutcome{fileName, imported->truncated};
}

void SlotAudio::ShowTruncatedAlert(EditorDialogs* dialogs) {
    if (dialogs != nullptr) {
        dialogs->ShowAlert("Import truncated", "Slots are limited to 30 seconds each: only the beginning was loaded.");
    }
}

// The engine is asked to play the audition range with the slot's gain only when its hook exists,
// but the audition is marked running either way, so cursor and indication follow the clock. The
// WAV is decoded only to learn its rate; a failed decode leaves 0, and AuditionCursorFrame then
// assumes kSlotSampleRate. Starting cancels any hold and sends the monitor level again.
void SlotAudio::StartAudition() {
    const EditorSlot& slot = model_.CurrentSlot();
    if (slot.sample_length_smpl <= 0) return;
    const KepVst3EngineHooks& hooks = model_.hooks;
    if (hooks.auditionStart != nullptr) {
        const auto [start, end] = auditionRange(slot);
        hooks.auditionStart(hooks.engine, model_.CurrentSlotIndexClamped(), start, end, slot.sample_gain_db);
    }
    auditionRunning = true;
    auditionStartMs = now();
    const auto wav = decodeWavPcm16(slot.sample_data.span());
    auditionSampleRate = wav ? wav->sampleRate : 0;
    auditionHoldUntilMs = 0;
    if (hooks.setAuditionMonitorKnob != nullptr) hooks.setAuditionMonitorKnob(hooks.engine, auditionMonitorLevel);
    model_.RefreshWaveformDialog();
}

void SlotAudio::StopAudition() {
    // Does nothing when no audition runs; otherwise starts a hold lasting kAuditionHoldMs from
    // now.
    if (!auditionRunning) return;
    auditionRunning = false;
    if (model_.hooks.auditionStop != nullptr) model_.hooks.auditionStop(model_.hooks.engine);
    auditionHoldUntilMs = now() + kAuditionHoldMs;
    callSlotHost(host_.clearWaveformPlayCursor);
    model_.RefreshWaveformDialog();
}

void SlotAudio::RestartAudition() {
    // Checks sample_data, not the length; StartAudition still returns early for length 0, leaving
    // the audition stopped.
    if (model_.CurrentSlot().sample_data.empty()) return;
    StopAudition();
    StartAudition();
}

void SlotAudio::SetAuditionMonitorLevel(int32_t level) {
    // Levels are kept in 0..100. An unchanged level sends nothing; a changed one also starts a
    // hold, so the indication stays visible.
    level = std::clamp(level, 0, 100);
    if (level == auditionMonitorLevel) return;
    auditionMonitorLevel = level;
    if (model_.hooks.setAuditionMonitorKnob != nullptr) model_.hooks.setAuditionMonitorKnob(model_.hooks.engine, level);
    auditionHoldUntilMs = now() + kAuditionHoldMs;
    model_.RefreshWaveformDialog();
}

std::optional<double> SlotAudio::AuditionCursorFrame(double nowMs) const {
    if (!auditionRunning) return std::nullopt;
    const EditorSlot& slot = model_.CurrentSlot();
    if (slot.sample_length_smpl <= 0) return std::nullopt;
    const auto [start, end] = auditionRange(slot);
    const double rate = auditionSampleRate != 0 ? auditionSampleRate : kSlotSampleRate;
    // Frames played are elapsed ms / 1000 × rate, capped at the range length. Example: start 1000,
    // end 33000, rate 32000: after 500 ms the cursor is at 17000, and after 2 s it stays at 33000.
    // A clock reading before the start counts as 0.
    const double played = std::max(0.0, nowMs - auditionStartMs) / 1000.0 * rate;
    return start + std::min(static_cast<double>(end - start), played);
}

bool SlotAudio::ExpireAuditionHold(double nowMs) {
    // Returns true once per passed hold. A zero deadline, a running audition or a deadline not yet
    // reached leave it untouched; otherwise the deadline is zeroed.
    if (auditionHoldUntilMs == 0 || auditionRunning || nowMs < auditionHoldUntilMs) return false;
    auditionHoldUntilMs = 0;
    return true;
}

bool SlotAudio::AuditionMonitorShown(double nowMs) const {
    return auditionRunning || (auditionHoldUntilMs != 0 && nowMs < auditionHoldUntilMs);
}

} // namespace kep::vst3::winui
