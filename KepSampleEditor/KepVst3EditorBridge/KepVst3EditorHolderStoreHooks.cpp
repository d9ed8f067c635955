// The store closures that reach the engine: the sampler's previews, auditions, capture and mapping
// calls, the sequencer's play configuration and transport readings, and the sample library.

#include <algorithm>

#include "KepSampleEditor/KepVst3EditorBridge/KepVst3EditorHolder.h"
#include "Shared/Library/SampleLibrary.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/SequencerStore/HostedAppPlayHooks.h"
#include "Shared/SequencerStore/SequencerStore.h"

namespace kep::vst3 {

namespace {

// Reads the sample length of the slot from the store's current preset. An index outside the
// preset's slots gives 0, which the audition closures below treat as an empty sample.
int64_t slotLength(const SampleStore& store, int slot) {
    const auto& slots = store.preset().slots;
    if (slot < 0 || static_cast<size_t>(slot) >= slots.size()) return 0;
    return slots[static_cast<size_t>(slot)].sampleLengthSmpl;
}

// Saturates instead of wrapping before a value crosses to the engine's 32-bit hook arguments. A
// length of 5,000,000,000 becomes 2147483647, and a very negative value becomes INT32_MIN.
int32_t int32Of(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

// Wires each SampleStore closure to its engine hook. Every closure checks its hook for null when
// it is called, so a hook the engine leaves out turns that store action into nothing.
void KepVst3EditorHolder::installSampleStoreHooks() {
    // The closures hold only a weak reference to the holder, so a closure that outlives the holder
    // neither keeps it alive nor reaches into it. The closures that need the holder lock it first
    // and return when it is gone.
    std::weak_ptr<KepVst3EditorHolder> weak = weak_from_this();
    // A copy of the hook table, so the closures keep their own hooks and engine pointer by value.
    const KepVst3EngineHooks h = hooks_;
    SampleStore& s = *store_;

    s.hostedAdoptPreset = [weak](const SamplePreset& preset) {
        if (auto holder = weak.lock()) holder->adoptPreset(preset);
    };
    s.hostedBeginSlotPreview = [h](int slot, int note) {
        if (h.slotPreviewNoteOn) h.slotPreviewNoteOn(h.engine, slot, note);
    };
    s.hostedEndSlotPreview = [h](int slot, int note) {
        if (h.slotPreviewNoteOff) h.slotPreviewNoteOff(h.engine, slot, note);
    };
    // Plays the whole sample: from 0 to the slot's length, with no transpose. A missing slot or a
    // negative length gives an end of 0.
    s.hostedBeginAudition = [weak, h](int slot) {
        auto holder = weak.lock();
        if (!holder || slot < 0 || slot >= kSlots || !h.auditionStart) return;
        const int64_t length = slotLength(holder->store(), slot);
        h.auditionStart(h.engine, slot, 0, int32Of(std::max<int64_t>(length, 0)), 0);
    };
    s.hostedEndAudition = [h] {
        if (h.auditionStop) h.auditionStop(h.engine);
    };
    s.hostedBeginWaveformAudition = [weak, h](int slot, int64_t start, int64_t end, int64_t transpose) {
        auto holder = weak.lock();
        if (!holder || slot < 0 || slot >= kSlots || !h.auditionStart) return;
        const int64_t length = slotLength(holder->store(), slot);
        // Example: length 1000, start 1200, end 900 gives last 999 and first 999. Then stop =
        // min(max(900, 1000), 1000) = 1000, a one-frame window at the end. For length 0 or 1,
        // first is 0 and stop equals the length.
        const int64_t last = length < 2 ? 0 : length - 1;
        const int64_t first = std::clamp<int64_t>(start, 0, last);
        const int64_t stop = std::min(std::max(end, first + 1), std::max<int64_t>(length, 0));
        // Transpose is held to one octave either way, so 20 becomes 12.
        const int64_t semitones = std::clamp<int64_t>(transpose, -12, 12);
        h.auditionStart(h.engine, slot, int32Of(first), int32Of(stop), int32Of(semitones));
    };
    s.hostedEndWaveformAudition = [h] {
        if (h.auditionStop) h.auditionStop(h.engine);
    };
    s.hostedSetAuditionMonitorLevel = [h](int level) {
        if (h.setAuditionMonitorKnob) h.setAuditionMonitorKnob(h.engine, level);
    };
    // Sends the current monitor level once at install, so the engine starts at the level the
    // editor shows instead of waiting for the next change. The bypass line below does the same for
    // individual outputs.
    s.hostedSetAuditionMonitorLevel(s.auditionMonitorLevel());
    s.hostedSetBypassIndividualOutputs = [h](bool bypass) {
        if (h.setBypassIndividualOutputs) h.setBypassIndividualOutputs(h.engine, bypass ? 1 : 0);
    };
    s.hostedSetBypassIndividualOutputs(s.bypassIndividualOutputs());
    s.hostedResetPitchBend = [h] {
        if (h.resetPitchBend) h.resetPitchBend(h.engine);
    };
    s.hostedRequestEditorZoom = [weak](double width) {
        if (auto holder = weak.lock()) holder->requestEditorZoom(width);
    };
    s.hostedSetInputCaptureConfig = [h](int mode, int64_t gain, int64_t monitor) {
        if (h.setInputCaptureConfig) h.setInputCaptureConfig(h.engine, mode, int32Of(gain), int32Of(monitor));
    };
    s.hostedBeginSlotCapture = [h](int slot) {
        if (h.captureStart) h.captureStart(h.engine, slot);
    };
    s.hostedEndSlotCapture = [h](int slot) {
        if (h.captureStop) h.captureStop(h.engine, slot);
    };
    // The record is an array indexed by element, the shape midiMappingRecord produces, and goes to
    // the engine with its length.
    s.hostedApplyMIDIMappings = [h](const std::array<int32_t, kMIDILearnElementCount>& record) {
        if (h.applyMidiMappings) h.applyMidiMappings(h.engine, record.data(), static_cast<int32_t>(record.size()));
    };
    // The library closures come last, after every engine-facing closure is in place.
    installLibraryClosures();
}

void KepVst3EditorHolder::installLibraryClosures() {
    // One library per editor, over the same defaults as the stores.
    auto library = defaults_ ? std::make_shared<SampleLibrary>(*defaults_) : std::make_shared<SampleLibrary>();
    // Runs once, when the library is made, not on each closure call.
    library->removeLegacyFactoryFolder();
    SampleStore& s = *store_;
    // Every library closure captures the same shared_ptr, so the one SampleLibrary lives as long
    // as the last closure that holds it.
    s.hostedListPrivateFolderSizes = [library] { return library->privateFolderSizes(); };
    s.hostedListBookmarkedFolders = [library] { return library->bookmarkedLoadDialogFolders(); };
    s.hostedListFolderFiles = [library](const std::string& folderID, const std::vector<std::string>& components) {
        return library->listFolderFiles(folderID, components);
    };
    s.hostedDeleteLoadDialogFile = [library](const std::string& folderID, const std::string& relativePath) {
        return library->deleteFile(folderID, relativePath);
    };
    s.hostedRecordingsPurgePreview = [library] { return library->recordingsPurgePreview(); };
    s.hostedPurgeRecordings = [library] { return library->purgeRecordings(); };
    s.hostedAddBookmarkedFolder = [library](const std::filesystem::path& folder) {
        return library->addBookmarkedLoadDialogFolder(folder);
    };
    s.hostedRemoveBookmarkedFolder = [library](const std::string& folderID) {
        library->removeBookmarkedFolder(folderID);
    };
    s.hostedImportSample = [library](const std::string& folderID, const std::string& relativePath,
                                     SampleImportChannel channel) {
        return library->importSample(folderID, relativePath, channel);
    };
}

// Copies the engine's play and transport hooks one by one into the sequencer's own
// HostedAppPlayHooks table and hands that table over. A hook the engine leaves null passes through
// as null. Unlike the sample store closures, nothing here refers to the holder.
void KepVst3EditorHolder::installSequencerStoreHooks() {
    const KepVst3EngineHooks& h = hooks_;
    HostedAppPlayHooks play;
    play.engine = h.engine;
    play.pushConfigBuffer = h.pushConfigBuffer;
    play.setEnabled = h.setEnabled;
    play.forceAllNotesOff = h.forceAllNotesOff;
    play.forceTrackNotesOff = h.forceTrackNotesOff;
    play.sendImmediateMIDI = h.sendImmediateMIDI;
    play.currentStepGlobal = h.currentStepGlobal;
    play.currentActiveNotesLow = h.currentActiveNotesLow;
    play.currentActiveNotesHigh = h.currentActiveNotesHigh;
    play.isTransportMoving = h.isTransportMoving;
    play.beatPosition = h.beatPosition;
    play.gridAnchorBeat = h.gridAnchorBeat;
    play.measureProgress = h.measureProgress;
    play.measureLengthBeats = h.measureLengthBeats;
    play.scheduleSceneLaunch = h.scheduleSceneLaunch;
    play.schedulePatternLaunch = h.schedulePatternLaunch;
    play.cancelPatternLaunch = h.cancelPatternLaunch;
    play.setResyncArmed = h.setResyncArmed;
    play.isResyncArmed = h.isResyncArmed;
    play.setTrackLimit = h.setTrackLimit;
    play.setTrackMIDIOutOffsetsMs = h.setTrackMIDIOutOffsetsMs;
    // The table is passed by reference and filled only from hooks_, so the sequencer gets exactly
    // the hooks the engine supplied.
    installHostedAppPlayHooks(*sequencerStore_, play);
}

} // namespace kep::vst3
