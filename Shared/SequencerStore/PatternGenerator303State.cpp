/*
 * Turns the generator's two rows into lane values. make normalises the rows and velocities, and
 * generatedStepCount bounds how many steps are written. generateInto walks the time row step by
 * step: each note entry takes the next pitch step, and rests and ties carry the last one. The six
 * lanes are copied out of the pattern, written step by step, and moved back only at the end.
 */
#include "Shared/SequencerStore/PatternGenerator303State.h"

#include <algorithm>

namespace kep {

namespace {

// Any stored time entry outside rest..tie reads as the nearer end, e.g. 5 becomes a tie and -1 a
// rest.
int64_t clampedTime(int64_t value)
{
    return std::clamp<int64_t>(value, PatternGenerator303State::kRest, PatternGenerator303State::kTie);
}

// The notes-lane value and octave of a pitch step: C to B of the octave above middle C; anything
// below reads as C, the upper C as C one octave up.
std::pair<int64_t, int64_t> noteAndOctave(const PatternGenerator303PitchStep& step)
{
    const int64_t pitch = step.pitch.value_or(PatternGenerator303PitchStep::kDefaultPitch);
    const int64_t octave = std::clamp<int64_t>(step.octave, -3, 3);
    // Pitch 63 at octave 0 gives notes value 3, octave 0; pitch 72 at octave 3 gives value 0,
    // octave 3, because the raised octave is capped.
    if (pitch < 60)
        return {0, octave};
    if (pitch < 72)
        return {pitch - 60, octave};
    return {0, std::min<int64_t>(octave + 1, 3)};
}

} // namespace

PatternGenerator303State PatternGenerator303State::make(PatternGenerator303Mode mode, int64_t stepIndex,
                                                        std::vector<PatternGenerator303PitchStep> pitch,
                                                        std::vector<int64_t> time, int64_t noAccentVelocity,
                                                        int64_t accentVelocity)
{
    PatternGenerator303State state;
    state.mode = mode;
    state.stepIndex = stepIndex;
    // Missing pitch steps are padded with default-constructed steps, and longer rows are cut to
    // 16.
    pitch.resize(kStepCount);
    state.pitch = std::move(pitch);
    // The time row is padded with rests and then every entry is clamped, so rows built here hold
    // only 0..2.
    time.resize(kStepCount, kRest);
    for (int64_t& entry : time)
        entry = clampedTime(entry);
    state.time = std::move(time);
    state.noAccentVelocity = std::clamp<int64_t>(noAccentVelocity, 0, 127);
    state.accentVelocity = std::clamp<int64_t>(accentVelocity, 0, 127);
    return state;
}

int64_t PatternGenerator303State::generatedStepCount(int64_t gateLastStep)
{
    // A gate last step of 0 yields 1; 40 yields 16.
    return std::min<int64_t>(std::max<int64_t>(gateLastStep, 1), static_cast<int64_t>(kStepCount));
}

void PatternGenerator303State::generateInto(Pattern& pattern) const
{
    const int64_t n = generatedStepCount(pattern.lane(LaneKind::gate).lastStep);
    Lane gate = pattern.lane(LaneKind::gate);
    Lane tie = pattern.lane(LaneKind::tie);
    Lane notes = pattern.lane(LaneKind::notes);
    Lane fix = pattern.lane(LaneKind::fix);
    Lane octave = pattern.lane(LaneKind::octave);
    Lane velocity = pattern.lane(LaneKind::velocity);

    const PatternGenerator303PitchStep defaultStep;
    // The rows may have any length when assigned directly, so reads past the time row count as
    // rests.
    const auto timeAt = [this](int64_t i) {
        return i < static_cast<int64_t>(time.size()) ? clampedTime(time[static_cast<size_t>(i)]) : kRest;
    };
    // Counts note entries, not time steps: the third note entry takes pitch[2] wherever it sits in
    // the time row.
    size_t pitchCursor = 0;
    // Empty until the first note entry, so rests and ties before it use the default step (pitch
    // 60, no accent).
    std::optional<PatternGenerator303PitchStep> remembered;

    for (int64_t i = 0; i < n; ++i) {
        const int64_t kind = timeAt(i);
        const int64_t next = i + 1 < n ? timeAt(i + 1) : kRest; // the last step never ties into the first
        PatternGenerator303PitchStep step = defaultStep;
        if (kind == kNote) {
            // Note steps consume the pitch row in order; rests and ties carry the last note.
            if (pitchCursor < pitch.size())
                step = pitch[pitchCursor];
            else if (!pitch.empty())
                step = pitch.back();
            // The cursor also advances past the row's end, where the last pitch step repeats; an
            // empty pitch row leaves the default step.
            ++pitchCursor;
            remembered = step;
        } else if (remembered) {
            step = *remembered;
        }

        // Lanes shorter than the generated steps are written only as far as they reach.
        const auto [noteValue, octaveValue] = noteAndOctave(step);
        // Only when setStepAt reports a write is the chord at step i re-rooted on the new value.
        if (notes.setStepAt(i, noteValue))
            notes.syncChordRootAtStep(i);
        // Every generated step gets fix 1, whatever its time entry.
        fix.setStepAt(i, 1);
        octave.setStepAt(i, octaveValue);
        // Rest and tie steps keep the carried step's accent, so they take its velocity too.
        velocity.setStepAt(i, step.accent ? accentVelocity : noAccentVelocity);

        if (kind == kNote) {
            // Note then note with slide gives 2; note then tie gives 1, or 2 with slide; note
            // before a rest, or a plain note, gives 0.
            int64_t tieValue = 0;
            if (next == kNote && step.slide)
                tieValue = 2;
            else if (next == kTie)
                tieValue = step.slide ? 2 : 1;
            gate.setStepAt(i, 1);
            tie.setStepAt(i, tieValue);
        } else {
            gate.setStepAt(i, 0);
            tie.setStepAt(i, 0);
        }
    }

    // Assigning the finished lanes back also stores lanes of these kinds that the pattern did not
    // hold.
    pattern.lanes[LaneKind::gate] = std::move(gate);
    pattern.lanes[LaneKind::tie] = std::move(tie);
    pattern.lanes[LaneKind::notes] = std::move(notes);
    pattern.lanes[LaneKind::fix] = std::move(fix);
    pattern.lanes[LaneKind::octave] = std::move(octave);
    pattern.lanes[LaneKind::velocity] = std::move(velocity);
}

} // namespace kep
