// MIDI learn: the two overlays over the learnable controls, choosing a target, assigning the next
// controller the engine sees, clearing a mapping, and keeping midi_mappings.json and the engine
// in step with the learned list.

#include <algorithm>
#include <string>

#include "vst3/winui/Dialogs/MidiLearnOverlay.h"
#include "vst3/winui/Document/MidiMappingsFile.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Widgets/TopBarChip.h"

namespace kep::vst3 {

using namespace winui;

namespace {

// The overlay stores mappings as int, so each call builds a converted copy and compares it with
// the current one. Every change redraws only while the overlay is shown. Showing turns the mouse
// on. Hiding leaves the mouse setting unchanged, but the view is invisible.
void syncOverlay(MidiLearnOverlay* overlay, const std::vector<int32_t>& mappings, int target, bool show) {
    if (overlay == nullptr) return;
    const std::vector<int> wanted(mappings.begin(), mappings.end());
    if (overlay->mappings != wanted) {
        overlay->mappings = wanted;
        if (overlay->shown) overlay->invalid();
    }
    if (overlay->target != target) {
        overlay->target = target;
        if (overlay->shown) overlay->invalid();
    }
    if (show && !overlay->shown) {
        overlay->shown = true;
        overlay->setVisible(true);
        overlay->setMouseEnabled(true);
        overlay->invalid();
    } else if (!show && overlay->shown) {
        overlay->shown = false;
        overlay->setVisible(false);
        overlay->invalid();
    }
}

} // namespace

// The label order must match the mapping ids. An id outside 0 to kMidiMappingCount - 1 gives an
// empty string.
std::string KepSampleEditorViewWin::MidiLearnLabel(int id) {
    static constexpr const char* kLabels[kMidiMappingCount] = {
        "COARSE", "ATTACK",  "RELEASE", "GAIN",    "HPF",     "LPF",     "FINE",    "DELAY",   "DEPTH",
        "SPEED",  "MUTE",    "OCTAVE",  "LEVEL",   "PAN",     "SPREAD",  "END",     "LOOP",    "START",
        "SCENE 1", "SCENE 2", "SCENE 3", "SCENE 4", "SCENE 5", "SCENE 6", "SCENE 7", "SCENE 8", "SOLO"};
    return id >= 0 && id < kMidiMappingCount ? kLabels[id] : "";
}

// Entering learn mode cancels a pending slot copy. Either direction clears the target, so a new
// control must be picked after re-entering.
void KepSampleEditorViewWin::ToggleMidiLearn() {
    if (!midiLearnActive) {
        CancelSlotCopyMode();
        midiLearnActive = true;
    } else {
        midiLearnActive = false;
    }
    midiLearnTarget = -1;
    SyncMidiLearnViews();
}

void KepSampleEditorViewWin::LeaveMidiLearn() {
    if (!midiLearnActive) return;
    midiLearnActive = false;
    midiLearnTarget = -1;
    SyncMidiLearnViews();
}

void KepSampleEditorViewWin::SelectMidiLearnTarget(int id) {
    if (!midiLearnActive) return;
    midiLearnTarget = id;
    SyncMidiLearnViews();
}

// Order: the file is written first, then the engine gets the list, then the overlays are refreshed
// with the new numbers.
void KepSampleEditorViewWin::sendLearnedMappings() {
    SaveMidiMappings(midiMappings);
    ApplyMidiMappingsToEngine();
    SyncMidiLearnViews();
}

// This needs learn mode, a chosen target inside the list and a controller from 1 to 127. Zero is
// kept for "no mapping", as ClearMidiMapping shows. Assigning the value already stored returns
// early, so nothing is saved or reported.
void KepSampleEditorViewWin::AssignMidiLearnController(int controller) {
    if (!midiLearnActive || midiLearnTarget < 0 || controller < 1 || controller > 127) return;
    if (static_cast<size_t>(midiLearnTarget) >= midiMappings.size()) return;
    int32_t& entry = midiMappings[static_cast<size_t>(midiLearnTarget)];
    if (entry == controller) return;
    entry = controller;
    sendLearnedMappings();
    ShowLastChanged("MIDI LEARN", MidiLearnLabel(midiLearnTarget) + " = CC " + std::to_string(controller));
}

void KepSampleEditorViewWin::ClearMidiMapping(int id) {
    if (id < 0 || !midiLearnActive || static_cast<size_t>(id) >= midiMappings.size()) return;
    int32_t& entry = midiMappings[static_cast<size_t>(id)];
    // An entry that is already 0 has nothing to clear, so the file is not rewritten.
    if (entry == 0) return;
    entry = 0;
    sendLearnedMappings();
    ShowLastChanged("MIDI LEARN", MidiLearnLabel(id) + " CLEARED");
}

// Copies up to the shorter of the record and the list. With a shorter list, the record's remaining
// entries keep their value-initialised contents. The result is whatever saveMidiMappings reports.
bool KepSampleEditorViewWin::SaveMidiMappings(const std::vector<int32_t>& list) {
    MidiMappings record{};
    for (size_t i = 0; i < record.size() && i < list.size(); ++i) record[i] = list[i];
    return saveMidiMappings(record);
}

void KepSampleEditorViewWin::SyncMidiLearnViews() {
    syncOverlay(samplerLearnOverlay, midiMappings, midiLearnTarget, midiLearnActive);
    // The scene overlay is shown only when the sequencer is in use. The sampler overlay follows
    // learn mode alone.
    syncOverlay(sceneLearnOverlay, midiMappings, midiLearnTarget, midiLearnActive && model.useSequencer);
    if (midiLearnExitChip != nullptr && midiLearnExitChip->isVisible() != midiLearnActive) {
        // The chip is invalidated before and after the visibility change, so both the old state
        // and the new one get redrawn.
        midiLearnExitChip->invalid();
        midiLearnExitChip->setVisible(midiLearnActive);
        midiLearnExitChip->invalid();
    }
}

} // namespace kep::vst3
