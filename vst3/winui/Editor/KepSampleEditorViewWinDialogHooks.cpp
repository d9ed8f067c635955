// Where the control dispatch, the menus, slot selection and the timer reach the dialogs' own
// actions (preset library, sample browser, waveform editing, chord memory, document reset).

#include <algorithm>
#include <cmath>

#include "vst3/winui/Dialogs/LoadSampleDialog.h"
#include "vst3/winui/Dialogs/PresetBrowser.h"
#include "vst3/winui/Dialogs/WaveformDialog.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Files/SlotAudio.h"

namespace kep::vst3 {

using namespace winui;

// Both checks treat a dialog that has not been built as closed.
bool KepSampleEditorViewWin::PresetBrowserOpen() const { return presetBrowser != nullptr && presetBrowser->open; }

bool KepSampleEditorViewWin::WaveformDialogOpen() const { return waveformDialog != nullptr && waveformDialog->open; }

// Audition stops before the selection moves, so the old slot is not still auditioning once the new
// one is current.
void KepSampleEditorViewWin::SlotSelectionChanging() { StopAudition(); }

// After a slot change, an open load-sample dialog is retargeted to the new slot and refreshed. An
// open waveform dialog closes if the new slot has no sample data; otherwise it reloads its audio
// and redraws.
void KepSampleEditorViewWin::SlotSelectionChanged() {
    if (loadSampleDialog != nullptr && loadSampleDialog->open) {
        // The dialog is redrawn only when its slot index really changes; the refresh below runs
        // either way.
        if (loadSampleDialog->slotIndex != model.currentSlotIndex) {
            loadSampleDialog->slotIndex = model.currentSlotIndex;
            loadSampleDialog->invalid();
        }
        RefreshLoadSampleDialog();
    }
    if (WaveformDialogOpen()) {
        if (model.CurrentSlot().sample_data.empty()) {
            CloseWaveformDialog();
        } else {
            ReloadWaveformDialogAudio();
            RefreshWaveformDialog();
        }
    }
}

// Routes dialog tags. The toggles and the WAV save act only on a press (value above 0.5), while
// close, chord memory, name edit and field layout run on any value.
void KepSampleEditorViewWin::DispatchDialogTag(int32_t tag, bool pressed) {
    switch (tag) {
    case 2030:
        if (pressed) ToggleWaveformDialog();
        return;
    case 2032: CloseWaveformDialog(); return;
    case 2033:
        if (pressed) ToggleLoadSampleDialog();
        return;
    case 2034:
        if (pressed) SaveSlotSampleAsWav();
        return;
    case 4018: ToggleChordMemoryPanel(); return;
    case 5000:
    case 5013:
        if (pressed) TogglePresetBrowser(0);
        return;
    case 5001:
        if (pressed) TogglePresetBrowser(1);
        return;
    case 5009: PresetNameEdited(); return;
    case 5010: LayoutWaveformNameField(); return;
    default: return;
    }
}

void KepSampleEditorViewWin::RunDialogMenuAction(int32_t action) {
    switch (action) {
    case 1: InitializeDocument(); return;
    case 2: InitializeSequencerDocument(); return;
    case 7:
        // The submenu opens beside the row; its choice comes through the list's second callback.
        menuPurpose = kEditorMenu;
        ShowExportImportMenu();
        return;
    default: return;
    }
}

// Returns a half-open sample range inside the slot, at least one sample wide. Start clamps into
// 0..n-1 and end into 0..n, and an end not past start becomes start+1. For example, n = 100, start
// 150, end 20 gives {99, 100}. An empty slot gives {0, 0}.
std::pair<int32_t, int32_t> KepSampleEditorViewWin::CurrentSelectionRange() const {
    const EditorSlot& slot = model.CurrentSlot();
    const int32_t n = slot.sample_length_smpl;
    if (n <= 0) return {0, 0};
    const int32_t s = std::min(std::clamp(slot.sample_start_smpl, 0, n), n - 1);
    int32_t e = std::clamp(slot.sample_end_smpl, 0, n);
    if (e <= s) e = std::min(s + 1, n);
    if (e <= s) return {n - 1, n};
    return {s, e};
}

// While auditioning, moves the playhead to the selection start plus the elapsed time in samples,
// capped at the selection's end. After the audition, once the hold time passes, it returns the
// monitor to the audition level with the bar hidden.
void KepSampleEditorViewWin::SyncWaveformDisplays() {
    if (!WaveformDialogOpen()) return;
    SlotAudio& audio = slotAudio();
    const double now = NowMs();
    if (audio.auditionRunning) {
        const auto [s, e] = CurrentSelectionRange();
        const double w = std::max(0, e - s);
        double offset = w;
        // A selection under two samples puts the playhead straight at its end. Otherwise, for
        // example, 500 ms at 32000 Hz is 16000 samples in.
        if (w >= 2) {
            const double elapsed = std::max(now - audio.auditionStartMs, 0.0);
            const double rate = audio.auditionSampleRate > 0 ? audio.auditionSampleRate : 32000.0;
            offset = std::min(elapsed / 1000.0 * rate, w);
        }
        const double playhead = s + offset;
        // While the dialog is already playing, moves of under half a sample are skipped to avoid
        // redraws with no visible change.
        if (!waveformDialog->playing || std::abs(waveformDialog->playhead - playhead) >= 0.5) waveformDialog->SetPlayhead(playhead);
    } else if (audio.auditionHoldUntilMs > 0 && now >= audio.auditionHoldUntilMs) {
        // Zeroing the hold time makes the monitor reset happen only once.
        audio.auditionHoldUntilMs = 0;
        if (waveformDialog->monitorLevel != audio.auditionMonitorLevel || waveformDialog->monitorBarShown)
            waveformDialog->SetMonitor(audio.auditionMonitorLevel, false);
    }
}

} // namespace kep::vst3
