#pragma once
// The engine's own reader of the sequencer document (JSON), so that scenes can be built and
// launched without the editor, and the builder of playback configurations from it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/SequencerConfig.h"

namespace kep {

enum SequencerLaneKind : int32_t {
    kLaneGate,
    kLaneTie,
    kLaneNotes,
    kLaneFix,
    kLaneOctave,
    kLaneVelocity,
    kLaneLength,
    kLaneProbability,
    kLaneCcA,
    kLaneCcB,
    kSequencerLaneKinds
};

struct SequencerLane {
    int32_t lastStep = 16;
    std::vector<int32_t> steps;
    bool holdsChords = false;
    std::vector<std::vector<int32_t>> stepNotes;
};

struct SequencerPattern {
    std::array<SequencerLane, kSequencerLaneKinds> lanes;
    int32_t direction = 0;
    int32_t resolution = 16;
};

struct SequencerTrack {
    std::string id;
    std::string name;
    bool mute = false;
    bool solo = false;
    int32_t accentColor = 0x5394A7;
    int32_t liveCCA = 0;
    int32_t liveCCB = 0;
    bool chromatic = false;
    int32_t octave = 0;
    int32_t transpose = 0;
    std::vector<int32_t> outputChord;
    bool poly = false;
    int32_t midiOutputChannel = 1;
    int32_t midiOutOffsetMs = 0;
    int32_t ccA = 1;
    int32_t ccB = 2;
    int32_t controlTargetA = 0;
    int32_t controlTargetB = 0;
    int32_t portamentoCC = 0;
    int32_t portamentoOnValue = 127;
    int32_t portamentoOffValue = 0;
    int32_t fillMode = 2;
    std::vector<SequencerPattern> patterns;
};

struct SequencerChordPreset {
    std::string name;
    std::vector<int32_t> chord;
    std::array<int32_t, kSequencerTracks> patternSlots{}; // pattern number 1..8
    std::array<bool, kSequencerTracks> slotSet{};
};

struct SequencerDocument {
    std::string version = "v14";
    int32_t notesPoolInput = 0; // 0 internal_chord, 1 midi_in
    std::vector<int32_t> notesPool;
    int32_t swingPercent = 50;
    int32_t currentSceneIndex = 0;
    bool hasCurrentSceneIndex = false;
    bool hasCurrentTrackPatternIndices = false;
    std::vector<int32_t> currentTrackPatternIndices;
    int32_t sceneLaunchResolution = 16;
    int32_t patternLaunchResolution = 16;
    bool resyncOnNewScene = false;
    std::vector<SequencerChordPreset> chordPresets;
    std::vector<SequencerTrack> tracks;
};

struct SequencerConfigOptions {
    std::array<int32_t, kSequencerTracks> patternIndices{}; // 0-based
    int32_t sceneIndex = 0;
    bool useScene = false;
    bool unsetSlotsPlayPattern0 = false;
};

// What a scene-launch document yields: one buffer per scene (empty for a missing scene).
struct SceneLaunchSet {
    std::array<SequencerConfigBuffer, 8> buffers;
    int32_t sceneLaunchResolution = 16;
    int32_t currentScene = 0;
};

inline constexpr int32_t kDocumentRead = 0;
inline constexpr int32_t kDocumentUnsupportedVersion = 1;
inline constexpr int32_t kDocumentInvalid = 2;

// Reads a document: 0 read, 1 unsupported version (its lowercased text in unsupportedVersion),
// 2 not a valid document. On anything but 0 the given document is left as it was.
// Never throws.
int32_t readSequencerDocument(const uint8_t* bytes, size_t length, SequencerDocument& document,
                              std::string* unsupportedVersion = nullptr);
// The same from a JSON value already parsed (a document's member, for one).
int32_t readSequencerDocument(const nlohmann::json& root, SequencerDocument& document,
                              std::string* unsupportedVersion = nullptr);

SequencerConfig buildSequencerConfig(const SequencerDocument& document, const SequencerConfigOptions& options,
                                     int32_t requestedTrackCount);

// A step's notes: the chord list of a chord lane, else the step value alone; empty past the end.
std::vector<int32_t> collectStepNotes(const SequencerLane& lane, int32_t step);

// A new random identifier "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX" (upper-case hex).
std::string makeUuidV4();

// The default lane of a kind, as documents without that lane get it.
SequencerLane defaultSequencerLane(int32_t kind);

// Reads a scene-launch document and builds its scenes; false when it cannot be read.
bool parseSceneLaunchDocument(const uint8_t* bytes, size_t length, SceneLaunchSet& set);
bool parseSceneLaunchDocument(const nlohmann::json& root, SceneLaunchSet& set);
SceneLaunchSet buildSceneLaunchSet(const SequencerDocument& document);

} // namespace kep
