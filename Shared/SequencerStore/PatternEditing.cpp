/*
 * Implements edits on sequencer lanes and patterns. These cover per-step values and chords,
 * resetting, completing, doubling, halving, rotating and transposing lanes, setting last steps,
 * collapsing chords and testing for emptiness. Chords are kept normalized (clamped to the note
 * range, sorted, deduplicated and never empty) and are written back through the lane's chord
 * setters. Edits that return bool report false whenever nothing changed. Note arithmetic runs in
 * 128-bit integers, so any stored value plus any delta is computed without overflow before it is
 * clamped.
 */
#include "Shared/SequencerStore/PatternEditing.h"

#include <algorithm>

namespace kep {

namespace {

using Wide = __int128;

// Compares in 128 bits, so a sum beyond the int64 range still clamps to the nearest bound instead
// of wrapping.
int64_t clampWide(Wide value, int64_t low, int64_t high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return static_cast<int64_t>(value);
}

int64_t clampNote(int64_t note)
{
    return std::clamp(note, PatternEditing::kMinNote, PatternEditing::kMaxNote);
}

bool contains(const NoteChord& chord, int64_t note)
{
    return std::find(chord.begin(), chord.end(), note) != chord.end();
}

bool inLane(const Lane& lane, int64_t i)
{
    // Negative indices are rejected before the unsigned comparison.
    return i >= 0 && static_cast<uint64_t>(i) < lane.steps.size();
}

// Whether a step among the lane's played steps satisfies the test.
template <class Test>
bool anyPlayedStep(const Lane* lane, Test test)
{
    if (!lane)
        return false; // the default lanes asked about here hold only zeros
    // Only the played prefix is searched; steps past playedStepCount are ignored.
    const auto end = lane->steps.begin() + static_cast<ptrdiff_t>(lane->playedStepCount());
    return std::any_of(lane->steps.begin(), end, test);
}

} // namespace

NoteChord PatternEditing::normalizedChord(const NoteChord& chord, int64_t stepValue)
{
    // Example: {64, 60, 64} becomes {60, 64}. A chord that is empty after this becomes the clamped
    // step value alone.
    NoteChord result;
    result.reserve(chord.size());
    for (int64_t note : chord)
        result.push_back(clampNote(note));
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    if (result.empty())
        result.push_back(clampNote(stepValue));
    return result;
}

bool PatternEditing::setStepValue(Lane& lane, int64_t i, int64_t value)
{
    // An out-of-lane index or an unchanged value returns false without writing.
    if (!inLane(lane, i) || lane.steps[static_cast<size_t>(i)] == value)
        return false;
    lane.steps[static_cast<size_t>(i)] = value;
    lane.syncChordRootAtStep(i); // only a lane that has chords gets them completed
    return true;
}

bool PatternEditing::setChordNote(Lane& lane, int64_t i, int64_t note, bool present)
{
    if (!inLane(lane, i))
        return false;
    const int64_t m = clampNote(note);
    NoteChord chord = lane.chordAtStep(i);
    // Adding a note the chord already holds, or removing one it lacks, returns false without
    // writing.
    if (present) {
        if (contains(chord, m))
            return false;
        chord.push_back(m);
    } else {
        if (!contains(chord, m) || chord.size() < 2)
            return false; // a chord is never emptied
        chord.erase(std::remove(chord.begin(), chord.end(), m), chord.end());
    }
    // The chord is written normalized, so an added note lands in sorted position.
    lane.setChordAtStep(normalizedChord(chord, lane.steps[static_cast<size_t>(i)]), i);
    return true;
}

PatternEditing::ChordMove PatternEditing::moveChordNote(Lane& lane, int64_t i, int64_t from, int64_t to)
{
    const int64_t f = clampNote(from);
    const int64_t t = clampNote(to);
    if (!inLane(lane, i))
        return {t, false};
    if (f == t)
        return {f, false};
    NoteChord chord = lane.chordAtStep(i);
    // When the source is absent, nothing is written; the reply names the target if the chord
    // already holds it, otherwise the source.
    if (!contains(chord, f))
        return {contains(chord, t) ? t : f, false};
    chord.erase(std::remove(chord.begin(), chord.end(), f), chord.end());
    // Moving onto a note already present merges the two: in {60, 64}, moving 60 to 64 gives {64}.
    if (!contains(chord, t))
        chord.push_back(t);
    lane.setChordAtStep(normalizedChord(chord, lane.steps[static_cast<size_t>(i)]), i);
    return {t, true};
}

bool PatternEditing::isAtDefaults(const Lane& lane, LaneKind kind)
{
    const int64_t value = defaultStepValue(kind);
    // Every step must equal the kind's default. When the lane has chords, each step's chord must
    // also hold exactly one note.
    if (std::any_of(lane.steps.begin(), lane.steps.end(), [value](int64_t step) { return step != value; }))
        return false;
    if (!lane.noteStepChords)
        return true;
    for (size_t i = 0; i < lane.steps.size(); ++i) {
        if (lane.chordAtStep(static_cast<int64_t>(i)).size() != 1)
            return false;
    }
    return true;
}

void PatternEditing::resetLane(Lane& lane, LaneKind kind)
{
    const int64_t value = defaultStepValue(kind);
    lane.steps.assign(lane.steps.size(), value);
    if (lane.noteStepChords)
        lane.noteStepChords = std::vector<NoteChord>(lane.steps.size(), NoteChord{value});
}

void PatternEditing::completeSteps(Lane& lane, LaneKind kind)
{
    // A lane already holding 64 or more steps is left untouched.
    if (lane.steps.size() >= static_cast<size_t>(Lane::kStepCount))
        return;
    // Added steps get 100 for velocity, 75 for length and 0 otherwise.
    const int64_t fill = kind == LaneKind::velocity ? 100 : kind == LaneKind::length ? 75 : 0;
    lane.steps.resize(static_cast<size_t>(Lane::kStepCount), fill);
    if (lane.noteStepChords)
        lane.noteStepChords = normalizedNoteStepChords(*lane.noteStepChords, lane.steps);
}

void PatternEditing::doubleLength(Lane& lane)
{
    const int64_t n = lane.lastStep;
    if (n < 1)
        return;
    // Copies stop at step 63 and at the end of the steps the lane holds.
    const int64_t size = static_cast<int64_t>(lane.steps.size());
    // Example: lastStep 40 on a 64-step lane copies steps 0 to 23 onto 40 to 63, then stops.
    for (int64_t i = 0; i < n && n + i <= Lane::kStepCount - 1 && n + i < size; ++i)
        lane.steps[static_cast<size_t>(n + i)] = lane.steps[static_cast<size_t>(i)];
    lane.duplicateChords(n);
    // Lengths of 32 or more saturate at 64; 12 becomes 24.
    lane.lastStep = n >= Lane::kStepCount / 2 ? Lane::kStepCount : 2 * n;
}

void PatternEditing::halveLength(Lane& lane)
{
    // Integer halving: 7 becomes 3. A length of 1 or less stays as it is.
    if (lane.lastStep >= 2)
        lane.lastStep /= 2;
}

void PatternEditing::rotate(Lane& lane, bool left)
{
    const size_t n = lane.playedStepCount();
    if (n < 2)
        return;
    const auto end = lane.steps.begin() + static_cast<ptrdiff_t>(n);
    // Left moves step 0 to the end of the played range; right moves the last played step to 0.
    // Steps past the played range stay in place.
    if (left)
        std::rotate(lane.steps.begin(), lane.steps.begin() + 1, end);
    else
        std::rotate(lane.steps.begin(), end - 1, end);
    // Chords are rotated in the same direction over the same count of steps.
    lane.rotateChords(left, static_cast<int64_t>(n));
}

bool PatternEditing::canShiftNotes(const Pattern& pattern)
{
    const Lane* notes = pattern.findLane(LaneKind::notes);
    return notes && !notes->steps.empty();
}

void PatternEditing::shiftNotes(Pattern& pattern, int64_t delta, bool poly)
{
    if (delta == 0 || !canShiftNotes(pattern))
        return;
    Lane& notes = pattern.lanes.at(LaneKind::notes);
    const Lane* gate = pattern.findLane(LaneKind::gate);
    // The played range follows the gate lane's last step when a gate lane exists, and is never
    // less than 1. The notes lane's size also bounds it.
    const int64_t played = std::max<int64_t>(gate ? gate->lastStep : notes.lastStep, 1);
    const size_t count = static_cast<size_t>(std::min<uint64_t>(notes.steps.size(), static_cast<uint64_t>(played)));
    const auto octaveIt = pattern.lanes.find(LaneKind::octave);
    Lane* octave = octaveIt == pattern.lanes.end() ? nullptr : &octaveIt->second;

    for (size_t i = 0; i < count; ++i) {
        // Wide arithmetic and a clamped start: any stored value and any delta wrap in one step.
        Wide n = Wide(clampNote(notes.steps[i])) + delta;
        Wide carry = 0;
        if (n > kMaxNote)
            carry = (n - kMaxNote + 11) / 12;
        else if (n < kMinNote)
            carry = -((kMinNote - n + 11) / 12);
        n -= 12 * carry;
        const auto note = static_cast<int64_t>(n); // now within -12..12

        if (poly) {
            NoteChord moved;
            for (int64_t m : notes.chordAtStep(static_cast<int64_t>(i)))
                moved.push_back(clampWide(Wide(clampNote(m)) + delta - 12 * carry, kMinNote, kMaxNote));
            notes.setChordAtStep(normalizedChord(moved, note), static_cast<int64_t>(i));
        } else {
            notes.steps[i] = note;
        }
        // Octaves removed from the note are added to the octave lane at the same step, clamped to
        // the octave range.
        if (octave && carry != 0 && i < octave->steps.size())
            octave->steps[i] = clampWide(Wide(octave->steps[i]) + carry, kMinOctave, kMaxOctave);
    }
    if (!poly)
        notes.syncChordRootAtStep(0); // re-roots every chord on its new step value
}

void PatternEditing::setLastStep(Pattern& pattern, LaneKind kind, int64_t value, bool allLanes)
{
    // With allLanes, every lane takes the value. Otherwise only the named lane does, and setting
    // the notes lane also sets the fix lane.
    if (allLanes) {
        for (auto& [laneKind, lane] : pattern.lanes)
            lane.lastStep = value;
        return;
    }
    if (auto it = pattern.lanes.find(kind); it != pattern.lanes.end())
        it->second.lastStep = value;
    if (kind == LaneKind::notes) {
        if (auto fix = pattern.lanes.find(LaneKind::fix); fix != pattern.lanes.end())
            fix->second.lastStep = value;
    }
}

void PatternEditing::collapseChords(Track& track)
{
    for (Pattern& pattern : track.patterns) {
        const auto it = pattern.lanes.find(LaneKind::notes);
        if (it == pattern.lanes.end())
            continue;
        Lane& lane = it->second;
        std::vector<NoteChord> chords;
        chords.reserve(lane.steps.size());
        // Each chord is replaced by its lowest note, which also becomes the step value; steps
        // without a chord keep their value. The lane ends with one single-note chord per step.
        for (size_t i = 0; i < lane.steps.size(); ++i) {
            if (lane.noteStepChords && i < lane.noteStepChords->size() && !(*lane.noteStepChords)[i].empty()) {
                const NoteChord& chord = (*lane.noteStepChords)[i];
                lane.steps[i] = *std::min_element(chord.begin(), chord.end());
            }
            chords.push_back(NoteChord{lane.steps[i]});
        }
        lane.noteStepChords = std::move(chords);
    }
}

bool PatternEditing::isEmpty(const Pattern& pattern)
{
    // A pattern is empty when no played gate step is nonzero and no played CC A or CC B step is
    // above 0. A missing lane counts as empty.
    if (anyPlayedStep(pattern.findLane(LaneKind::gate), [](int64_t v) { return v != 0; }))
        return false;
    const auto above = [](int64_t v) { return v > 0; };
    return !anyPlayedStep(pattern.findLane(LaneKind::ccA), above)
           && !anyPlayedStep(pattern.findLane(LaneKind::ccB), above);
}

} // namespace kep
