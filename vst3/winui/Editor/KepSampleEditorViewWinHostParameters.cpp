// Edits made in the drawn editor reach the host as parameter changes: the slot parameters are
// compared with the values last reported, and small changes (one knob, a pair of markers) are sent
// as edits; larger ones (a preset loaded, an undo step) become the parameters' values without edits.

#include <vector>

#include "vst3/winui/Document/EditorEngineConfig.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"

namespace kep::vst3 {

using namespace winui;

int32_t KepSampleEditorViewWin::HostParameterValue(const EditorSlot& slot, int kind) {
    switch (kind) {
    case 0: return slot.coarse;
    case 1: return slot.env_attack;
    case 2: return slot.env_release;
    case 3: return slot.filter_gain;
    case 4: return slot.filter_hpf;
    case 5: return slot.filter_lpf;
    case 6: return slot.fine;
    case 7: return slot.lfo_delay;
    case 8: return slot.lfo_depth;
    case 9: return slot.lfo_rate;
    case 10: return slot.mute ? 1 : 0;
    case 11: return slot.octave;
    case 12: return slot.output_level;
    case 13: return slot.output_pan;
    case 14: return slot.output_spread;
    case 15: return slot.sample_end_pm;
    case 16: return slot.sample_loop_pm;
    case 17: return slot.sample_start_pm;
    case 26: return slot.solo ? 1 : 0;
    default: return 0;  // the scenes are reported on their own
    }
}

std::vector<KepSampleEditorViewWin::ParameterChange> KepSampleEditorViewWin::RecordReportedParameters() {
    std::vector<ParameterChange> changes;
    for (int32_t slot = 0; slot < 6; ++slot) {
        for (int32_t kind = 0; kind < kHostParameterKinds; ++kind) {
            if (kind >= 18 && kind <= 25) continue;
            const int32_t value = HostParameterValue(model.document.slots[static_cast<size_t>(slot)], kind);
            int32_t& cached = reportedParameters[static_cast<size_t>(slot)][static_cast<size_t>(kind)];
            if (cached == value) continue;
            cached = value;
            changes.push_back({slot, kind, value});
        }
    }
    return changes;
}

void KepSampleEditorViewWin::ReportParameterEdits(bool prime) {
    const std::vector<ParameterChange> changes = RecordReportedParameters();
    const KepVst3EngineHooks& h = model.hooks;
    if (prime || h.sendParameterEdit == nullptr || changes.empty()) return;
    if (changes.size() <= 2) {
        for (const ParameterChange& c : changes) h.sendParameterEdit(h.engine, c.slot, c.kind, c.value);
        return;
    }
    // A preset load or an undo step is no user's edit of one control: the host's parameters take
    // the values without edits.
    SendParameterValues();
}

void KepSampleEditorViewWin::ReportRestoredParameterValues() {
    const bool changed = !RecordReportedParameters().empty();
    TakeShownSceneAsReported();
    // A document the editor could not load, or no document at all, left the engine's settings as
    // they were; the editor shows a reset document that the host's parameters must not take.
    if (documentFromEngine_ && changed) SendParameterValues();
}

void KepSampleEditorViewWin::FollowEngineSettingChanges(const std::vector<int32_t>& learnedChanges) {
    // All of it is what the host has now; of it, only what a learned controller moved is news to
    // the host: what the host set itself is never told back.
    RecordReportedParameters();
    const KepVst3EngineHooks& h = model.hooks;
    if (learnedChanges.empty() || h.sendParameterValueChanges == nullptr) return;
    h.sendParameterValueChanges(h.engine, learnedChanges.data(), static_cast<int32_t>(learnedChanges.size()));
}

int KepSampleEditorViewWin::ShownScene() const {
    return model.sequencer.hasCurrentSceneIndex ? model.sequencer.currentSceneIndex : 0;
}

void KepSampleEditorViewWin::SendParameterValues() {
    const KepVst3EngineHooks& h = model.hooks;
    if (h.sendParameterValues == nullptr) return;
    const EngineConfigWords words = buildEngineConfigBuffer(model.document);
    h.sendParameterValues(h.engine, words.data(), static_cast<int32_t>(words.size()), -1);
}

} // namespace kep::vst3
