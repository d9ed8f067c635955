// Slot selection and copying: the current slot (always the sequencer's current track too), the
// copy-slot mode and copying a slot with its track, clearing a slot, and painting mute states.

#include <string>

#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Editor/SequencerLaneKinds.h"
#include "vst3/winui/Widgets/Chip.h"
#include "vst3/winui/Widgets/PadButton.h"

namespace kep::vst3 {

using namespace winui;

// An out-of-range slot is ignored. The changing hook fires only for a real change, but both panels
// resync and the changed hook runs on every valid call. The slot and track indices are kept equal.
void KepSampleEditorViewWin::SelectSlot(int slot) {
    if (slot < 0 || slot > 5) return;
    if (slot != model.currentSlotIndex) SlotSelectionChanging();
    model.currentSlotIndex = slot;
    model.currentTrackIndex = slot;
    SyncSamplerPanel();
    SyncSequencerPanel();
    SlotSelectionChanged();
}

void KepSampleEditorViewWin::ToggleCopySlotMode() {
    // Toggles between armed, with the current slot as source, and disarmed, which is -1.
    copySourceSlot = copySourceSlot >= 0 ? -1 : model.currentSlotIndex;
    if (copyChip != nullptr) {
        copyChip->setValue(copySourceSlot >= 0 ? 1.0f : 0.0f);
        copyChip->invalid();
    }
    if (copySourceSlot < 0) {
        // Disarming undims every pad so no blink phase is left behind.
        for (PadButton* pad : slotPads) SetPadDimmed(pad, false);
    } else {
        ShowLastChanged("COPY SLOT", "pick a target");
    }
}

void KepSampleEditorViewWin::CopySlotInto(int target) {
    const int source = copySourceSlot;
    // The mode is ended before validating, so an invalid or same-slot target still leaves copy
    // mode.
    ToggleCopySlotMode();
    if (source < 0 || source > 5 || target < 0 || target > 5 || target == source) return;
    EditorSlot& to = model.document.slots[static_cast<size_t>(target)];
    // The target keeps its own channel, key, mute and solo; everything else comes from the source
    // slot.
    const EditorSlot kept = to;
    to = model.document.slots[static_cast<size_t>(source)];
    to.channel = kept.channel;
    to.key = kept.key;
    to.mute = kept.mute;
    to.solo = kept.solo;
    presetSizeKey.clear();
    model.PushSlotAudio(target);
    model.PushEngineConfig();
    ReportParameterEdits(false);
    // The slot copy is committed to undo before the track copy runs; the track copy goes through
    // the model's paste path.
    model.CommitUndoSnapshot();
    CopyTrackInto(source, target);
    SelectSlot(target);
    SyncTopBar();
}

void KepSampleEditorViewWin::CopyTrackInto(int source, int target) {
    const auto count = static_cast<int>(model.sequencer.tracks.size());
    if (source == target || source < 0 || target < 0 || !model.sequencerPresent || source >= count || target >= count)
        return;
    // The track is taken as a local copy before pasting because source and target live in the same
    // vector.
    const SequencerTrack track = model.sequencer.tracks[static_cast<size_t>(source)];
    model.ApplyPastedTrack(track, model.ScenePatternsForTrack(source), target);
}

void KepSampleEditorViewWin::ClearCurrentSlot() {
    const int index = model.CurrentSlotIndexClamped();
    EditorSlot& slot = model.document.slots[static_cast<size_t>(index)];
    // Resets the slot to defaults but keeps its channel, key, mute and solo, then clears the
    // matching track's patterns.
    const EditorSlot kept = slot;
    slot = EditorSlot();
    slot.channel = kept.channel;
    slot.key = kept.key;
    slot.mute = kept.mute;
    slot.solo = kept.solo;
    presetSizeKey.clear();
    model.PushEngineConfig();
    ReportParameterEdits(false);
    model.CommitUndoSnapshot();
    ClearTrackPatterns(index);
    SyncSamplerPanel();
    SyncTopBar();
}

// Every pattern of the track gets default lanes, forward direction 0 and resolution 16. The output
// chord and both controller targets are cleared, then the play configuration is rebuilt, pushed to
// the engine and committed to undo.
void KepSampleEditorViewWin::ClearTrackPatterns(int track) {
    if (track < 0 || !model.sequencerPresent || static_cast<size_t>(track) >= model.sequencer.tracks.size()) return;
    SequencerTrack& t = model.sequencer.tracks[static_cast<size_t>(track)];
    for (SequencerPattern& pattern : t.patterns) {
        for (int32_t kind = 0; kind < kSequencerLaneKinds; ++kind)
            pattern.lanes[static_cast<size_t>(kind)] = defaultSequencerLane(kind);
        pattern.direction = 0;
        pattern.resolution = 16;
    }
    t.outputChord.clear();
    t.controlTargetA = 0;
    t.controlTargetB = 0;
    model.RebuildSequencerConfig();
    model.PushSequencerConfig();
    model.CommitUndoSnapshot();
    SyncSequencerPanel();
}

void KepSampleEditorViewWin::PaintMute(const CPoint& point, bool start) {
    int slot = -1;
    for (int i = 0; i < 6; ++i) {
        if (slotMuteChips[i] != nullptr && slotMuteChips[i]->getViewSize().pointInside(point)) {
            slot = i;
            break;
        }
    }
    // The press decides the state; dragging writes it into every other chip it passes, once.
    if (start) {
        muteMask = 0;
        // A press on a chip paints the opposite of that slot's mute state; a press off every chip
        // paints "unmuted".
        mutePaintValue = slot >= 0 && !model.document.slots[static_cast<size_t>(slot)].mute;
    }
    // One bit per slot in the mask stops a drag from rewriting a chip again while the pointer
    // stays on it.
    if (slot < 0 || (muteMask & (1u << slot)) != 0) return;
    muteMask |= 1u << slot;
    EditorSlot& target = model.document.slots[static_cast<size_t>(slot)];
    if (target.mute == mutePaintValue) return;
    target.mute = mutePaintValue;
    model.PushEngineConfig();
    ReportParameterEdits(false);
    model.CommitUndoSnapshot();
    SyncSamplerPanel();
}

} // namespace kep::vst3
