#ifndef KEP_VST3_ENGINE_HOOKS_H
#define KEP_VST3_ENGINE_HOOKS_H
/*
 * The one record through which the editor drives the engine: an opaque engine pointer followed by
 * 64 functions, each taking that pointer first. Plain C so that every side (the plug-in shell that
 * fills it, the editor bridge that calls it) shares one layout. The shell always sets every field;
 * a caller still skips a field that is null.
 *
 * Every function runs on the editor's main thread. Calls that do not fit (a slot outside 0..5, a
 * buffer of the wrong length, a null pointer, an engine that no longer exists) are ignored, and
 * functions with a result then return their neutral value (0, -1 or an empty readout).
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The editor's preset-blob provider, asked at save time with the engine's blob mutex held. */
typedef int32_t (*KepVst3BlobSizeFunction)(void* userData);
typedef int32_t (*KepVst3BlobCopyFunction)(void* userData, uint8_t* destination, int32_t capacity);

typedef struct KepVst3EngineHooks {
    void* engine;

    /* Samples: each int32 element carries the bit pattern of a 32-bit float sample. */
    void (*loadSlotSample)(void* engine, int32_t slot, const int32_t* samples, int32_t count, double sampleRate);
    void (*applyConfig)(void* engine, const int32_t* values, int32_t count);
    void (*applyMidiMappings)(void* engine, const int32_t* values, int32_t count);
    void (*slotPreviewNoteOn)(void* engine, int32_t slot, int32_t note);
    void (*slotPreviewNoteOff)(void* engine, int32_t slot, int32_t note);
    void (*auditionStart)(void* engine, int32_t slot, int32_t firstFrame, int32_t endFrame, int32_t gainDb);
    void (*auditionStop)(void* engine);
    void (*setAuditionMonitorKnob)(void* engine, int32_t value);
    void (*setBypassIndividualOutputs)(void* engine, int32_t flag);
    void (*resetPitchBend)(void* engine);
    void (*setInputCaptureConfig)(void* engine, int32_t mode, int32_t level, int32_t monitor);
    void (*captureStart)(void* engine, int32_t slot);
    void (*captureStop)(void* engine, int32_t slot);
    void (*setMidiInCaptureChannel)(void* engine, int32_t channel);
    float (*inputMeterDb)(void* engine);
    int32_t (*slotActivityMask)(void* engine);
    int32_t (*popMidiCCChangeEvent)(void* engine);
    int32_t (*popIncomingMIDIMessage)(void* engine, uint8_t* status, uint8_t* data1, uint8_t* data2);
    int32_t (*popIncomingMIDIMessageWithBeat)(void* engine, uint8_t* status, uint8_t* data1, uint8_t* data2,
                                              double* beat);
    int32_t (*lastCCSeen)(void* engine);
    int32_t (*controlModulation)(void* engine, int32_t slot, int32_t index);
    int32_t (*dequeueFinishedCaptureSlotIndex)(void* engine);
    int32_t (*finishedCaptureFrameCount)(void* engine);
    int32_t (*copyFinishedCaptureFrames)(void* engine, int16_t* destination, int32_t maxFrames);
    void (*releaseFinishedCapture)(void* engine);
    int32_t (*captureMaxFrames)(void* engine);

    /* The preset blob saved with the host's state; these take the engine's blob mutex. */
    void (*pushPresetBlob)(void* engine, const uint8_t* bytes, int32_t length);
    int32_t (*presetBlobSize)(void* engine);
    int32_t (*copyPresetBlob)(void* engine, uint8_t* destination, int32_t capacity);
    uint64_t (*restoredBlobGeneration)(void* engine);
    void (*setBlobProvider)(void* engine, void* userData, KepVst3BlobSizeFunction size, KepVst3BlobCopyFunction copy);

    /* Sequencer. */
    void (*pushConfigBuffer)(void* engine, const int32_t* values, int32_t count);
    void (*setEnabled)(void* engine, int32_t flag);
    void (*forceAllNotesOff)(void* engine);
    void (*forceTrackNotesOff)(void* engine, uint32_t trackMask);
    void (*sendImmediateMIDI)(void* engine, uint8_t status, uint8_t data1, uint8_t data2);
    int64_t (*currentStepGlobal)(void* engine, int32_t track);
    uint64_t (*currentActiveNotesLow)(void* engine, int32_t track);
    uint64_t (*currentActiveNotesHigh)(void* engine, int32_t track);
    int32_t (*isTransportMoving)(void* engine);
    double (*beatPosition)(void* engine);
    double (*gridAnchorBeat)(void* engine);
    double (*measureProgress)(void* engine);
    double (*measureLengthBeats)(void* engine);
    void (*scheduleSceneLaunch)(void* engine, const int32_t* values, int32_t count, double launchBeat);
    void (*schedulePatternLaunch)(void* engine, const int32_t* values, int32_t count, double launchBeat, int32_t track);
    void (*cancelPatternLaunch)(void* engine);
    void (*setResyncArmed)(void* engine, int32_t flag);
    int32_t (*isResyncArmed)(void* engine);
    void (*setTrackLimit)(void* engine, int32_t limit);
    void (*setTrackMIDIOutOffsetsMs)(void* engine, const int32_t* values, int32_t count);
    void (*setSceneLaunchDocument)(void* engine, const uint8_t* bytes, int32_t length);
    int32_t (*popSceneLaunchNotice)(void* engine, double* beat);

    /* Edits reported to the host, and the editor asking the host for another size. */
    void (*sendParameterEdit)(void* engine, int32_t slot, int32_t kind, int32_t value);
    void (*sendSceneEdit)(void* engine, int32_t scene);
    void (*requestEditorResize)(void* engine, double width, double height);

    /* What a save holds while the user has not chosen between the project and the editor's
     * document. An editor tells the engine that it read the preset blob of restore `generation`
     * (restoredBlobGeneration, read before the blob) and could load it (1) or not (0): until an
     * editor has read the latest restore's blob, saves return the restored blob and pushes are
     * ignored; one it could not load keeps the restored state whole, byte for byte, as a state the
     * processor refused is kept. Only the first report on the latest restore counts.
     * keptStateNumber is 0 while nothing is kept, else a number new for each state kept, and sets
     * *refused (when not null) to 1 when the processor itself could not read it. replaceKeptState
     * is the user's "Replace" of the state kept as `number`: saves take the editor's document again. */
    void (*presetBlobRead)(void* engine, uint64_t generation, int32_t loaded);
    uint64_t (*keptStateNumber)(void* engine, int32_t* refused);
    void (*replaceKeptState)(void* engine, uint64_t number);

    /* Settings handed to the engine that are no one edit of the user's (a preset loaded, an undo
     * over many settings, a document handed over), as the 248-word engine configuration: the host's
     * slot parameters take them as their values without edits, and the host is told once. A scene
     * of 0..7 becomes the host's scene with them; -1 leaves it. */
    void (*sendParameterValues)(void* engine, const int32_t* values, int32_t count, int32_t scene);

    /* The next entry of the controller-change ring, as popMidiCCChangeEvent answers it (-1 when
     * empty), with *setByHost (when not null) 1 when the host set the value itself (its parameter
     * change, or its recent word written again over a configuration) and 0 when a learned MIDI
     * controller did. Changes an editor's configuration has overruled since are skipped. */
    int32_t (*popSlotSettingChange)(void* engine, int32_t* setByHost);
    /* Slot settings a learned MIDI controller changed, as controller-change entries: the host's slot
     * parameters take them as their values without edits, and the host is told once. */
    void (*sendParameterValueChanges)(void* engine, const int32_t* entries, int32_t count);
    /* The scene the engine plays (0..7), -1 while it has none. */
    int32_t (*currentScene)(void* engine);
    /* The next scene-launch notice, as popSceneLaunchNotice answers it, with *setByHost (when not
     * null) 1 when the host's own "Scene" parameter asked for the launch: the host has that scene. */
    int32_t (*popSceneLaunchNoticeFrom)(void* engine, double* beat, int32_t* setByHost);
} KepVst3EngineHooks;

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* KEP_VST3_ENGINE_HOOKS_H */
