#pragma once
// Audio of the drawn editor's slots: finished recordings become the slot's sample and a WAV file in
// the Recordings folder, chosen WAV files are imported into the current slot at the slot format,
// and the current slot's sample is auditioned by the engine with a monitor level. Runs on the
// editor's thread; the engine is reached through the model's hooks, each skipped when absent.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace kep::vst3::winui {

class EditorDialogs;
class EditorModel;

struct SlotAudioHost {
    // The waveform dialog stops showing a play cursor (when it shows one) and redraws.
    std::function<void()> clearWaveformPlayCursor;
};

class SlotAudio {
public:
    static constexpr int32_t kDefaultMonitorLevel = 71;
    static constexpr double kAuditionHoldMs = 3000.0;

    SlotAudio(EditorModel& model, EditorDialogs* dialogs, SlotAudioHost host = {});

    bool auditionRunning = false;
    double auditionStartMs = 0;
    // Rate of the auditioned slot WAV; 0 when it did not decode.
    int32_t auditionSampleRate = 0;
    int32_t auditionMonitorLevel = kDefaultMonitorLevel;
    // Until then the waveform dialog keeps showing the monitor indication; 0 = no hold.
    double auditionHoldUntilMs = 0;

    // Local wall-clock time for recording names; replaceable for tests.
    std::function<std::chrono::system_clock::time_point()> wallClock;

    // A capture finished by the engine, at 32000 Hz, becomes slot k's sample (k 0..5) and a file
    // "REC S<k + 1> yyyyMMdd-HHmmss-SSS.wav" in the Recordings folder. The slot is updated even when
    // the file cannot be written; an alert then says why.
    void StoreFinishedRecording(int slot, std::span<const int16_t> samples, bool reachedLimit);

    struct ImportOutcome {
        std::string fileName;
        bool truncated = false;
    };
    // Imports a WAV file into the current slot with channel choice 0 ("LEFT") or 1 ("RIGHT").
    // Nothing when the file cannot be opened; the "Load failed" alert when it does not decode.
    // The caller shows the "Import truncated" alert after its own updates.
    std::optional<ImportOutcome> ImportSampleFile(const std::filesystem::path& file, int channelChoice);
    static void ShowTruncatedAlert(EditorDialogs* dialogs);

    void StartAudition();
    void StopAudition();
    // Starts again from the start marker; nothing when the current slot has no audio.
    void RestartAudition();
    void SetAuditionMonitorLevel(int32_t level);

    // For the editor's timer: where the play cursor is (in frames) while an audition runs.
    std::optional<double> AuditionCursorFrame(double nowMs) const;
    // Ends a passed hold period; true when the monitor indication must be updated.
    bool ExpireAuditionHold(double nowMs);
    // Whether the monitor indication shows: while running and during the hold period.
    bool AuditionMonitorShown(double nowMs) const;

private:
    double now() const;

    EditorModel& model_;
    EditorDialogs* dialogs_;
    SlotAudioHost host_;
};

} // namespace kep::vst3::winui
