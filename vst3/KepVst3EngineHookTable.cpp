/*
 * Builds the plain-C hook record through which the editor drives one engine, and a second record
 * used for restores. Each hook is a free function that takes the opaque engine pointer, resolves
 * it through the shared engine registry on every call, and forwards to the engine itself or to its
 * sampler, processor state or sequencer. When the lookup yields null, setters do nothing and
 * getters return a fixed neutral value. Calls that may allocate run inside a wrapper that swallows
 * bad_alloc and length_error, so those exceptions never reach the C caller. buildEngineHooks
 * zeroes the record and then assigns each entry; buildRestoreHooks is the same record with a
 * different applyConfig.
 */
#include "vst3/KepVst3EngineHookTable.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/Engine.h"
#include "vst3/EngineRegistry.h"

namespace kep::vst3 {

// The record's size must equal one pointer for the engine plus kEngineHookFunctionCount function
// pointers. With 64 functions on a 64-bit build that is 65 × 8 = 520 bytes. A field added to the
// header without raising the count, or the count raised without a field, stops the build.
static_assert(sizeof(KepVst3EngineHooks) == (1 + kEngineHookFunctionCount) * sizeof(void*),
              "the hook record is the engine pointer and the hook functions, nothing else");

namespace {

// The opaque pointer is never cast straight to Engine*. Whatever the registry's find returns, null
// included, decides whether a hook acts. A record can therefore outlive its engine without these
// functions touching freed memory through it.
Engine* live(void* engine) { return EngineRegistry::shared().find(engine); }

// Hooks that allocate drop the call when memory runs out: nothing may be thrown back to the caller.
template <class Work> void allocating(Work&& work) {
    // Only these two exception types are caught; any other kind still propagates. A dropped call
    // leaves the engine as the callee left it when it threw, and the editor receives no sign of
    // the failure.
    try {
        work();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
}

// ---- Sampler ------------------------------------------------------------------------------------

void loadSlotSample(void* e, int32_t slot, const int32_t* samples, int32_t count, double sampleRate) {
    // Pointer, count and rate pass through unchanged; this layer checks neither the slot nor the
    // buffer, so that is left to the sampler.
    if (Engine* engine = live(e)) allocating([&] { engine->sampler().loadSlotSample(slot, samples, count, sampleRate); });
}
void applyConfig(void* e, const int32_t* values, int32_t count) {
    if (Engine* engine = live(e)) allocating([&] { engine->sampler().applyConfig(values, count); });
}
// The same forward as applyConfig, but with true as the third argument. Only buildRestoreHooks
// installs it, and it sits under the applyConfig field. A caller holding a restore record
// therefore reaches it by the ordinary name.
void applyRestoredConfig(void* e, const int32_t* values, int32_t count) {
    if (Engine* engine = live(e)) allocating([&] { engine->sampler().applyConfig(values, count, true); });
}
void applyMidiMappings(void* e, const int32_t* values, int32_t count) {
    if (Engine* engine = live(e)) allocating([&] { engine->sampler().applyMidiMappings(values, count); });
}
void slotPreviewNoteOn(void* e, int32_t slot, int32_t note) {
    if (Engine* engine = live(e)) engine->sampler().slotPreviewNoteOn(slot, note);
}
void slotPreviewNoteOff(void* e, int32_t slot, int32_t note) {
    if (Engine* engine = live(e)) engine->sampler().slotPreviewNoteOff(slot, note);
}
void auditionStart(void* e, int32_t slot, int32_t firstFrame, int32_t endFrame, int32_t gainDb) {
    if (Engine* engine = live(e)) {
        allocating([&] { engine->sampler().auditionStart(slot, firstFrame, endFrame, gainDb); });
    }
}
void auditionStop(void* e) {
    if (Engine* engine = live(e)) allocating([&] { engine->sampler().auditionStop(); });
}
void setAuditionMonitorKnob(void* e, int32_t value) {
    if (Engine* engine = live(e)) engine->sampler().setAuditionMonitorKnob(value);
}
void setBypassIndividualOutputs(void* e, int32_t flag) {
    if (Engine* engine = live(e)) engine->sampler().setBypassIndividualOutputs(flag != 0);
}
void resetPitchBend(void* e) {
    if (Engine* engine = live(e)) engine->sampler().resetPitchBend();
}
void setInputCaptureConfig(void* e, int32_t mode, int32_t level, int32_t monitor) {
    if (Engine* engine = live(e)) engine->sampler().setInputCaptureConfig(mode, level, monitor);
}
void captureStart(void* e, int32_t slot) {
    if (Engine* engine = live(e)) engine->sampler().captureStart(slot);
}
void captureStop(void* e, int32_t slot) {
    if (Engine* engine = live(e)) engine->sampler().captureStop(slot);
}
void setMidiInCaptureChannel(void* e, int32_t channel) {
    if (Engine* engine = live(e)) engine->setMidiInCaptureChannel(channel);
}
// The neutral reading for a missing engine is -96 dB, not 0. Returning 0 dB would read as a
// full-scale level.
float inputMeterDb(void* e) {
    Engine* engine = live(e);
    return engine ? engine->sampler().inputMeterDb() : -96.0f;
}
int32_t slotActivityMask(void* e) {
    Engine* engine = live(e);
    return engine ? engine->sampler().slotActivityMask() : 0;
}
int32_t popMidiCCChangeEvent(void* e) {
    Engine* engine = live(e);
    // With no engine this answers -1, the same value the header gives for an empty ring. The
    // editor's polling loop stops either way.
    return engine ? engine->sampler().popMidiCCChangeEvent() : -1;
}
int32_t popIncomingMIDIMessage(void* e, uint8_t* status, uint8_t* data1, uint8_t* data2) {
    Engine* engine = live(e);
    return engine && engine->popIncomingMidiMessage(status, data1, data2) ? 1 : 0;
}
int32_t popIncomingMIDIMessageWithBeat(void* e, uint8_t* status, uint8_t* data1, uint8_t* data2, double* beat) {
    Engine* engine = live(e);
    // A null beat is refused before the engine is asked, so the call returns 0 and no message is
    // taken off the engine's queue. A message is never popped without its beat being stored.
    if (engine == nullptr || beat == nullptr) return 0;
    return engine->popIncomingMidiMessage(status, data1, data2, beat) ? 1 : 0;
}
int32_t lastCCSeen(void* e) {
    Engine* engine = live(e);
    return engine ? engine->sampler().lastCCSeen() : 0;
}
int32_t controlModulation(void* e, int32_t slot, int32_t index) {
    Engine* engine = live(e);
    return engine ? engine->sampler().controlModulation(slot, index) : 0;
}
int32_t dequeueFinishedCaptureSlotIndex(void* e) {
    Engine* engine = live(e);
    return engine ? engine->sampler().dequeueFinishedCaptureSlotIndex() : -1;
}
int32_t finishedCaptureFrameCount(void* e) {
    Engine* engine = live(e);
    return engine ? engine->sampler().finishedCaptureFrameCount() : 0;
}
int32_t copyFinishedCaptureFrames(void* e, int16_t* destination, int32_t maxFrames) {
    Engine* engine = live(e);
    return engine ? engine->sampler().copyFinishedCaptureFrames(destination, maxFrames) : 0;
}
void releaseFinishedCapture(void* e) {
    if (Engine* engine = live(e)) engine->sampler().releaseFinishedCapture();
}
int32_t captureMaxFrames(void* e) {
    // A constant of the recorder; the engine is not needed for it.
    (void)e;
    // This is answered even when the registry no longer knows the engine, because it comes from
    // the Sampler class rather than an instance.
    return Sampler::captureMaxFrames();
}

// ---- Preset blob ----------------------------------------------------------------------------------

void pushPresetBlob(void* e, const uint8_t* bytes, int32_t length) {
    // The bytes and length go to the processor state unchanged, and the copy it may make sits
    // inside the allocation wrapper.
    if (Engine* engine = live(e)) allocating([&] { engine->processorState().pushPresetBlob(bytes, length); });
}
int32_t presetBlobSize(void* e) {
    Engine* engine = live(e);
    return engine ? engine->processorState().presetBlobSize() : 0;
}
int32_t copyPresetBlob(void* e, uint8_t* destination, int32_t capacity) {
    Engine* engine = live(e);
    return engine ? engine->processorState().copyPresetBlob(destination, capacity) : 0;
}
uint64_t restoredBlobGeneration(void* e) {
    Engine* engine = live(e);
    return engine ? engine->processorState().restoredBlobGeneration() : 0;
}
void setBlobProvider(void* e, void* userData, KepVst3BlobSizeFunction size, KepVst3BlobCopyFunction copy) {
    if (Engine* engine = live(e)) engine->processorState().setBlobProvider(userData, size, copy);
}
void presetBlobRead(void* e, uint64_t generation, int32_t loaded) {
    // Any nonzero flag counts as loaded: for example, 2 becomes true and 0 becomes false.
    if (Engine* engine = live(e)) engine->processorState().editorReadPresetBlob(generation, loaded != 0);
}
uint64_t keptStateNumber(void* e, int32_t* refused) {
    Engine* engine = live(e);
    // With no engine, a default-constructed KeptState is used, so the same two fields are reported
    // as on a live engine.
    const ProcessorState::KeptState kept = engine ? engine->processorState().keptState() : ProcessorState::KeptState{};
    // The out-parameter is written whether or not the engine exists, so a non-null refused is
    // always set after the call.
    if (refused != nullptr) *refused = kept.refused ? 1 : 0;
    return kept.number;
}
void replaceKeptState(void* e, uint64_t number) {
    if (Engine* engine = live(e)) engine->processorState().replaceKeptState(number);
}

// ---- Sequencer ------------------------------------------------------------------------------------

void pushConfigBuffer(void* e, const int32_t* values, int32_t count) {
    if (Engine* engine = live(e)) allocating([&] { engine->sequencer().pushConfigBuffer(values, count); });
}
void setEnabled(void* e, int32_t flag) {
    if (Engine* engine = live(e)) engine->sequencer().setEnabled(flag != 0);
}
void forceAllNotesOff(void* e) {
    if (Engine* engine = live(e)) engine->sequencer().forceAllNotesOff();
}
// The track mask is passed through as a bit set without range checks here.
void forceTrackNotesOff(void* e, uint32_t trackMask) {
    if (Engine* engine = live(e)) engine->sequencer().forceTrackNotesOff(trackMask);
}
void sendImmediateMIDI(void* e, uint8_t status, uint8_t data1, uint8_t data2) {
    if (Engine* engine = live(e)) engine->sequencer().sendImmediateMIDI(status, data1, data2);
}
int64_t currentStepGlobal(void* e, int32_t track) {
    Engine* engine = live(e);
    // The step is answered as -1 when there is no engine, so a step of 0 still means a real first
    // step.
    return engine ? engine->sequencer().currentStepGlobal(track) : -1;
}
uint64_t currentActiveNotesLow(void* e, int32_t track) {
    Engine* engine = live(e);
    return engine ? engine->sequencer().currentActiveNotesLow(track) : 0;
}
uint64_t currentActiveNotesHigh(void* e, int32_t track) {
    Engine* engine = live(e);
    return engine ? engine->sequencer().currentActiveNotesHigh(track) : 0;
}
int32_t isTransportMoving(void* e) {
    Engine* engine = live(e);
    return engine && engine->sequencer().isTransportMoving() ? 1 : 0;
}
double beatPosition(void* e) {
    Engine* engine = live(e);
    return engine ? engine->sequencer().beatPosition() : 0.0;
}
double gridAnchorBeat(void* e) {
    Engine* engine = live(e);
    return engine ? engine->sequencer().gridAnchorBeat() : 0.0;
}
double measureProgress(void* e) {
    Engine* engine = live(e);
    return engine ? engine->sequencer().measureProgress() : 0.0;
}
double measureLengthBeats(void* e) {
    Engine* engine = live(e);
    return engine ? engine->sequencer().measureLengthBeats() : 0.0;
}
void scheduleSceneLaunch(void* e, const int32_t* values, int32_t count, double launchBeat) {
    if (Engine* engine = live(e)) engine->sequencer().scheduleSceneLaunch(values, count, launchBeat);
}
void schedulePatternLaunch(void* e, const int32_t* values, int32_t count, double launchBeat, int32_t track) {
    // The argument order differs between the two layers: the hook takes launchBeat before track,
    // while the sequencer takes track before launchBeat. This line is where the two are swapped
    // into place.
    if (Engine* engine = live(e)) engine->sequencer().schedulePatternLaunch(values, count, track, launchBeat);
}
void cancelPatternLaunch(void* e) {
    if (Engine* engine = live(e)) engine->sequencer().cancelPatternLaunch();
}
void setResyncArmed(void* e, int32_t flag) {
    if (Engine* engine = live(e)) engine->sequencer().setResyncArmed(flag != 0);
}
int32_t isResyncArmed(void* e) {
    Engine* engine = live(e);
    return engine && engine->sequencer().isResyncArmed() ? 1 : 0;
}
void setTrackLimit(void* e, int32_t limit) {
    if (Engine* engine = live(e)) engine->sequencer().setTrackLimit(limit);
}
void setTrackMIDIOutOffsetsMs(void* e, const int32_t* values, int32_t count) {
    if (Engine* engine = live(e)) engine->sequencer().setTrackMIDIOutOffsetsMs(values, count);
}
void setSceneLaunchDocument(void* e, const uint8_t* bytes, int32_t length) {
    if (Engine* engine = live(e)) {
        // A negative length is clamped to 0 before it reaches the sequencer, so -5 arrives as 0.
        // The byte pointer is passed as given.
        allocating([&] { engine->sequencer().setSceneLaunchDocument(bytes, std::max<int32_t>(length, 0)); });
    }
}
int32_t popSceneLaunchNotice(void* e, double* beat) {
    Engine* engine = live(e);
    return engine ? engine->sequencer().popSceneLaunchNotice(beat) : -1;
}

// ---- Host edits and editor size -----------------------------------------------------------------

void sendParameterEdit(void* e, int32_t slot, int32_t kind, int32_t value) {
    if (Engine* engine = live(e)) engine->sendParameterEdit(slot, kind, value);
}
void sendSceneEdit(void* e, int32_t scene) {
    if (Engine* engine = live(e)) engine->sendSceneEdit(scene);
}
void sendParameterValues(void* e, const int32_t* values, int32_t count, int32_t scene) {
    if (Engine* engine = live(e)) engine->sendParameterValues(values, count, scene);
}
int32_t popSlotSettingChange(void* e, int32_t* setByHost) {
    Engine* engine = live(e);
    // The flag starts false, so with no engine the caller reads 0 in setByHost beside an entry of
    // -1. With an engine, the sampler sets the flag by reference.
    bool byHost = false;
    const int32_t entry = engine ? engine->sampler().popSlotSettingChange(byHost) : -1;
    if (setByHost != nullptr) *setByHost = byHost ? 1 : 0;
    return entry;
}
void sendParameterValueChanges(void* e, const int32_t* entries, int32_t count) {
    if (Engine* engine = live(e)) engine->sendParameterValueChanges(entries, count);
}
int32_t popSceneLaunchNoticeFrom(void* e, double* beat, int32_t* setByHost) {
    Engine* engine = live(e);
    bool byHost = false;
    // This uses the two-argument form of popSceneLaunchNotice, the one that also reports who
    // asked. The beat pointer goes through unchecked, exactly as in popSceneLaunchNotice above.
    const int32_t scene = engine ? engine->sequencer().popSceneLaunchNotice(beat, &byHost) : -1;
    if (setByHost != nullptr) *setByHost = byHost ? 1 : 0;
    return scene;
}
int32_t currentScene(void* e) {
    Engine* engine = live(e);
    const int32_t scene = engine ? engine->sequencer().currentScene() : -1;
    // Any scene outside 0 through kScenes - 1 is reported as -1, so a negative value or kScenes
    // itself both answer -1. The editor therefore only ever sees a valid scene index or -1.
    return scene >= 0 && scene < Sequencer::kScenes ? scene : -1;
}
void requestEditorResize(void* e, double width, double height) {
    if (Engine* engine = live(e)) engine->requestEditorResize(width, height);
}

} // namespace

KepVst3EngineHooks buildEngineHooks(Engine* engine) {
    KepVst3EngineHooks hooks;
    // The record is zeroed before it is filled, so a field the assignments below leave out stays
    // null. The header tells callers to skip null fields.
    std::memset(&hooks, 0, sizeof hooks);
    // The pointer is stored as given, without being checked against the registry. The check
    // happens inside each hook at call time.
    hooks.engine = engine;
    // Fields are assigned by name, so their order here need not follow the order of the struct in
    // the header.
    hooks.loadSlotSample = &loadSlotSample;
    hooks.applyConfig = &applyConfig;
    hooks.applyMidiMappings = &applyMidiMappings;
    hooks.slotPreviewNoteOn = &slotPreviewNoteOn;
    hooks.slotPreviewNoteOff = &slotPreviewNoteOff;
    hooks.auditionStart = &auditionStart;
    hooks.auditionStop = &auditionStop;
    hooks.setAuditionMonitorKnob = &setAuditionMonitorKnob;
    hooks.setBypassIndividualOutputs = &setBypassIndividualOutputs;
    hooks.resetPitchBend = &resetPitchBend;
    hooks.setInputCaptureConfig = &setInputCaptureConfig;
    hooks.captureStart = &captureStart;
    hooks.captureStop = &captureStop;
    hooks.setMidiInCaptureChannel = &setMidiInCaptureChannel;
    hooks.inputMeterDb = &inputMeterDb;
    hooks.slotActivityMask = &slotActivityMask;
    hooks.popMidiCCChangeEvent = &popMidiCCChangeEvent;
    hooks.popIncomingMIDIMessage = &popIncomingMIDIMessage;
    hooks.popIncomingMIDIMessageWithBeat = &popIncomingMIDIMessageWithBeat;
    hooks.lastCCSeen = &lastCCSeen;
    hooks.controlModulation = &controlModulation;
    hooks.dequeueFinishedCaptureSlotIndex = &dequeueFinishedCaptureSlotIndex;
    hooks.finishedCaptureFrameCount = &finishedCaptureFrameCount;
    hooks.copyFinishedCaptureFrames = &copyFinishedCaptureFrames;
    hooks.releaseFinishedCapture = &releaseFinishedCapture;
    hooks.captureMaxFrames = &captureMaxFrames;
    hooks.pushPresetBlob = &pushPresetBlob;
    hooks.presetBlobSize = &presetBlobSize;
    hooks.copyPresetBlob = &copyPresetBlob;
    hooks.restoredBlobGeneration = &restoredBlobGeneration;
    hooks.setBlobProvider = &setBlobProvider;
    hooks.pushConfigBuffer = &pushConfigBuffer;
    hooks.setEnabled = &setEnabled;
    hooks.forceAllNotesOff = &forceAllNotesOff;
    hooks.forceTrackNotesOff = &forceTrackNotesOff;
    hooks.sendImmediateMIDI = &sendImmediateMIDI;
    hooks.currentStepGlobal = &currentStepGlobal;
    hooks.currentActiveNotesLow = &currentActiveNotesLow;
    hooks.currentActiveNotesHigh = &currentActiveNotesHigh;
    hooks.isTransportMoving = &isTransportMoving;
    hooks.beatPosition = &beatPosition;
    hooks.gridAnchorBeat = &gridAnchorBeat;
    hooks.measureProgress = &measureProgress;
    hooks.measureLengthBeats = &measureLengthBeats;
    hooks.scheduleSceneLaunch = &scheduleSceneLaunch;
    hooks.schedulePatternLaunch = &schedulePatternLaunch;
    hooks.cancelPatternLaunch = &cancelPatternLaunch;
    hooks.setResyncArmed = &setResyncArmed;
    hooks.isResyncArmed = &isResyncArmed;
    hooks.setTrackLimit = &setTrackLimit;
    hooks.setTrackMIDIOutOffsetsMs = &setTrackMIDIOutOffsetsMs;
    hooks.setSceneLaunchDocument = &setSceneLaunchDocument;
    hooks.popSceneLaunchNotice = &popSceneLaunchNotice;
    hooks.sendParameterEdit = &sendParameterEdit;
    hooks.sendSceneEdit = &sendSceneEdit;
    hooks.requestEditorResize = &requestEditorResize;
    // The later hooks are assigned here out of header order; only the name matters.
    hooks.presetBlobRead = &presetBlobRead;
    hooks.keptStateNumber = &keptStateNumber;
    hooks.replaceKeptState = &replaceKeptState;
    hooks.sendParameterValues = &sendParameterValues;
    hooks.popSlotSettingChange = &popSlotSettingChange;
    hooks.sendParameterValueChanges = &sendParameterValueChanges;
    hooks.currentScene = &currentScene;
    hooks.popSceneLaunchNoticeFrom = &popSceneLaunchNoticeFrom;
    return hooks;
}

KepVst3EngineHooks buildRestoreHooks(Engine* engine) {
    // Every entry, including the engine pointer, comes from the ordinary record. Only applyConfig
    // is swapped, so the restore record's configuration calls pass true to the sampler.
    KepVst3EngineHooks hooks = buildEngineHooks(engine);
    hooks.applyConfig = &applyRestoredConfig;
    return hooks;
}

} // namespace kep::vst3
