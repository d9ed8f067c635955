#pragma once
// The edits of the step editor on one pattern, lane or track, as plain functions of the document
// model. The store wraps each in its undo step, note releases and selection; here they only change
// values. Every function stays inside the steps a lane actually holds: lanes read from documents
// may hold fewer or more than 64 steps and last steps outside 1..64.

#include "Shared/Sequencer/Lane.h"
#include "Shared/Sequencer/LaneKind.h"
#include "Shared/Sequencer/Pattern.h"
#include "Shared/Sequencer/Track.h"

#include <cstdint>

namespace kep {

class PatternEditing {
public:
    static constexpr int64_t kMinNote = -12;
    static constexpr int64_t kMaxNote = 12;
    static constexpr int64_t kMinOctave = -3;
    static constexpr int64_t kMaxOctave = 3;

    // Fills a lane that holds fewer than 64 steps up to 64 with the value the engine already plays
    // there (100 velocity, 75 length, 0 otherwise; a notes lane's chords follow), so that every page
    // can be edited and doubling copies whole without changing what plays.
    static void completeSteps(Lane& lane, LaneKind kind);

    // Notes clamped to -12..12, duplicates dropped, ascending; never empty (the step value, clamped,
    // stands in for an empty chord).
    static NoteChord normalizedChord(const NoteChord& chord, int64_t stepValue);

    // Writes step i. A notes lane with chords keeps chord i rooted on the new value. False when i lies
    // outside the lane or the value is already there.
    static bool setStepValue(Lane& lane, int64_t i, int64_t value);

    // Adds (present) or removes a note of the chord at step i; a chord never loses its last note.
    // False when nothing changed.
    static bool setChordNote(Lane& lane, int64_t i, int64_t note, bool present);

    struct ChordMove {
        int64_t heldNote = 0; // the note the dragging gesture holds afterwards
        bool changed = false;
    };
    // Moves one note of the chord at step i; a move onto a note already there merges the two.
    static ChordMove moveChordNote(Lane& lane, int64_t i, int64_t from, int64_t to);

    // Whether resetting the lane would change nothing: every step at the kind's default and no chord
    // holding more than one note.
    static bool isAtDefaults(const Lane& lane, LaneKind kind);
    // Every step back to the kind's default (chords to that one note); the last step stays.
    static void resetLane(Lane& lane, LaneKind kind);

    // Copies the played steps onto the steps after them and doubles the last step (at most 64).
    static void doubleLength(Lane& lane);
    // Halves the last step (1 stays 1); steps stay.
    static void halveLength(Lane& lane);
    // Rotates the played steps (and chords) by one step.
    static void rotate(Lane& lane, bool left);

    // Whether the pattern has notes to shift: a notes lane with at least one step.
    static bool canShiftNotes(const Pattern& pattern);
    // Moves the played notes by delta semitones, wrapping at +-12 into the octave lane (clamped to
    // -3..3); a poly track moves whole chords. Stored values out of range are clamped first, so any
    // value and any delta give a bounded result at once.
    static void shiftNotes(Pattern& pattern, int64_t delta, bool poly);

    // The last step of every present lane (allLanes), or of the lane of kind (with the fix lane
    // following the notes lane).
    static void setLastStep(Pattern& pattern, LaneKind kind, int64_t value, bool allLanes);

    // Every notes step of every pattern keeps only the lowest note of its chord.
    static void collapseChords(Track& track);

    // Whether a pattern slot shows as empty: no gate step on and no control step above 0 within
    // their lanes' last steps.
    static bool isEmpty(const Pattern& pattern);
};

} // namespace kep
