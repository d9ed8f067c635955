// Scene and pattern launches on the sixteenth grid: taps while playing wait for their launch point,
// the engine gets the configuration to switch to, and the playhead poll commits them when due.

#include "Shared/SequencerStore/SequencerStore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kep {

namespace {

// Positions are compared in sixteenths with this tolerance, so rounding noise does not count as a
// jump backwards.
constexpr double kPositionEpsilon = 1e-9;

// Positions are in sixteenths, and a missing position is never due. For example, after a loop from
// previous 63.9 back to position 0.5, a target of 64 is due (the engine passed it at the loop
// end), while a target of 32 waits to be met again.
bool isLaunchDue(int64_t target, bool heldByEngine, bool hosted, std::optional<double> position,
                 std::optional<double> previous)
{
    const auto t = static_cast<double>(target);
    if (heldByEngine && position && previous && hosted && *previous > *position + kPositionEpsilon) {
        // The position went backwards (a loop or a relocation): the engine has either passed the
        // target before the jump or will meet it again ahead.
        return t <= *position || t > *previous + kPositionEpsilon;
    }
    const double current = position ? *position : -std::numeric_limits<double>::infinity();
    return current >= t;
}

} // namespace

// ---------------------------------------------------------------------------------------------------- grid

std::optional<int64_t> SequencerStore::currentSixteenthStep() const
{
    const auto beat = usableHostedBeatPosition();
    if (!beat)
        return std::nullopt;
    // Beat 2.6 gives sixteenth 10, and beat -0.1 gives -1, because floor rounds down.
    return static_cast<int64_t>(std::floor(*beat * 4.0));
}

int64_t SequencerStore::sceneLaunchIntervalSixteenths() const
{
    const int64_t r = preset().sceneLaunchResolution;
    // Resolution 1 gives an interval of 16 sixteenths, 4 gives 4, 8 gives 2 and 16 gives 1. Any
    // other value falls back to 1.
    if (r == 1 || r == 4 || r == 8 || r == 16)
        return 16 / r;
    return 1;
}

// Rounds up to the next multiple of the interval that lies strictly after sixteenth. With interval
// 4: 7 gives 8, 8 gives 12, and -3 gives 0.
int64_t SequencerStore::nextSceneLaunchSixteenth(int64_t sixteenth) const
{
    const int64_t interval = sceneLaunchIntervalSixteenths();
    int64_t t = sixteenth + 1;
    int64_t r = t % interval;
    // % keeps the sign of a negative t, so the remainder is shifted into 0..interval-1.
    if (r < 0)
        r += interval;
    if (r != 0)
        t += interval - r;
    return t;
}

bool SequencerStore::isCoarseSceneLaunchResolution() const
{
    const int64_t r = preset().sceneLaunchResolution;
    return r == 1 || r == 4;
}

// ---------------------------------------------------------------------------------------------------- scenes

void SequencerStore::selectSceneOrScheduleLaunch(int64_t n)
{
    const auto scenes = static_cast<int64_t>(preset().chordPresets.size());
    if (n < 0 || n >= scenes || n == activeSceneIndex())
        return;
    const int64_t previous = activeSceneIndex();
    const bool playing = isHostedUI() ? hostedTransportIsMoving() : appPlayRunning();
    if (playing) {
        activeSceneIndex.set(n);
        if (!schedulePendingSceneLaunch(n)) {
            dropPendingSceneSelection();
            selectSceneNow(n, true, true);
        }
        if (preset().resyncOnNewScene && previous != n)
            armResync();
        return;
    }
    dropPendingSceneSelection();
    selectSceneNow(n, true, true);
}

// Returns false when there is no beat position. Otherwise it records the target on the scene grid
// and whether the engine itself holds the launch.
bool SequencerStore::schedulePendingSceneLaunch(int64_t n)
{
    const auto k = currentSixteenthStep();
    if (!k)
        return false;
    const auto beat = usableHostedBeatPosition();
    const double x = beat ? *beat * 4.0 : static_cast<double>(*k);
    const int64_t target = nextSceneLaunchSixteenth(*k);
    pendingSceneSelectionIndex = n;
    pendingSceneSelectionTargetSixteenthStep = target;
    pendingSceneSelectionScheduledInHostedEngine = hostedScheduleSceneLaunch(n, target);
    updatePendingSceneProgress(x);
    return true;
}

// Hands the engine a configuration built for scene n, with the target converted to beats:
// sixteenth 12 becomes beat 3.0. Outside the hosted UI, or without the callback, it returns false
// and the poll commits the launch instead.
bool SequencerStore::hostedScheduleSceneLaunch(int64_t n, int64_t targetSixteenth)
{
    const auto scenes = static_cast<int64_t>(preset().chordPresets.size());
    if (!isHostedUI() || n < 0 || n >= scenes || !hostedAppPlayScheduleSceneLaunch)
        return false;
    const AppPlayBuild build = buildAppPlayTrackConfigs(n, {});
    hostedAppPlayScheduleSceneLaunch(makeHostedAppPlayPayload(build.configs, build.notePool, build.swingPercent),
                                     static_cast<double>(targetSixteenth) * 0.25);
    return true;
}

void SequencerStore::updatePendingSceneProgress(std::optional<double> position)
{
    if (!pendingSceneSelectionIndex || !pendingSceneSelectionTargetSixteenthStep || !position) {
        pendingSceneSelectionProgressValue.set(0.0);
        return;
    }
    // Progress runs over the interval that ends at the target. With interval 4, target 12 and
    // position 9, it is (9 - 8) / 4 = 0.25.
    const auto interval = static_cast<double>(std::max<int64_t>(sceneLaunchIntervalSixteenths(), 1));
    const auto target = static_cast<double>(*pendingSceneSelectionTargetSixteenthStep);
    pendingSceneSelectionProgressValue.set(std::clamp((*position - (target - interval)) / interval, 0.0, 1.0));
}

void SequencerStore::applyDuePendingSceneSelection(std::optional<double> position, std::optional<double> previous)
{
    if (!pendingSceneSelectionIndex)
        return;
    updatePendingSceneProgress(position);
    const bool held = pendingSceneSelectionScheduledInHostedEngine;
    // A launch with no target step counts as due at once.
    const bool due = !pendingSceneSelectionTargetSixteenthStep ||
                     isLaunchDue(*pendingSceneSelectionTargetSixteenthStep, held, isHostedUI(), position, previous);
    if (!due)
        return;
    const int64_t scene = *pendingSceneSelectionIndex;
    dropPendingSceneSelection();
    // A launch the engine performed itself needs no releases and no new push.
    selectSceneNow(scene, !held, !held);
}

// Records a scene launch the engine reports at beat as a pending launch the engine holds,
// replacing any pending one, and the poll commits it when due. A missing, non-finite or
// out-of-range beat selects the scene immediately.
void SequencerStore::applyEngineSceneLaunchNotice(int64_t n, std::optional<double> beat)
{
    const auto scenes = static_cast<int64_t>(preset().chordPresets.size());
    if (n < 0 || n >= scenes)
        return;
    if (!beat || !std::isfinite(*beat) || std::fabs(*beat * 4.0) >= kMaxSixteenthPosition) {
        dropPendingSceneSelection();
        selectSceneNow(n, true, true);
        return;
    }
    // A notice for the active scene with nothing pending changes nothing.
    if (n == activeSceneIndex() && !pendingSceneSelectionIndex)
        return;
    const int64_t previous = activeSceneIndex();
    activeSceneIndex.set(n);
    dropPendingSceneSelection();
    pendingSceneSelectionIndex = n;
    // Beat 3.0 gives target sixteenth 12.
    pendingSceneSelectionTargetSixteenthStep = static_cast<int64_t>(std::round(*beat * 4.0));
    pendingSceneSelectionScheduledInHostedEngine = true;
    std::optional<double> position;
    if (const auto current = usableHostedBeatPosition())
        position = *current * 4.0;
    updatePendingSceneProgress(position);
    if (preset().resyncOnNewScene && previous != n)
        armResync();
}

void SequencerStore::armResync()
{
    // Arming happens only in the hosted UI, with the callback present, and when resync is not
    // already active.
    if (!isHostedUI() || !hostedAppPlaySetResyncArmed || resyncModeActive())
        return;
    resyncMeasureProgress.set(measureProgressNow());
    resyncModeActive.set(true);
    hostedAppPlaySetResyncArmed(true);
}

// Writes the scene's chord into the notes pool inside an undo step, then applies the scene's
// pattern slots and fills its empty slots. With refresh false, the skip flag is set before the
// transaction so that its closing does not refresh.
void SequencerStore::selectSceneNow(int64_t n, bool releaseSilentTracks, bool refresh)
{
    const auto scenes = static_cast<int64_t>(preset().chordPresets.size());
    if (n < 0 || n >= scenes)
        return;
    activeSceneIndex.set(n);
    if (!refresh)
        skipNextAppPlayConfigurationRefresh = true;
    beginUndoTransaction("Select chord");
    Preset next = preset();
    next.notesPool = next.chordPresets[static_cast<size_t>(n)].chord;
    preset.set(std::move(next));
    endUndoTransaction();
    // The slots are copied before applyScenePatternSlots runs, because that call may replace the
    // preset.
    const ScenePatternSlots slots = preset().chordPresets[static_cast<size_t>(n)].patterns;
    applyScenePatternSlots(slots, releaseSilentTracks, refresh);
    fillActiveSceneEmptySlots();
}

// ---------------------------------------------------------------------------------------------------- patterns

void SequencerStore::selectPatternOrScheduleLaunch(int64_t p)
{
    const auto& tracks = preset().tracks;
    const int64_t active = effectiveActiveTrackIndex();
    if (active >= static_cast<int64_t>(tracks.size()))
        return;
    const Track& track = tracks[static_cast<size_t>(active)];
    const TrackID id = track.id;
    const auto count = static_cast<int64_t>(track.patterns.size());
    // With 8 patterns, 11 gives 7 and -2 gives 0.
    const int64_t m = count == 0 ? 0 : std::clamp<int64_t>(p, 0, count - 1);
    storeActiveScenePatternSlot(id, m);
    const int64_t current = selectedPatternIndexOfTrack(id);
    const bool pendingHere = pendingPatternSelectionTrackID == id;
    if (m == current) {
        if (pendingHere)
            clearPendingPatternSelection(true); // a tap on the playing pattern cancels the switch
        return;
    }
    if (pendingHere && pendingPatternSelectionPatternIndex == m)
        return;
    if (schedulePendingPatternLaunch(id, m))
        return;
    clearPendingPatternSelection(true);
    writeSelectionPattern(id, m);
    refreshAfterPatternSelection(effectiveActiveTrackIndex());
}

bool SequencerStore::schedulePendingPatternLaunch(const TrackID& id, int64_t m)
{
    const bool playing = isHostedUI() ? hostedTransportIsMoving() : appPlayRunning();
    const auto k = currentSixteenthStep();
    if (!playing || !k)
        return false;
    const auto beat = usableHostedBeatPosition();
    const double x = beat ? *beat * 4.0 : static_cast<double>(*k);
    // Replaces any pending pattern launch, also another track's, without cancelling it in the engine.
    pendingPatternSelectionTrackID = id;
    pendingPatternSelectionPatternIndex = m;
    // Pattern launches wait only for the next sixteenth, not for the scene grid: beat 2.6 gives k
    // 10 and target 11.
    pendingPatternSelectionTargetSixteenthStep = *k + 1;
    pendingPatternSelectionScheduledInHostedEngine = hostedSchedulePatternLaunch(id, m, *k + 1);
    updatePendingPatternProgress(x);
    return true;
}

// Builds a configuration in which only this track is overridden to the clamped pattern. The engine
// gets the target in beats together with the track's index.
bool SequencerStore::hostedSchedulePatternLaunch(const TrackID& id, int64_t m, int64_t targetSixteenth)
{
    if (!isHostedUI() || !hostedAppPlaySchedulePatternLaunch)
        return false;
    int64_t index = 0;
    const Track* track = trackForID(id, &index);
    if (!track)
        return false;
    const auto count = static_cast<int64_t>(track->patterns.size());
    const int64_t clamped = count == 0 ? 0 : std::clamp<int64_t>(m, 0, count - 1);
    const AppPlayBuild build = buildAppPlayTrackConfigs(std::nullopt, {{id, clamped}});
    hostedAppPlaySchedulePatternLaunch(makeHostedAppPlayPayload(build.configs, build.notePool, build.swingPercent),
                                       static_cast<double>(targetSixteenth) * 0.25, index);
    return true;
}

void SequencerStore::updatePendingPatternProgress(std::optional<double> position)
{
    if (!pendingPatternSelectionTrackID || !pendingPatternSelectionPatternIndex ||
        !pendingPatternSelectionTargetSixteenthStep || !position) {
        pendingPatternSelectionProgressValue.set(0.0);
        return;
    }
    const auto target = static_cast<double>(*pendingPatternSelectionTargetSixteenthStep);
    // Progress covers the single sixteenth before the target: with target 11 and position 10.4, it
    // is 0.4.
    pendingPatternSelectionProgressValue.set(std::clamp(*position - (target - 1.0), 0.0, 1.0));
}

void SequencerStore::applyDuePendingPatternSelection(std::optional<double> position, std::optional<double> previous)
{
    if (!pendingPatternSelectionTrackID || !pendingPatternSelectionPatternIndex)
        return;
    updatePendingPatternProgress(position);
    const bool held = pendingPatternSelectionScheduledInHostedEngine;
    const bool due = !pendingPatternSelectionTargetSixteenthStep ||
                     isLaunchDue(*pendingPatternSelectionTargetSixteenthStep, held, isHostedUI(), position, previous);
    if (!due)
        return;
    const TrackID track = *pendingPatternSelectionTrackID;
    const int64_t pattern = *pendingPatternSelectionPatternIndex;
    // The pending state is cleared before selectPatternNow runs.
    pendingPatternSelectionTrackID = std::nullopt;
    pendingPatternSelectionPatternIndex = std::nullopt;
    pendingPatternSelectionTargetSixteenthStep = std::nullopt;
    pendingPatternSelectionScheduledInHostedEngine = false;
    pendingPatternSelectionProgressValue.set(0.0);
    // When the engine held the launch, it has already switched, so no refresh is pushed.
    selectPatternNow(track, pattern, !held);
}

void SequencerStore::selectPatternNow(const TrackID& id, int64_t p, bool refresh)
{
    int64_t index = 0;
    const Track* track = trackForID(id, &index);
    if (!track)
        return;
    const auto count = static_cast<int64_t>(track->patterns.size());
    const int64_t m = count == 0 ? 0 : std::clamp<int64_t>(p, 0, count - 1);
    // Nothing happens when the clamped pattern is already selected.
    if (m == selectedPatternIndexOfTrack(id))
        return;
    writeSelectionPattern(id, m);
    storeActiveScenePatternSlot(id, m);
    if (refresh)
        refreshAfterPatternSelection(index);
}

void SequencerStore::clearPendingPatternSelection(bool cancelInEngine)
{
    // The engine is told to cancel only when asked to and only when the launch was scheduled
    // there.
    if (cancelInEngine && pendingPatternSelectionScheduledInHostedEngine && hostedAppPlayCancelPatternLaunch)
        hostedAppPlayCancelPatternLaunch();
    pendingPatternSelectionTrackID = std::nullopt;
    pendingPatternSelectionPatternIndex = std::nullopt;
    pendingPatternSelectionTargetSixteenthStep = std::nullopt;
    pendingPatternSelectionScheduledInHostedEngine = false;
    pendingPatternSelectionProgressValue.set(0.0);
}

// Slots hold 1-based pattern numbers, so index 2 is stored as 3. Nothing is written when the scene
// or track is invalid, the column is missing, or the slot already matches.
void SequencerStore::storeActiveScenePatternSlot(const TrackID& id, int64_t m)
{
    const int64_t scene = activeSceneIndex();
    const auto& document = preset();
    if (scene < 0 || scene >= static_cast<int64_t>(document.chordPresets.size()))
        return;
    int64_t index = 0;
    if (!trackForID(id, &index))
        return;
    const ScenePatternSlots& slots = document.chordPresets[static_cast<size_t>(scene)].patterns;
    if (index >= static_cast<int64_t>(slots.size()) || slots[static_cast<size_t>(index)] == m + 1)
        return;
    Preset next = document;
    next.chordPresets[static_cast<size_t>(scene)].patterns[static_cast<size_t>(index)] = m + 1;
    preset.set(std::move(next));
}

void SequencerStore::refreshAfterPatternSelection(int64_t i)
{
    const auto& tracks = preset().tracks;
    // When the newly selected pattern produces no notes, the refresh is given this track's index
    // in its list; otherwise the list is empty.
    if (i >= 0 && i < static_cast<int64_t>(tracks.size()) &&
        !patternProducesNotes(i, selectedPatternIndexOfTrack(tracks[static_cast<size_t>(i)].id))) {
        refreshAppPlayConfiguration(false, {i});
        return;
    }
    refreshAppPlayConfiguration(false, {});
}

} // namespace kep
