#pragma once
// The drawn editor's writer of the sequencer document JSON (the engine's reader reads it back),
// its default document, and the reading of one track as the slot clipboard carries it.

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "engine/SequencerDocument.h"

namespace kep::vst3::winui {

nlohmann::json writeSequencerDocumentJson(const SequencerDocument& document);
nlohmann::json writeChordPresetJson(const SequencerChordPreset& preset);
nlohmann::json writeTrackJson(const SequencerTrack& track);
nlohmann::json writePatternJson(const SequencerPattern& pattern);
nlohmann::json writeLaneJson(const SequencerLane& lane);

// A lane equal to the default of its kind (last step 16, 64 steps at the kind's value, at most one
// note per chord step); such lanes are left out of a written pattern, except "fix".
bool isDefaultLane(const SequencerLane& lane, int32_t kind);
// The default value of a lane kind's steps: 1 fix, 0 octave, 100 velocity, 75 length, else 0.
int32_t laneDefaultValue(int32_t kind);

// The editor's new document: version "v14", swing 50, scene 0 set, launch resolutions 1, eight
// empty scenes and trackCount (clamped to 1..6) tracks "Track 1".. with their palette colours,
// channels 1.., controllers 1 and 2 and eight default patterns each.
SequencerDocument makeDefaultSequencerDocument(int trackCount = 6);

// Reads a track object of the sequencer document format; lanes the JSON leaves out get the
// default lane of their kind. False when the object is not a readable track (track unchanged).
bool parseTrackWithLaneDefaults(const nlohmann::json& value, SequencerTrack& track);

} // namespace kep::vst3::winui
