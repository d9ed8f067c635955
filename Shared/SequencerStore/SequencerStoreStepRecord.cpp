// Writing recorded steps into their patterns, at once or when the transport reaches their boundary.

#include "Shared/SequencerStore/SequencerStore.h"

#include "Shared/SequencerStore/StepRecordGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kep {

namespace {

// Step length in beats of a resolution code: 1/n note, dotted (1xx) 1.5 times, triplet (2xx) 2/3.
double stepLengthBeats(int64_t code)
{
    // Low two digits pick the 1/n division and the hundreds digit picks the variant, so codes 16,
    // 116 and 216 give 0.25, 0.375 and about 0.167 beats. A division below 2, including the
    // negative remainder of a negative code, falls back to 1, a whole note of 4 beats, so nothing
    // is divided by zero.
    int64_t division = code % 100;
    if (division < 2)
        division = 1;
    double length = 4.0 / static_cast<double>(division);
    if (code / 100 == 2)
        length *= 2.0 / 3.0;
    else if (code / 100 == 1)
        length *= 1.5;
    return length;
}

} // namespace

// Records a played note at the step of the active track's selected pattern that the hosted
// transport is nearest to. It acts only when step record and the sequencer are both on and the
// note arrives on that track's MIDI output channel.
void SequencerStore::handleLiveStepRecordNote(int64_t note, int64_t velocity, int64_t channel)
{
    if (!liveStepRecordEnabled() || !useSequencer())
        return;
    const Preset& document = preset();
    const int64_t t = effectiveActiveTrackIndex();
    if (t >= static_cast<int64_t>(document.tracks.size()))
        return;
    const Track& track = document.tracks[static_cast<size_t>(t)];
    if (track.midiOutputChannel != channel)
        return;
    const int64_t p = selectedPatternIndex();
    const Pattern* pattern = track.patternAt(p);
    if (!pattern)
        return;
    const Lane* gate = pattern->findLane(LaneKind::gate);
    // Without a gate lane, or with a last step of zero or less, there is no lane step to map the
    // snapped global step onto.
    if (!gate || gate->lastStep <= 0)
        return;

    // A position whose sixteenth index is not exact in a double is no position to record at.
    const bool moving = hostedAppPlayState_ && hostedAppPlayState_(t).moving;
    const double beat = hostedAppPlayBeatPosition ? hostedAppPlayBeatPosition() : std::numeric_limits<double>::quiet_NaN();
    const bool usable = std::isfinite(beat) && std::fabs(beat * 4.0) < kMaxSixteenthPosition;
    const double anchor = hostedAppPlayGridAnchorBeat ? hostedAppPlayGridAnchorBeat() : 0.0;
    // Snapping uses the pattern's own step length, so a 1/8 pattern snaps to half-beat steps. A
    // stopped transport or an unusable position gives no snap and only shows the wait message.
    const auto snapped = moving && usable ? snapBeatToGrid(beat, stepLengthBeats(pattern->resolution), anchor)
                                          : std::nullopt;
    if (!snapped) {
        if (drumsShowTopBarInfo)
            drumsShowTopBarInfo("STEP REC", "WAIT FOR TRANSPORT");
        return;
    }

    const DegreeAndOctave pitch = noteToDegreeAndOctave(note, 60);
    const PendingStepRecordCommit commit{t,
                                         p,
                                         laneStepForGlobalStep(snapped->globalStep, gate->lastStep),
                                         pitch.degree,
                                         pitch.octave,
                                         std::clamp<int64_t>(velocity, 0, 127),
                                         snapped->boundaryBeat};
    // Only a boundary still ahead of the current beat is queued. One at or behind it, for example
    // a boundary of 8.0 with the playhead at 8.02, is written now.
    if (commit.boundaryBeat > beat)
        pendingStepRecordCommits.push_back(commit); // played just before its step: wait for it
    else
        commitStepRecord(commit);
}

// Writes one recorded note as a whole step in a single undo step: gate on, tie off, the note's
// degree, fix on, its octave and its velocity. Indices are checked again because a queued commit
// is written later, after the document may have changed.
void SequencerStore::commitStepRecord(const PendingStepRecordCommit& commit)
{
    const Preset& document = preset();
    if (commit.trackIndex < 0 || commit.trackIndex >= static_cast<int64_t>(document.tracks.size()))
        return;
    const Pattern* pattern = document.tracks[static_cast<size_t>(commit.trackIndex)].patternAt(commit.patternIndex);
    if (!pattern)
        return;
    constexpr LaneKind kinds[] = {LaneKind::gate,   LaneKind::tie,    LaneKind::notes,
                                  LaneKind::fix,    LaneKind::octave, LaneKind::velocity};
    const int64_t values[] = {1, 0, commit.noteClass, 1, commit.noteOctave, commit.noteVelocity};
    std::vector<Lane> lanes;
    // Every lane is checked against the step before the undo transaction opens, so a step past the
    // end of any lane leaves both the document and the undo history untouched.
    for (const LaneKind kind : kinds) {
        lanes.push_back(pattern->lane(kind));
        if (commit.laneStep < 0 || commit.laneStep >= static_cast<int64_t>(lanes.back().steps.size()))
            return;
    }

    beginUndoTransaction("Step record");
    Preset next = document;
    Pattern& target = *next.tracks[static_cast<size_t>(commit.trackIndex)].patternAt(commit.patternIndex);
    for (size_t i = 0; i < lanes.size(); ++i) {
        lanes[i].setStepAt(commit.laneStep, values[i]);
        if (kinds[i] == LaneKind::notes)
            lanes[i].syncChordRootAtStep(commit.laneStep);
        target.lanes[kinds[i]] = std::move(lanes[i]); // a missing lane is added
    }
    preset.set(std::move(next));
    endUndoTransaction();
}

// Writes the queued step records whose boundary the playhead has reached. It writes all of them
// when forced, when no play state can be read, when the transport is stopped, or when the beat has
// moved back since the last flush, as in a loop from 15.9 to 0.1.
void SequencerStore::flushStepRecordCommits(bool force)
{
    if (pendingStepRecordCommits.empty())
        return;
    const double beat = hostedAppPlayBeatPosition ? hostedAppPlayBeatPosition() : 0.0;
    const double previous = lastStepRecordFlushBeat;
    lastStepRecordFlushBeat = beat;
    bool wait = false;
    // A jump back (loop or relocation) commits everything that waits.
    if (!force && hostedAppPlayState_ && !(previous > beat + 1e-9))
        wait = hostedAppPlayState_(0).moving;

    // The queue is taken out first because writing a commit can lead to new ones being queued.
    // Clearing the moved-from vector makes sure it starts empty for them.
    std::vector<PendingStepRecordCommit> pending = std::move(pendingStepRecordCommits);
    pendingStepRecordCommits.clear();
    std::vector<PendingStepRecordCommit> waiting;
    for (const PendingStepRecordCommit& commit : pending) {
        if (wait && beat < commit.boundaryBeat)
            waiting.push_back(commit);
        else
            commitStepRecord(commit);
    }
    // Commits recorded while these were written stay behind them.
    waiting.insert(waiting.end(), pendingStepRecordCommits.begin(), pendingStepRecordCommits.end());
    pendingStepRecordCommits = std::move(waiting);
}

} // namespace kep
