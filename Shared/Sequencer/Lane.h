#pragma once

#include "Shared/Sequencer/LaneKind.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kep {

using NoteChord = std::vector<int64_t>;

// One lane of a pattern: a value per step and the last step played. A notes lane may also hold one
// chord per step, whose first note is always the step's own value.
struct Lane {
    static constexpr int64_t kDefaultLastStep = 16;
    static constexpr int64_t kStepCount = 64;

    int64_t lastStep = kDefaultLastStep;
    std::vector<int64_t> steps;
    std::optional<std::vector<NoteChord>> noteStepChords;

    // lastStep 16 and 64 steps of the kind's default value; a notes lane also holds 64 one-note chords.
    static Lane makeDefault(LaneKind kind);

    // The steps a loop over this lane may visit: lastStep bounded by the steps actually held.
    size_t playedStepCount() const;
    // The value of step i, or the fallback when the lane holds no such step.
    int64_t stepAt(int64_t i, int64_t fallback = 0) const;
    // Writes step i; a write past the lane's steps is skipped (returns false).
    bool setStepAt(int64_t i, int64_t value);

    NoteChord chordAtStep(int64_t i) const;
    void setChordAtStep(const NoteChord& chord, int64_t i);
    // Re-roots every chord on its step value after steps changed.
    void syncChordRootAtStep(int64_t i);
    // Follows a rotation of the first `count` steps by one step.
    void rotateChords(bool left, int64_t count);
    // Follows a copy of steps 0..count-1 onto count..2*count-1.
    void duplicateChords(int64_t count);

    bool operator==(const Lane&) const = default;
};

inline Lane defaultLaneSteps(LaneKind kind)
{
    return Lane::makeDefault(kind);
}

// Exactly steps.size() non-empty chords, chord i starting with steps[i].
std::vector<NoteChord> normalizedNoteStepChords(const std::vector<NoteChord>& chords,
                                                const std::vector<int64_t>& steps);

} // namespace kep
