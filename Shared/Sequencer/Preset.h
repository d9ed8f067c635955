#pragma once

#include "Shared/Sequencer/ChordPreset.h"
#include "Shared/Sequencer/NotesPoolInput.h"
#include "Shared/Sequencer/Track.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kep {

// The whole sequencer document: note pool, swing, the eight scenes and up to six tracks.
struct Preset {
    static constexpr size_t kMaxTracks = 6;
    static constexpr size_t kSceneCount = 8;
    static constexpr int64_t kMinSwing = 50;
    static constexpr int64_t kMaxSwing = 75;

    std::string version = "v14";
    NotesPoolInput notesPoolInput = NotesPoolInput::internalChord;
    std::vector<int64_t> notesPool;
    int64_t swingPercent = 50;
    std::optional<int64_t> currentSceneIndex = 0;
    std::optional<std::vector<int64_t>> currentTrackPatternIndices;
    int64_t sceneLaunchResolution = 1;
    int64_t patternLaunchResolution = 1;
    bool resyncOnNewScene = false;
    std::vector<ChordPreset> chordPresets;
    std::vector<Track> tracks;

    // Eight empty scenes and one default track.
    static Preset makeDefault();

    // Whether the scene would play anything: a gate step that is on below the gate lane's last step
    // of a pattern that the scene selects.
    bool sceneHasActiveSteps(int64_t sceneIndex) const;

    // What adopting a document into the store makes of it, apart from the scene index and note pool
    // (which follow the store's state): exactly 8 scenes (blank ones added, extra ones dropped), swing
    // and launch resolutions brought into range, every track padded to 8 patterns and repeated track
    // ids renewed.
    void applyAdoptionRules();
    // Adds default patterns until every track holds 8; patterns beyond the eighth are kept.
    void padTrackPatterns();
    // A track whose id is empty or repeats an earlier track's id gets a new one, since the editor
    // keys per-track state by id.
    void renewDuplicateTrackIds();

    bool operator==(const Preset&) const = default;
};

} // namespace kep
