#pragma once
// One note recorded into the step grid while the transport runs, waiting for the grid boundary at
// which its step starts.

#include <cstdint>

namespace kep {

struct PendingStepRecordCommit {
    int64_t trackIndex = 0;
    int64_t patternIndex = 0;
    int64_t laneStep = 0;
    int64_t noteClass = 0;     // 0..11, counted from C
    int64_t noteOctave = 0;    // -3..3, counted from middle C
    int64_t noteVelocity = 100;
    double boundaryBeat = 0;

    bool operator==(const PendingStepRecordCommit&) const = default;
};

} // namespace kep
