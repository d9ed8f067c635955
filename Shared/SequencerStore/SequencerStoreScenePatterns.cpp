// Applying a scene's pattern slots to the tracks.

#include "Shared/SequencerStore/SequencerStore.h"

namespace kep {

void SequencerStore::applyScenePatternSlots(const ScenePatternSlots& slots, bool releaseSilentTracks, bool refresh)
{
    const auto trackCount = static_cast<int64_t>(preset().tracks.size());
    bool changed = false;
    // Only tracks that have a matching slot are walked, so extra slots or extra tracks are
    // skipped.
    for (int64_t t = 0; t < trackCount && t < static_cast<int64_t>(slots.size()); ++t) {
        const auto& slot = slots[static_cast<size_t>(t)];
        // The call comes before the OR so every track is still selected after changed becomes
        // true. Slot values are 1-based: a slot holding 3 selects index 2.
        changed = selectTrackPattern(slot.value_or(1), t) || changed; // an empty slot stands for pattern 1
    }
    bool released = false;
    if (releaseSilentTracks) {
        // Every track is checked, including any beyond the slots. A track whose selected pattern
        // cannot sound is queued for note release.
        for (int64_t t = 0; t < trackCount; ++t) {
            const TrackID& id = preset().tracks[static_cast<size_t>(t)].id;
            if (!patternProducesNotes(t, selectedPatternIndexOfTrack(id))) {
                pendingAppPlayTrackNoteReleaseIndices.insert(t);
                released = true;
            }
        }
    }
    // The play configuration is refreshed only when requested and only if something actually
    // changed.
    if (refresh && (changed || released))
        refreshAppPlayConfiguration(false, {});
}

void SequencerStore::fillActiveSceneEmptySlots()
{
    const int64_t scene = activeSceneIndex();
    const Preset& document = preset();
    // Without a valid active scene, nothing is filled.
    if (scene < 0 || scene >= static_cast<int64_t>(document.chordPresets.size()))
        return;
    Preset next = document;
    ScenePatternSlots& slots = next.chordPresets[static_cast<size_t>(scene)].patterns;
    bool changed = false;
    // Only slots that have a track are filled, each empty one with pattern 1. The preset is
    // replaced only if some slot was empty.
    for (size_t t = 0; t < slots.size() && t < next.tracks.size(); ++t) {
        if (!slots[t]) {
            slots[t] = 1;
            changed = true;
        }
    }
    if (changed)
        preset.set(std::move(next));
}

} // namespace kep
