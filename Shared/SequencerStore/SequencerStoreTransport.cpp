// Hosted mode, the sequencer switch, the hosted playhead timer and its poll of the engine, and the
// lane step that sounds at a global step.

#include "Shared/SequencerStore/SequencerStore.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace kep {

namespace {

// Multiplied by the track index plus one, this constant offsets the seeds of both random orders
// per track.
constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;

// A fixed mixing function: equal inputs always give equal outputs, so a random step is repeatable
// for the same global step and track.
uint64_t splitMix64(uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The remainder always falls in 0..m-1 for a positive m, so -1 mod 4 gives 3 rather than -1.
int64_t floorMod(int64_t a, int64_t m)
{
    const int64_t r = a % m;
    return r < 0 ? r + m : r;
}

// Rounds toward negative infinity, so -1 / 4 gives -1 and steps before zero belong to cycle -1.
int64_t floorDiv(int64_t a, int64_t m)
{
    const int64_t q = a / m;
    return (a % m < 0) ? q - 1 : q;
}

// The engine clamps every lane length to 1..64; a larger count would draw a step that never sounds
// (and make the smart-random order sort an arbitrary number of keys).
int64_t playedStepCount(int64_t count)
{
    return std::clamp<int64_t>(count, 1, 64);
}

// The mask spans 128 bits: bit i of low is note i, and bit i of high is note 64 + i.
std::set<int64_t> notesOfMask(const SequencerStore::NoteMask& mask)
{
    std::set<int64_t> notes;
    for (int64_t i = 0; i < 64; ++i) {
        if (mask.low >> i & 1)
            notes.insert(i);
        if (mask.high >> i & 1)
            notes.insert(64 + i);
    }
    return notes;
}

} // namespace

// ---------------------------------------------------------------------------------------------------- modes

void SequencerStore::applyPendingLaunchesNow()
{
    // A pending scene is applied before a pending pattern, and each is dropped before it is
    // selected, so the selection does not find itself still pending.
    if (const auto scene = pendingSceneSelectionIndex) {
        dropPendingSceneSelection();
        selectSceneNow(*scene, true, true);
    }
    if (pendingPatternSelectionTrackID && pendingPatternSelectionPatternIndex) {
        const TrackID track = *pendingPatternSelectionTrackID;
        const int64_t pattern = *pendingPatternSelectionPatternIndex;
        clearPendingPatternSelection(true);
        selectPatternNow(track, pattern, true);
    }
}

void SequencerStore::resetHostedTransportMirror()
{
    hostedTransportConsecutiveStoppedPollCount = 0;
    hostedTransportLastMovingUptime = 0;
    hostedLastSixteenthPosition = std::nullopt;
    appPlayGlobalStepByTrackID.clear();
    appPlayGlobalStep.set(std::nullopt);
    probabilityBarNumber.set(std::nullopt);
    clearAppPlayNoteActivity();
}

void SequencerStore::setResyncOff()
{
    if (hostedAppPlaySetResyncArmed)
        hostedAppPlaySetResyncArmed(false);
    if (hostedAppPlaySetMIDIRecordArmStart)
        hostedAppPlaySetMIDIRecordArmStart(false);
    if (hostedAppPlaySetMIDIRecordArmStop)
        hostedAppPlaySetMIDIRecordArmStop(false);
    resyncModeActive.set(false);
    resyncMeasureProgress.set(0.0);
}

// Changing the hosted mode first applies waiting launches and stops app playback, then clears the
// mirrored transport state and the MIDI record state. After that it starts the hosted timer, or it
// disarms the hosted engine and stops the timer.
void SequencerStore::setHostedUI(bool hosted)
{
    if (isHostedUI() == hosted)
        return;
    // In the old mode, so that a launch applied here still reaches the engine when it was hosted.
    applyPendingLaunchesNow();
    if (appPlayRunning())
        stopAppPlay();
    isHostedUI.set(hosted);
    resetHostedTransportMirror();
    resetMIDIRecordState(true);
    // isHostedUI is set above, and hostedPlayheadTimerStart checks it, so the order of these lines
    // matters.
    if (hosted) {
        configureHostedAppPlay();
        hostedPlayheadTimerStart();
        return;
    }
    setResyncOff();
    if (hostedAppPlaySetEnabled)
        hostedAppPlaySetEnabled(false);
    hostedPlayheadTimerStop();
}

void SequencerStore::setUseSequencer(bool on)
{
    if (useSequencer() == on)
        return;
    useSequencer.set(on);
    if (!on)
        stopLiveStepRecord();
    // Outside hosted mode, switching the sequencer only changes the flag and, when turning it off,
    // stops step record.
    if (!isHostedUI())
        return;
    if (on) {
        configureHostedAppPlay();
        return;
    }
    applyPendingLaunchesNow();
    setResyncOff();
    // The running flag is cleared directly; the disarm calls, the launches and the timer stop are
    // done here by hand.
    appPlayRunning.set(false);
    if (hostedAppPlaySetEnabled)
        hostedAppPlaySetEnabled(false);
    hostedPlayheadTimerStop();
}

void SequencerStore::toggleLiveStepRecord()
{
    liveStepRecordEnabled.set(!liveStepRecordEnabled());
    if (drumsShowTopBarInfo)
        drumsShowTopBarInfo("STEP REC", liveStepRecordEnabled() ? "ON" : "OFF");
}

void SequencerStore::stopLiveStepRecord()
{
    if (!liveStepRecordEnabled())
        return;
    liveStepRecordEnabled.set(false);
    if (drumsShowTopBarInfo)
        drumsShowTopBarInfo("STEP REC", "OFF");
}

// Stopping disarms the hosted engine when hosted, clears resync and MIDI record state, and applies
// waiting launches before the playhead and note activity are cleared.
void SequencerStore::stopAppPlay()
{
    if (!appPlayRunning())
        return;
    if (isHostedUI()) {
        if (hostedAppPlaySetResyncArmed)
            hostedAppPlaySetResyncArmed(false);
        if (hostedAppPlaySetMIDIRecordArmStart)
            hostedAppPlaySetMIDIRecordArmStart(false);
        if (hostedAppPlaySetMIDIRecordArmStop)
            hostedAppPlaySetMIDIRecordArmStop(false);
        if (hostedAppPlaySetEnabled)
            hostedAppPlaySetEnabled(false);
    }
    resyncModeActive.set(false);
    resyncMeasureProgress.set(0.0);
    resetMIDIRecordState(true);
    applyPendingLaunchesNow();
    appPlayGlobalStepByTrackID.clear();
    appPlayGlobalStep.set(std::nullopt);
    probabilityBarNumber.set(std::nullopt);
    clearAppPlayNoteActivity();
    appPlayRunning.set(false);
}

// ---------------------------------------------------------------------------------------------------- timer

void SequencerStore::hostedPlayheadTimerStart()
{
    // A second start while the timer runs does nothing, and it needs a play-state source to poll.
    if (!isHostedUI() || !useSequencer() || hostedPlayheadTimer_.active() || !hostedAppPlayState_)
        return;
    // Each start gets a new generation, and hostedPlayheadTimerStop increments it again, so a tick
    // from an older timer finds a mismatch and skips the poll.
    const uint64_t generation = ++hostedPlayheadTimerGeneration_;
    // The tick holds only a weak reference to the store's lifetime token, so a tick that runs
    // after the store is gone returns without touching it.
    auto tick = [weak = std::weak_ptr<SequencerStore*>(lifetime_), generation] {
        auto alive = weak.lock();
        if (!alive)
            return;
        SequencerStore& store = **alive;
        // A tick queued before the timer stopped does not run.
        if (store.hostedPlayheadTimerGeneration_ == generation && store.hostedPlayheadTimer_.active())
            store.pollHostedPlayhead();
    };
    hostedPlayheadTimer_ = runLoop_.scheduleRepeating(kHostedPlayheadIntervalSeconds, tick);
    runLoop_.post(tick); // the first tick at once
}

void SequencerStore::hostedPlayheadTimerStop()
{
    // Waiting step records are written before the mirror is reset, so stopping the timer never
    // drops a recorded note.
    flushStepRecordCommits(true);
    if (hostedPlayheadTimer_.active()) {
        ++hostedPlayheadTimerGeneration_;
        hostedPlayheadTimer_.cancel();
    }
    resetHostedTransportMirror();
}

// ---------------------------------------------------------------------------------------------------- poll

std::optional<double> SequencerStore::usableHostedBeatPosition() const
{
    // The position is refused when it is not finite or when its sixteenth count reaches
    // kMaxSixteenthPosition, the same limit that live step record uses.
    if (!isHostedUI() || !hostedAppPlayBeatPosition)
        return std::nullopt;
    const double beat = hostedAppPlayBeatPosition();
    if (!std::isfinite(beat) || std::fabs(beat * 4.0) >= kMaxSixteenthPosition)
        return std::nullopt;
    return beat;
}

double SequencerStore::measureProgressNow() const
{
    if (!hostedAppPlayMeasureProgress)
        return 0.0;
    const double progress = hostedAppPlayMeasureProgress();
    // A NaN progress reads as 0, and any other value is held to 0..1.
    return std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
}

// Each tick mirrors the hosted engine: resync state, MIDI record state, launches due at the new
// position, waiting step records, and then each track's step and sounding notes. When no track is
// moving, stops are debounced before the playhead is cleared.
void SequencerStore::pollHostedPlayhead()
{
    if (!isHostedUI()) {
        hostedTransportConsecutiveStoppedPollCount = 0;
        hostedTransportLastMovingUptime = 0;
        hostedLastSixteenthPosition = std::nullopt;
        clearAppPlayPlayhead();
        return;
    }

    // Resync mode ends here once the engine reports it is no longer armed.
    if (resyncModeActive() && hostedAppPlayIsResyncArmed && !hostedAppPlayIsResyncArmed()) {
        resyncModeActive.set(false);
        resyncMeasureProgress.set(0.0);
    }
    if (resyncModeActive() && hostedAppPlayMeasureProgress)
        resyncMeasureProgress.set(measureProgressNow());

    pollMIDIRecordState();

    std::optional<double> position;
    // Positions are in sixteenths, so beat 2.5 becomes 10. An unusable beat leaves no position.
    if (const auto beat = usableHostedBeatPosition())
        position = *beat * 4.0;
    const std::optional<double> previous = hostedLastSixteenthPosition;
    // Both launch checks see the same previous and current positions, and the stored position
    // moves on only after both have run.
    applyDuePendingSceneSelection(position, previous);
    applyDuePendingPatternSelection(position, previous);
    hostedLastSixteenthPosition = position;

    flushStepRecordCommits(false);

    if (!hostedAppPlayState_) {
        clearAppPlayPlayhead();
        return;
    }

    // Ids by value: observers of the properties written below may change the document.
    std::vector<TrackID> ids;
    for (const Track& track : preset().tracks)
        ids.push_back(track.id);
    std::map<TrackID, int64_t> steps;
    for (size_t i = 0; i < ids.size(); ++i) {
        // The engine plays six tracks; the others report no step, as the engine would.
        if (static_cast<int64_t>(i) >= kTrackLimit)
            continue;
        const TrackPlayState state = hostedAppPlayState_(static_cast<int64_t>(i));
        // Only a moving track with a step of zero or more gets an entry, so a stopped track drops
        // out of the map.
        if (state.step >= 0 && state.moving)
            steps[ids[i]] = state.step;
    }

    if (!steps.empty()) {
        hostedTransportConsecutiveStoppedPollCount = 0;
        hostedTransportLastMovingUptime = runLoop_.now();
        // The map is reassigned only when it differs from the last poll.
        if (steps != appPlayGlobalStepByTrackID)
            appPlayGlobalStepByTrackID = steps;
        const auto active = static_cast<size_t>(effectiveActiveTrackIndex());
        std::optional<int64_t> activeStep;
        if (active < ids.size()) {
            const auto it = steps.find(ids[active]);
            if (it != steps.end())
                activeStep = it->second;
        }
        appPlayGlobalStep.set(activeStep);
        // The probability bar follows the active track's step and is cleared when that track has
        // none.
        probabilityBarNumber.set(probabilityBarNumberForGlobalStep(activeStep));
        // Without a note-mask source, all note activity is cleared, but the steps set above are
        // kept.
        if (!hostedAppPlayActiveNotesMask) {
            clearAppPlayNoteActivity();
            return;
        }
        auto maskOf = [&](size_t index) {
            return static_cast<int64_t>(index) < kTrackLimit ? hostedAppPlayActiveNotesMask(static_cast<int64_t>(index))
                                                             : NoteMask{};
        };
        std::set<int64_t> activeNotes;
        if (active < ids.size())
            activeNotes = notesOfMask(maskOf(active));
        std::set<TrackID> sounding;
        for (size_t i = 0; i < ids.size(); ++i) {
            const NoteMask mask = maskOf(i);
            if (mask.low != 0 || mask.high != 0)
                sounding.insert(ids[i]);
        }
        appPlayActiveTrackNotes.set(std::move(activeNotes));
        appPlayNoteActiveTrackIDs.set(std::move(sounding));
        return;
    }

    // Two stopped polls keep the playhead frozen; the third counts as a stop.
    hostedTransportConsecutiveStoppedPollCount += 1;
    // hostedTransportStopDebouncePollCount sets how many stopped polls in a row are tolerated
    // before the playhead clears.
    if (hostedTransportConsecutiveStoppedPollCount <= hostedTransportStopDebouncePollCount)
        return;
    hostedTransportConsecutiveStoppedPollCount = 0;
    hostedTransportLastMovingUptime = 0;
    hostedLastSixteenthPosition = std::nullopt;
    // A real stop applies waiting launches before the playhead and notes clear.
    applyPendingLaunchesNow();
    clearAppPlayPlayhead();
    clearAppPlayNoteActivity();
}

// Track 0 moving counts as moving, and so does a transport that was last seen moving within the
// grace period, which covers short gaps between polls.
bool SequencerStore::hostedTransportIsMoving()
{
    if (!isHostedUI())
        return false;
    const double now = runLoop_.now();
    if (hostedAppPlayState_ && hostedAppPlayState_(0).moving) {
        hostedTransportConsecutiveStoppedPollCount = 0;
        hostedTransportLastMovingUptime = now;
        return true;
    }
    const double since = now - hostedTransportLastMovingUptime;
    // A negative interval, a last-moving time later than now, counts as not moving. After a reset
    // to 0, the interval is the whole uptime, which is outside the grace period once uptime
    // exceeds it.
    return since >= 0 && since <= hostedTransportMovingGraceSeconds;
}

void SequencerStore::clearAppPlayPlayhead()
{
    appPlayGlobalStepByTrackID.clear();
    appPlayGlobalStep.set(std::nullopt);
    probabilityBarNumber.set(std::nullopt);
    clearAppPlayNoteActivity();
}

void SequencerStore::clearAppPlayNoteActivity()
{
    appPlayActiveTrackNotes.set({});
    appPlayNoteActiveTrackIDs.set({});
}

// ---------------------------------------------------------------------------------------------------- steps

int64_t SequencerStore::laneStepForGlobalStep(int64_t globalStep, int64_t stepCount) const
{
    return laneStepForDirection(globalStep, stepCount, selectedPatternDirection(), activeTrackIndex());
}

// With n = 4 and g = 0 to 7: forward gives 0,1,2,3,0,1,2,3; backward 3,2,1,0,3,2,1,0; pingPong
// 0,1,2,3,2,1,0,1, with its ends played once; pingPong2 0,1,2,3,3,2,1,0, with its ends played
// twice. Negative g stays in range through floorMod.
int64_t SequencerStore::laneStepForDirection(int64_t g, int64_t stepCount, PatternDirection direction,
                                             int64_t trackIndex)
{
    const int64_t n = playedStepCount(stepCount);
    switch (direction) {
    case PatternDirection::forward:
        return floorMod(g, n);
    case PatternDirection::backward:
        return n - 1 - floorMod(g, n);
    case PatternDirection::pingPong: {
        // One step has no ping-pong period; 2n - 2 would be 0 and the modulo would divide by zero.
        if (n < 2)
            return 0;
        const int64_t period = 2 * n - 2;
        const int64_t m = floorMod(g, period);
        return m < n ? m : period - m;
    }
    case PatternDirection::pingPong2: {
        const int64_t period = 2 * n;
        const int64_t m = floorMod(g, period);
        return m < n ? m : 2 * n - 1 - m;
    }
    case PatternDirection::random: {
        // Each global step hashes independently, so a step can repeat or be skipped within a
        // cycle, unlike smartRandom.
        const uint64_t z = static_cast<uint64_t>(g) + (static_cast<uint64_t>(trackIndex) + 1) * kGolden;
        // The top bit is cleared before the modulo, so the result always lies in 0..n-1.
        const uint64_t v = splitMix64(z) & 0x7FFFFFFFFFFFFFFFull;
        return static_cast<int64_t>(v % static_cast<uint64_t>(n));
    }
    case PatternDirection::smartRandom:
        return smartRandomStep(g, n, trackIndex);
    }
    // Reached only by a direction value outside the listed cases; it plays forward.
    return floorMod(g, n);
}

// Each cycle of n global steps gets its own shuffle. The indices 0..n-1 are ordered by a hash
// seeded from the cycle, n and the track, and the position within the cycle picks from that order,
// so every lane step plays exactly once per cycle.
int64_t SequencerStore::smartRandomStep(int64_t g, int64_t stepCount, int64_t trackIndex)
{
    const int64_t n = playedStepCount(stepCount);
    const int64_t cycle = floorDiv(g, n);
    const int64_t position = floorMod(g, n);
    const uint64_t seed = static_cast<uint64_t>(cycle) + static_cast<uint64_t>(n) * 0xD1B54A32D192ED03ull +
                          (static_cast<uint64_t>(trackIndex) + 1) * kGolden + 0x668593EDE4C3FEEEull;
    // 64 entries match playedStepCount's cap, and only the first n are filled and sorted.
    std::array<std::pair<uint64_t, int64_t>, 64> keys{};
    for (int64_t i = 0; i < n; ++i)
        keys[static_cast<size_t>(i)] = {splitMix64(seed + static_cast<uint64_t>(i) * 0x94D049BB133111EBull), i};
    std::sort(keys.begin(), keys.begin() + n);
    return keys[static_cast<size_t>(position)].second;
}

// Returns the global step's bar, counted in a cycle of four bars as 1..4. At 1/16 (0.25 beats) in
// a 4-beat measure, step 20 is 5 beats, bar 1, which returns 2. Step -1 gives bar -1, which wraps
// to 3 and returns 4.
std::optional<int64_t> SequencerStore::probabilityBarNumberForGlobalStep(std::optional<int64_t> globalStep) const
{
    if (!globalStep)
        return std::nullopt;
    // The step length is worked out as in stepLengthBeats in the step record code.
    const int64_t code = selectedPatternResolution();
    int64_t division = code % 100;
    if (division < 2)
        division = 1;
    double stepBeats = 4.0 / static_cast<double>(division);
    if (code / 100 == 2)
        stepBeats *= 2.0 / 3.0;
    else if (code / 100 == 1)
        stepBeats *= 1.5;
    double measure = 4.0;
    if (hostedAppPlayMeasureLengthBeats) {
        const double length = hostedAppPlayMeasureLengthBeats();
        // A missing or non-positive measure length falls back to 4 beats.
        if (length > 0)
            measure = length;
    }
    // The bar's low two bits, taken on the floating-point value so that no huge step overflows.
    const double bar = std::floor(stepBeats * static_cast<double>(*globalStep) / measure + 1e-9);
    // A non-finite bar reads as bar 1.
    if (!std::isfinite(bar))
        return 1;
    double cycle = std::fmod(bar, 4.0);
    if (cycle < 0)
        cycle += 4.0;
    return static_cast<int64_t>(cycle) + 1;
}

} // namespace kep
