#pragma once
// One track's playing material with its column of scene pattern slots, as the slot clipboard carries
// it (the sampler's slot clipboard file holds it under "steps_track"). JSON members: "version",
// "track" (the document's track object) and "scene_patterns" (one pattern number or null per scene).

#include "Shared/Sequencer/ChordPreset.h"
#include "Shared/Sequencer/Track.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kep {

struct Preset;

struct TrackClipboardPayload {
    static constexpr int64_t kCurrentVersion = 1;

    int64_t version = kCurrentVersion;
    Track track;
    ScenePatternSlots scenePatterns;

    // Track n of the document with its slot in every scene (none where the scene's slot list is
    // shorter than the column); none for an index without a track.
    static std::optional<TrackClipboardPayload> fromDocument(const Preset& document, int64_t trackIndex);

    // Compact JSON, members in the order version, track, scene_patterns.
    std::string encode() const;
    // None when the bytes are not such an object: a member missing or of the wrong kind, or a track
    // the document's reader refuses.
    static std::optional<TrackClipboardPayload> decode(std::span<const uint8_t> bytes);
};

} // namespace kep
