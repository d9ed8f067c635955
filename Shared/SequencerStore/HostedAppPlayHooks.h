#pragma once
// The engine functions behind the sequencer store's hosted closures, with the C signatures of the
// engine hook table. The editor bridge copies them from its hook table; installing them gives the
// store one closure per function (a null function makes its closure do nothing or answer the
// neutral value), each packing payloads into the engine's 11112-word configuration buffer.

#include <cstdint>

namespace kep {

class SequencerStore;

struct HostedAppPlayHooks {
    void* engine = nullptr;
    void (*pushConfigBuffer)(void* engine, const int32_t* values, int32_t count) = nullptr;
    void (*setEnabled)(void* engine, int32_t flag) = nullptr;
    void (*forceAllNotesOff)(void* engine) = nullptr;
    void (*forceTrackNotesOff)(void* engine, uint32_t trackMask) = nullptr;
    void (*sendImmediateMIDI)(void* engine, uint8_t status, uint8_t data1, uint8_t data2) = nullptr;
    int64_t (*currentStepGlobal)(void* engine, int32_t track) = nullptr;
    uint64_t (*currentActiveNotesLow)(void* engine, int32_t track) = nullptr;
    uint64_t (*currentActiveNotesHigh)(void* engine, int32_t track) = nullptr;
    int32_t (*isTransportMoving)(void* engine) = nullptr;
    double (*beatPosition)(void* engine) = nullptr;
    double (*gridAnchorBeat)(void* engine) = nullptr;
    double (*measureProgress)(void* engine) = nullptr;
    double (*measureLengthBeats)(void* engine) = nullptr;
    void (*scheduleSceneLaunch)(void* engine, const int32_t* values, int32_t count, double launchBeat) = nullptr;
    // The launch beat comes before the track.
    void (*schedulePatternLaunch)(void* engine, const int32_t* values, int32_t count, double launchBeat,
                                  int32_t track) = nullptr;
    void (*cancelPatternLaunch)(void* engine) = nullptr;
    void (*setResyncArmed)(void* engine, int32_t flag) = nullptr;
    int32_t (*isResyncArmed)(void* engine) = nullptr;
    void (*setTrackLimit)(void* engine, int32_t limit) = nullptr;
    void (*setTrackMIDIOutOffsetsMs)(void* engine, const int32_t* values, int32_t count) = nullptr;
};

// Installs the store's hosted closures over a copy of the hooks, the track state closure last
// (which starts the playhead timer in hosted mode).
void installHostedAppPlayHooks(SequencerStore& store, const HostedAppPlayHooks& hooks);
// Clears every closure installHostedAppPlayHooks installed (which stops the playhead timer).
void clearHostedAppPlayHooks(SequencerStore& store);

} // namespace kep
