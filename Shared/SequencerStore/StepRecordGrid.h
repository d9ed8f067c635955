#pragma once
// The arithmetic of recording a played note into the step grid: which step a beat falls on, and
// which scale degree and octave a note is.

#include <cstdint>
#include <optional>

namespace kep {

struct SnappedStep {
    int64_t globalStep = 0;
    double boundaryBeat = 0;
};

// n = beat / grid rounded half away from zero; the global step is n - floor(anchor / grid) and the
// boundary beat n x grid. A grid not above 0 counts as 0.25. None when the beat or the anchor is
// not finite or the step does not fit in 64 bits.
std::optional<SnappedStep> snapBeatToGrid(double beat, double grid, double anchor);

struct DegreeAndOctave {
    int64_t degree = 0;  // 0..11
    int64_t octave = 0;  // -3..3
};

// The note clamped to 0..127, counted from root: the remainder by 12 and the octave, clamped.
DegreeAndOctave noteToDegreeAndOctave(int64_t note, int64_t root);

} // namespace kep
