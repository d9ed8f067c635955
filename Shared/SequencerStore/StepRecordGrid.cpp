/*
 * Pure arithmetic with no shared state. It snaps a beat to a grid step counted from an anchor, and
 * splits a note into scale degree and octave relative to a root.
 */
#include "Shared/SequencerStore/StepRecordGrid.h"

#include <algorithm>
#include <cmath>

namespace kep {

namespace {

// Doubles in [-2^63, 2^63) convert to int64 exactly; anything else (NaN included) does not fit.
bool fitsInt64(double value)
{
    return value >= -9223372036854775808.0 && value < 9223372036854775808.0;
}

} // namespace

std::optional<SnappedStep> snapBeatToGrid(double beat, double grid, double anchor)
{
    // A NaN grid also fails grid > 0, so it too falls back to 0.25.
    const double g = grid > 0 ? grid : 0.25;
    // Example: beat 1.1, grid 0.25 and anchor 0.6 give n = 4 and anchorSteps = 2, so the global
    // step is 2 and the boundary beat 1.0.
    const double n = std::round(beat / g);
    const double anchorSteps = std::floor(anchor / g);
    if (!fitsInt64(n) || !fitsInt64(anchorSteps))
        return std::nullopt;
    const auto steps = static_cast<int64_t>(n);
    const auto offset = static_cast<int64_t>(anchorSteps);
    int64_t global = 0;
    // Both values can fit while their difference still overflows, as with a large positive step
    // less a large negative anchor.
    if (__builtin_sub_overflow(steps, offset, &global))
        return std::nullopt;
    return SnappedStep{global, n * g};
}

DegreeAndOctave noteToDegreeAndOctave(int64_t note, int64_t root)
{
    const int64_t d = std::clamp<int64_t>(note, 0, 127) - root;
    int64_t degree = d % 12;
    // % truncates toward zero, so a negative remainder is moved up by 12. Note 60 with root 62
    // gives d = -2, degree 10 and octave (-2 - 10) / 12 = -1; the division is always exact.
    if (degree < 0)
        degree += 12;
    const int64_t octave = (d - degree) / 12;
    return DegreeAndOctave{degree, std::clamp<int64_t>(octave, -3, 3)};
}

} // namespace kep
