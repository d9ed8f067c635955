// The editing selection as the commands share it: the effective active track, each track's selected
// pattern, whether a pattern can sound, and queued note releases.

#include "Shared/SequencerStore/SequencerStore.h"

#include <algorithm>

namespace kep {

namespace {

// Whether any of the lane's first min(lastStep, steps) steps is not 0.
bool anyStepSet(const Lane& lane)
{
    const size_t played = lane.playedStepCount();
    return std::any_of(lane.steps.begin(), lane.steps.begin() + static_cast<ptrdiff_t>(played),
                       [](int64_t v) { return v != 0; });
}

} // namespace

int64_t SequencerStore::effectiveActiveTrackIndex() const
{
    const int64_t count = effectiveTrackCount();
    // With no tracks, the result is 0. Otherwise the stored index is clamped, so 9 with four
    // tracks gives 3.
    if (count == 0)
        return 0;
    return std::clamp<int64_t>(activeTrackIndex(), 0, count - 1);
}

const Track* SequencerStore::trackForID(const TrackID& trackID, int64_t* indexOut) const
{
    const auto& tracks = preset().tracks;
    // This is a linear search: the first track with the id wins, and indexOut is written only on a
    // match.
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].id == trackID) {
            if (indexOut)
                *indexOut = static_cast<int64_t>(i);
            return &tracks[i];
        }
    }
    return nullptr;
}

std::optional<int64_t> SequencerStore::trackIndexForID(const TrackID& trackID) const
{
    int64_t index = 0;
    if (!trackForID(trackID, &index))
        return std::nullopt;
    return index;
}

int64_t SequencerStore::selectedPatternIndexOfTrack(const TrackID& trackID) const
{
    const auto& current = selections();
    const auto it = current.find(trackID);
    // A track with no selection entry reports pattern index 0.
    return it == current.end() ? 0 : it->second.pattern;
}

void SequencerStore::writeSelectionPattern(const TrackID& trackID, int64_t patternIndex)
{
    // The whole map is copied, edited and set back.
    auto next = selections();
    next[trackID].pattern = patternIndex; // a new entry starts on page 0
    selections.set(std::move(next));
}

int64_t SequencerStore::selectedPatternIndex() const
{
    const auto& tracks = preset().tracks;
    const int64_t active = effectiveActiveTrackIndex();
    // An active index beyond the preset's tracks reports pattern 0.
    if (active >= static_cast<int64_t>(tracks.size()))
        return 0;
    return selectedPatternIndexOfTrack(tracks[static_cast<size_t>(active)].id);
}

int64_t SequencerStore::selectedPageIndex() const
{
    const auto& tracks = preset().tracks;
    const int64_t active = effectiveActiveTrackIndex();
    // An active index beyond the preset's tracks, or a track with no entry, reports page 0.
    if (active >= static_cast<int64_t>(tracks.size()))
        return 0;
    const auto& current = selections();
    const auto it = current.find(tracks[static_cast<size_t>(active)].id);
    return it == current.end() ? 0 : it->second.page;
}

PatternDirection SequencerStore::selectedPatternDirection() const
{
    const auto& tracks = preset().tracks;
    const int64_t active = effectiveActiveTrackIndex();
    // Without a track or a pattern, the direction falls back to forward.
    if (active >= static_cast<int64_t>(tracks.size()))
        return PatternDirection::forward;
    const Pattern* pattern = tracks[static_cast<size_t>(active)].patternAt(selectedPatternIndex());
    return pattern ? pattern->direction : PatternDirection::forward;
}

int64_t SequencerStore::selectedPatternResolution() const
{
    const auto& tracks = preset().tracks;
    const int64_t active = effectiveActiveTrackIndex();
    // Without a track or a pattern, the resolution falls back to 16.
    if (active >= static_cast<int64_t>(tracks.size()))
        return 16;
    const Pattern* pattern = tracks[static_cast<size_t>(active)].patternAt(selectedPatternIndex());
    return pattern ? pattern->resolution : 16;
}

bool SequencerStore::patternProducesNotes(int64_t trackIndex, int64_t patternIndex) const
{
    const Preset& document = preset();
    // An invalid track index cannot sound.
    if (trackIndex < 0 || trackIndex >= static_cast<int64_t>(document.tracks.size()))
        return false;
    const Pattern* pattern = document.tracks[static_cast<size_t>(trackIndex)].patternAt(patternIndex);
    // A pattern first needs a gate step set within its played steps. It then sounds if the pool
    // has notes or a fix step is set.
    if (!pattern || !anyStepSet(pattern->lane(LaneKind::gate)))
        return false;
    return !document.notesPool.empty() || anyStepSet(pattern->lane(LaneKind::fix));
}

bool SequencerStore::selectTrackPattern(int64_t patternNumber, int64_t trackIndex)
{
    const auto& tracks = preset().tracks;
    // Pattern numbers are 1-based: 1 to 8 map to indices 0 to 7, so 3 selects index 2.
    const int64_t pattern = patternNumber - 1;
    if (pattern < 0 || pattern > 7 || trackIndex < 0 || trackIndex >= static_cast<int64_t>(tracks.size()))
        return false;
    const TrackID id = tracks[static_cast<size_t>(trackIndex)].id;
    // Returns true only when the selection actually changes; callers use this to decide whether to
    // refresh.
    if (selectedPatternIndexOfTrack(id) == pattern)
        return false;
    writeSelectionPattern(id, pattern);
    return true;
}

void SequencerStore::requestNoteRelease(int64_t trackIndex, bool allTracks)
{
    // An out-of-range track index falls back to releasing every track.
    if (!allTracks && trackIndex >= 0 && trackIndex < static_cast<int64_t>(preset().tracks.size()))
        pendingAppPlayTrackNoteReleaseIndices.insert(trackIndex);
    else
        pendingAppPlayGlobalNoteRelease = true;
}

} // namespace kep
