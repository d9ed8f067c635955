// The slot pads, the sample group, the sliders and the control row: selection, copy mode, edits of
// the selected slot, mute painting, previews, captures, clearing and the global levels.

#include "Shared/SampleStore/SampleStore.h"

#include <algorithm>

#include "Shared/SampleStore/SlotSampleProcessing.h"
#include "Shared/WavCodec.h"

namespace kep {

namespace {

// Column of each controller-lane target in a slot's modulation row; off has none.
std::optional<int> modulationColumn(ControlTarget target) {
    switch (target) {
    case ControlTarget::off: return std::nullopt;
    case ControlTarget::start: return 0;
    case ControlTarget::end: return 1;
    case ControlTarget::loop: return 2;
    case ControlTarget::hpf: return 3;
    case ControlTarget::lpf: return 4;
    case ControlTarget::attack: return 5;
    case ControlTarget::release: return 6;
    case ControlTarget::pan: return 7;
    case ControlTarget::level: return 8;
    case ControlTarget::loopMode: return 9;
    case ControlTarget::fine: return 10;
    }
    // Reached only for values outside the listed enumerators.
    return std::nullopt;
}

// A slot has a sample only when data is present and non-empty.
bool hasSample(const SampleSlot& slot) { return slot.sampleData && !slot.sampleData->empty(); }

// The slot's place in the instrument stays when another slot's content moves into it.
struct SlotPlace {
    int64_t channel;
    int64_t key;
    bool mute;
    bool solo;

    explicit SlotPlace(const SampleSlot& slot)
        : channel(slot.channel), key(slot.key), mute(slot.mute), solo(slot.solo) {}
    // Writes back the four place fields, so copy and clear change a slot's content while it keeps
    // its channel, key, mute and solo.
    void restore(SampleSlot& slot) const {
        slot.channel = channel;
        slot.key = key;
        slot.mute = mute;
        slot.solo = solo;
    }
};

} // namespace

// ---------------------------------------------------------------- selection and copy mode

void SampleStore::selectSlot(int slot) {
    // Out-of-range indexes are ignored. Selecting a slot always leaves copy mode.
    if (!isSlotIndex(slot)) return;
    copySourceSlotIndex.set(std::nullopt);
    selectedSlotIndex.set(slot);
}

void SampleStore::selectSlotOrPasteCopy(int target) {
    if (!isSlotIndex(target)) return;
    // Without a copy source this is a plain selection.
    if (!copySourceSlotIndex()) {
        selectedSlotIndex.set(target);
        return;
    }
    const int source = *copySourceSlotIndex();
    copySourceSlotIndex.set(std::nullopt);
    // Copy mode ends whatever happens. The paste runs only for a valid source that differs from
    // the target when both slots exist. The target is selected in every case past the index check.
    if (isSlotIndex(source) && source != target && slotAt(source) && slotAt(target)) {
        recordUndoStep();
        // Taken by value before writeSlot touches the target.
        const SampleSlot copied = *slotAt(source);
        writeSlot(target, [&](SampleSlot& slot) {
            const SlotPlace place(slot);
            slot = copied;
            place.restore(slot);
        });
        adoptCurrentPreset();
        // The optional drums hook runs after the preset is adopted.
        if (drumsCopySlotTrack) drumsCopySlotTrack(source, target);
    }
    selectedSlotIndex.set(target);
}

void SampleStore::toggleCopySource() {
    // Copy mode toggles off, or turns on only when the selected slot holds a sample; that slot
    // then becomes the source.
    if (copySourceSlotIndex()) {
        copySourceSlotIndex.set(std::nullopt);
    } else if (selectedSlotHasSample()) {
        copySourceSlotIndex.set(selectedSlot());
    }
}

bool SampleStore::selectedSlotHasSample() const {
    const SampleSlot* slot = slotAt(selectedSlot());
    return slot && hasSample(*slot);
}

// ---------------------------------------------------------------- readouts

int SampleStore::controlModulation(ControlTarget target) const {
    const auto column = modulationColumn(target);
    if (!column) return 0;
    // The selected index is clamped into 0..kSampleSlotCount-1 before indexing the modulation
    // rows.
    const int row = std::clamp(selectedSlotIndex(), 0, kSampleSlotCount - 1);
    return slotControlModulation()[row][*column];
}

std::optional<SlotLoopMode> SampleStore::modulatedLoopMode() const {
    const int m = controlModulation(ControlTarget::loopMode);
    if (m == 0) return std::nullopt;
    // The nearest whole number of 25-point steps; integer division truncates toward zero.
    const int steps = m > 0 ? (m + 12) / 25 : (m - 12) / 25;
    const SampleSlot* slot = slotAt(selectedSlot());
    if (!slot) return std::nullopt;
    // The stepped index is clamped to the three loop-mode indexes, 0 to 2.
    const int index = std::clamp(caseIndex(slot->loopMode) + steps, 0, 2);
    const auto mode = static_cast<SlotLoopMode>(index);
    // Modulation that leaves the mode where it is, such as zero steps or a clamp at an end, yields
    // nullopt.
    return mode == slot->loopMode ? std::nullopt : std::optional<SlotLoopMode>(mode);
}

// Input is enabled for modes 1 and 2. Monitoring is available unless the mode is 2. Recording is
// blocked only when hosted as an instrument in mode 1.
bool SampleStore::isRecInputEnabled() const { return preset().recInputMode == 1 || preset().recInputMode == 2; }

bool SampleStore::isRecMonitorAvailable() const { return preset().recInputMode != 2; }

bool SampleStore::isRecordingBlockedAsInstrument() const { return hostedIsInstrument() && preset().recInputMode == 1; }

// ---------------------------------------------------------------- edits of the selected slot

void SampleStore::resetSelectedSlotValue(SlotIntField field) {
    const SampleSlot* slot = slotAt(selectedSlot());
    if (!slot) return;
    const int64_t value = defaultSlotValue(field);
    // When the field already holds its default, setSelectedSlotField is not called at all.
    if (slot->*field == value) return;
    setSelectedSlotField(field, value);
}

void SampleStore::editSelectedSlot(const std::function<void(SampleSlot&)>& mutation) {
    editStep(selectedSlot(), mutation);
}

void SampleStore::cycleSelectedSlotLoopMode() {
    editStep(selectedSlot(), [](SampleSlot& slot) {
        // Cycles off, forward, alternate, then back to off.
        switch (slot.loopMode) {
        case SlotLoopMode::off: slot.loopMode = SlotLoopMode::forward; break;
        case SlotLoopMode::forward: slot.loopMode = SlotLoopMode::alternate; break;
        case SlotLoopMode::alternate: slot.loopMode = SlotLoopMode::off; break;
        }
    });
}

void SampleStore::toggleSelectedSlotMute() {
    editStep(selectedSlot(), [](SampleSlot& slot) { slot.mute = !slot.mute; });
}

void SampleStore::toggleSelectedSlotSolo() {
    editStep(selectedSlot(), [](SampleSlot& slot) { slot.solo = !slot.solo; });
}

void SampleStore::setSelectedSlotLfoTarget(LfoTarget target) {
    editStep(selectedSlot(), [target](SampleSlot& slot) { slot.lfoTarget = target; });
}

void SampleStore::setSelectedSlotLfoPhaseMode(LfoPhaseMode mode) {
    editStep(selectedSlot(), [mode](SampleSlot& slot) { slot.lfoPhaseMode = mode; });
}

void SampleStore::setSelectedSlotVoiceMode(SynthVoiceMode mode) {
    editStep(selectedSlot(), [mode](SampleSlot& slot) { slot.synthVoiceMode = mode; });
}

void SampleStore::setSelectedSlotOutput(SlotOutput output) {
    editStep(selectedSlot(), [output](SampleSlot& slot) { slot.output = output; });
}

void SampleStore::setSelectedSlotKey(int64_t key) {
    editStep(selectedSlot(), [key](SampleSlot& slot) { slot.key = key; });
}

void SampleStore::setSelectedSlotGainDb(int64_t gainDb) {
    editStep(selectedSlot(), [gainDb](SampleSlot& slot) { slot.sampleGainDb = gainDb; });
}

void SampleStore::setSelectedSlotEndSample(int64_t end) {
    editStep(selectedSlot(), [end](SampleSlot& slot) {
        slot.sampleEndSmpl = end;
        // Keeps start before end by pulling start to end - 1, floored at 0. Example: end 100 with
        // start 150 gives start 99; end 0 gives start 0.
        if (slot.sampleStartSmpl >= end) slot.sampleStartSmpl = std::max<int64_t>(end - 1, 0);
    });
}

// ---------------------------------------------------------------- mute painting

void SampleStore::beginMutePaint(int slot) {
    const SampleSlot* current = isSlotIndex(slot) ? slotAt(slot) : nullptr;
    if (!current) return;
    copySourceSlotIndex.set(std::nullopt);
    // The drag sets every slot it touches to the opposite of the first slot's mute state.
    slotMutePaintTarget = !current->mute;
    slotMutePaintTouched.clear();
    recordUndoStep();  // one step for the whole drag
    paintMute(slot);
}

void SampleStore::paintMute(int slot) {
    if (!slotMutePaintTarget || !isSlotIndex(slot) || !slotAt(slot)) return;
    // Each slot is painted at most once per drag; crossing it again does nothing.
    if (!slotMutePaintTouched.insert(slot).second) return;
    const bool target = *slotMutePaintTarget;
    // A slot already at the target value gets no write.
    if (slotAt(slot)->mute == target) return;
    writeSlot(slot, [target](SampleSlot& s) { s.mute = target; });
    adoptCurrentPreset();
}

void SampleStore::endMutePaint() {
    // Once the target is cleared, paintMute does nothing until the next beginMutePaint.
    slotMutePaintTarget.reset();
    slotMutePaintTouched.clear();
}

// ---------------------------------------------------------------- previews and captures

void SampleStore::beginSlotPreview(int slot) {
    const SampleSlot* current = isSlotIndex(slot) ? slotAt(slot) : nullptr;
    // A preview starts only for a slot with a sample that is not already previewing, so each slot
    // plays at most one preview note.
    if (!current || !hasSample(*current) || activeSlotPreviewNotes.count(slot)) return;
    // The channel is clamped to 0..16 and is passed only to the drums hook.
    const int channel = static_cast<int>(std::clamp<int64_t>(current->channel, 0, 16));
    copySourceSlotIndex.set(std::nullopt);
    // The note is remembered so that endSlotPreview releases the same one.
    activeSlotPreviewNotes[slot] = kPreviewNote;
    if (hostedBeginSlotPreview) hostedBeginSlotPreview(slot, kPreviewNote);
    if (drumsDidBeginSlotPreview) drumsDidBeginSlotPreview(slot, kPreviewNote, channel);
}

void SampleStore::endSlotPreview(int slot) {
    const auto it = activeSlotPreviewNotes.find(slot);
    if (it == activeSlotPreviewNotes.end()) return;
    // The note is read before the entry is erased.
    const int note = it->second;
    activeSlotPreviewNotes.erase(it);
    if (hostedEndSlotPreview) hostedEndSlotPreview(slot, note);
}

void SampleStore::beginSlotCapture(int slot) {
    // Refused when input is disabled or the slot is already recording. Starting a capture also
    // selects the slot.
    if (!isSlotIndex(slot) || !isRecInputEnabled() || slotRecordActivity()[slot]) return;
    copySourceSlotIndex.set(std::nullopt);
    selectedSlotIndex.set(slot);
    // The activity array is copied, changed and set back whole.
    auto activity = slotRecordActivity();
    activity[slot] = true;
    slotRecordActivity.set(activity);
    activeSlotCaptureIndexes.insert(slot);
    if (hostedBeginSlotCapture) hostedBeginSlotCapture(slot);
}

void SampleStore::endSlotCapture(int slot) {
    if (!isSlotIndex(slot)) return;
    // The host end hook runs only for a capture begun here; the activity flag is cleared
    // regardless.
    const bool wasCapturing = activeSlotCaptureIndexes.erase(slot) > 0;
    if (slotRecordActivity()[slot]) {
        auto activity = slotRecordActivity();
        activity[slot] = false;
        slotRecordActivity.set(activity);
    }
    if (wasCapturing && hostedEndSlotCapture) hostedEndSlotCapture(slot);
}

// ---------------------------------------------------------------- sample group

void SampleStore::openWaveformEditor() {
    // Copy mode, the load and preset dialogs and the audition state are all reset before the
    // editor is shown.
    copySourceSlotIndex.set(std::nullopt);
    closeLoadDialog();
    isPresetDialogPresented.set(false);
    waveformAuditionPlaying.set(false);
    waveformAuditionStartedAt.set(std::nullopt);
    isWaveformDialogPresented.set(true);
}

void SampleStore::confirmClearSlot() {
    copySourceSlotIndex.set(std::nullopt);
    isLoadDialogPresented.set(false);
    isWaveformDialogPresented.set(false);
    // The number shown is the index plus one; index 0 reads "slot 1".
    const std::string message = "Clear \"slot " + std::to_string(selectedSlot() + 1) + "\" ?";
    dialog.set(DialogRequest::confirm("Clear slot", message, "Clear", "Cancel",
                                      weakly([](SampleStore& store) { store.clearSelectedSlot(); })));
}

void SampleStore::clearSelectedSlot() {
    // The slot selected when the user confirms, not when the question was asked.
    const int slot = selectedSlot();
    if (!slotAt(slot)) return;
    copySourceSlotIndex.set(std::nullopt);
    recordUndoStep();
    writeSlot(slot, [](SampleSlot& s) {
        const SlotPlace place(s);
        // The contents are reset to initialSlot while the slot keeps its place.
        s = initialSlot();
        place.restore(s);
    });
    adoptCurrentPreset();
    if (drumsClearSlotTrack) drumsClearSlotTrack(slot);
}

void SampleStore::saveSelectedSlotSample() {
    copySourceSlotIndex.set(std::nullopt);
    const SampleSlot* current = slotAt(selectedSlot());
    if (!current || !hasSample(*current)) return;
    const SampleSlot slot = *current;
    // A sample that does not decode is offered as it is stored.
    Bytes bytes = slot.sampleData->bytes();
    // When both decoding and encoding succeed, the offered file is resampled with the slot's gain
    // applied. If encoding fails, the stored bytes are offered.
    if (const auto decoded = decodeWAV(slot.sampleData->span())) {
        const RateAndFrames exported = resampleAndGain(decoded->samples, decoded->sampleRate, slot.sampleGainDb);
        if (auto wav = encodeWAV(exported.frames, exported.sampleRate)) bytes = std::move(*wav);
    }
    beginSaveSlotSample(bytes, panelSampleName(slot));
}

// ---------------------------------------------------------------- global levels

void SampleStore::setMasterOutputDb(int64_t db) {
    // Clamped to -48..12, so 20 becomes 12. An unchanged value returns early, before copy mode
    // ends or an undo step is recorded.
    const int64_t value = std::clamp<int64_t>(db, -48, 12);
    if (value == preset().masterOutputDb) return;
    copySourceSlotIndex.set(std::nullopt);
    recordUndoStep();
    writePreset([value](SamplePreset& p) { p.masterOutputDb = value; });
    adoptCurrentPreset();
}

void SampleStore::setRecInputGain(int64_t value) {
    // Clamped to 0..100. The capture config is pushed after the preset is written.
    const int64_t gain = std::clamp<int64_t>(value, 0, 100);
    if (gain == preset().recInputGain) return;
    // The recording input is not part of the undo history.
    writePreset([gain](SamplePreset& p) { p.recInputGain = gain; });
    adoptCurrentPreset();
    pushInputCaptureConfig();
}

void SampleStore::setRecMonitorLevel(int64_t value) {
    // Clamped to 0..100 and kept outside the undo history, like the input gain.
    const int64_t level = std::clamp<int64_t>(value, 0, 100);
    if (level == preset().recMonitorLevel) return;
    writePreset([level](SamplePreset& p) { p.recMonitorLevel = level; });
    adoptCurrentPreset();
    pushInputCaptureConfig();
}

} // namespace kep
