/*
 * Declares, with C linkage, the record of function pointers through which the document code calls
 * into the engine. When the shell's header can be included, __has_include picks it and the
 * declarations below are not compiled. Every function takes an opaque engine pointer as its first
 * argument. Arrays cross as a pointer plus an int32_t count, and results come back as return
 * values or through out-parameters.
 */
#pragma once
// The engine hook table as the drawn editor's document code sees it. The shell's header declares
// the table; until it is part of the tree this fallback declares the same record, field for field.

#if __has_include("vst3/KepVst3EngineHooks.h")
#include "vst3/KepVst3EngineHooks.h"
#else
#include <stdint.h>

extern "C" {

// The two callback types setBlobProvider accepts; userData is their only context, and copy gets a
// destination with its capacity.
typedef int32_t (*KepVst3BlobSizeFunction)(void* userData);
typedef int32_t (*KepVst3BlobCopyFunction)(void* userData, uint8_t* destination, int32_t capacity);

typedef struct KepVst3EngineHooks {
    // Opaque handle; it has the type of the first parameter of every function pointer below.
    void* engine;
    void (*loadSlotSample)(void* engine, int32_t slot, const int32_t* samples, int32_t count, double sampleRate);
    // Records cross as int32_t arrays with an explicit count; the 27-word MidiMappings array has
    // this shape.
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
    // The three MIDI bytes come back through out-parameters; the WithBeat variant adds the beat as
    // a fourth.
    int32_t (*popIncomingMIDIMessage)(void* engine, uint8_t* status, uint8_t* data1, uint8_t* data2);
    int32_t (*popIncomingMIDIMessageWithBeat)(void* engine, uint8_t* status, uint8_t* data1, uint8_t* data2,
                                              double* beat);
    int32_t (*lastCCSeen)(void* engine);
    int32_t (*controlModulation)(void* engine, int32_t slot, int32_t index);
    // No capture handle is passed: the frame count, copy and release calls take only the engine
    // besides their buffers.
    int32_t (*dequeueFinishedCaptureSlotIndex)(void* engine);
    int32_t (*finishedCaptureFrameCount)(void* engine);
    // destination must hold maxFrames int16_t frames.
    int32_t (*copyFinishedCaptureFrames)(void* engine, int16_t* destination, int32_t maxFrames);
    void (*releaseFinishedCapture)(void* engine);
    int32_t (*captureMaxFrames)(void* engine);
    void (*pushPresetBlob)(void* engine, const uint8_t* bytes, int32_t length);
    // Size and copy are separate calls, so a caller can size its buffer before copying; copy takes
    // that buffer's capacity.
    int32_t (*presetBlobSize)(void* engine);
    int32_t (*copyPresetBlob)(void* engine, uint8_t* destination, int32_t capacity);
    uint64_t (*restoredBlobGeneration)(void* engine);
    void (*setBlobProvider)(void* engine, void* userData, KepVst3BlobSizeFunction size, KepVst3BlobCopyFunction copy);
    void (*pushConfigBuffer)(void* engine, const int32_t* values, int32_t count);
    void (*setEnabled)(void* engine, int32_t flag);
    void (*forceAllNotesOff)(void* engine);
    void (*forceTrackNotesOff)(void* engine, uint32_t trackMask);
    void (*sendImmediateMIDI)(void* engine, uint8_t status, uint8_t data1, uint8_t data2);
    int64_t (*currentStepGlobal)(void* engine, int32_t track);
    // Low and High give two 64-bit words for each track.
    uint64_t (*currentActiveNotesLow)(void* engine, int32_t track);
    uint64_t (*currentActiveNotesHigh)(void* engine, int32_t track);
    int32_t (*isTransportMoving)(void* engine);
    double (*beatPosition)(void* engine);
    double (*gridAnchorBeat)(void* engine);
    double (*measureProgress)(void* engine);
    double (*measureLengthBeats)(void* engine);
    // Launch data is an int32_t array with a count plus the beat to launch at; the pattern variant
    // also takes a track.
    void (*scheduleSceneLaunch)(void* engine, const int32_t* values, int32_t count, double launchBeat);
    void (*schedulePatternLaunch)(void* engine, const int32_t* values, int32_t count, double launchBeat, int32_t track);
    void (*cancelPatternLaunch)(void* engine);
    void (*setResyncArmed)(void* engine, int32_t flag);
    int32_t (*isResyncArmed)(void* engine);
    void (*setTrackLimit)(void* engine, int32_t limit);
    void (*setTrackMIDIOutOffsetsMs)(void* engine, const int32_t* values, int32_t count);
    void (*setSceneLaunchDocument)(void* engine, const uint8_t* bytes, int32_t length);
    int32_t (*popSceneLaunchNotice)(void* engine, double* beat);
    void (*sendParameterEdit)(void* engine, int32_t slot, int32_t kind, int32_t value);
    void (*sendSceneEdit)(void* engine, int32_t scene);
    void (*requestEditorResize)(void* engine, double width, double height);
} KepVst3EngineHooks;

} // extern "C"
#endif
