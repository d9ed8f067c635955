/*
 * Builds the default document, tells whether a scene would play, and brings an adopted document
 * into range. A scene's slot i pairs with track i, and the slot's one-based number picks that
 * track's pattern.
 */
#include "Shared/Sequencer/Preset.h"

#include "Shared/Sequencer/Resolution.h"
#include "platform/Uuid.h"

#include <algorithm>
#include <set>

namespace kep {

Preset Preset::makeDefault()
{
    Preset preset;
    preset.chordPresets.assign(kSceneCount, ChordPreset{});
    preset.tracks.push_back(Track::makeDefault());
    return preset;
}

bool Preset::sceneHasActiveSteps(int64_t sceneIndex) const
{
    if (sceneIndex < 0 || static_cast<uint64_t>(sceneIndex) >= chordPresets.size())
        return false;
    const ChordPreset& scene = chordPresets[static_cast<size_t>(sceneIndex)];
    const size_t n = std::min(tracks.size(), scene.patterns.size());
    for (size_t column = 0; column < n; ++column) {
        const auto& slot = scene.patterns[column];
        // Only slots 1 to 8 select a pattern, so slot 3 reads patternAt(2); empty or out-of-range
        // slots are skipped.
        if (!slot || *slot < 1 || *slot > 8)
            continue;
        const Pattern* pattern = tracks[column].patternAt(*slot - 1);
        if (!pattern)
            continue;
        // A missing gate lane yields the default one, whose steps are all 0, so it counts as
        // silent.
        const Lane gate = pattern->lane(LaneKind::gate);
        const size_t played = gate.playedStepCount();
        for (size_t step = 0; step < played; ++step) {
            if (gate.steps[step] != 0)
                return true;
        }
    }
    return false;
}

void Preset::applyAdoptionRules()
{
    chordPresets.resize(kSceneCount);
    swingPercent = std::clamp(swingPercent, kMinSwing, kMaxSwing);
    sceneLaunchResolution = normalizedLaunchResolution(sceneLaunchResolution);
    patternLaunchResolution = normalizedLaunchResolution(patternLaunchResolution);
    padTrackPatterns();
    renewDuplicateTrackIds();
}

void Preset::padTrackPatterns()
{
    for (Track& track : tracks)
        track.padPatterns();
}

void Preset::renewDuplicateTrackIds()
{
    std::set<std::string> seen;
    for (Track& track : tracks) {
        // Earlier tracks keep their ids and later repeats are replaced, drawing again until the
        // new id is unused: ids A, A and empty become A and two fresh ones.
        while (track.id.empty() || !seen.insert(track.id).second)
            track.id = platform::newUuidString();
    }
}

} // namespace kep
