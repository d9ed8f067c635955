#pragma once
// The 303 pattern generator's own state: a row of 16 pitch steps and a row of 16 time steps, edited
// in its dialog and written into the active track's selected pattern. Held by the store only; it is
// not part of the document.

#include "Shared/Sequencer/Pattern.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kep {

// Which row the generator's dialog edits.
enum class PatternGenerator303Mode { pitch, time };

struct PatternGenerator303PitchStep {
    static constexpr int64_t kDefaultPitch = 60;

    std::optional<int64_t> pitch = kDefaultPitch; // a MIDI note; none reads as 60
    int64_t octave = 0;                           // -1, 0 or +1 from the dialog
    bool accent = false;
    bool slide = false;

    bool operator==(const PatternGenerator303PitchStep&) const = default;
};

struct PatternGenerator303State {
    static constexpr size_t kStepCount = 16;
    // Time row entries.
    static constexpr int64_t kRest = 0;
    static constexpr int64_t kNote = 1;
    static constexpr int64_t kTie = 2;

    PatternGenerator303Mode mode = PatternGenerator303Mode::pitch;
    int64_t stepIndex = 0;
    std::vector<PatternGenerator303PitchStep> pitch = std::vector<PatternGenerator303PitchStep>(kStepCount);
    std::vector<int64_t> time = std::vector<int64_t>(kStepCount, kRest);
    int64_t noAccentVelocity = 100;
    int64_t accentVelocity = 127;

    // Rows cut or padded to 16 (default pitch steps, rests), time entries clamped to 0..2, velocities
    // to 0..127.
    static PatternGenerator303State make(PatternGenerator303Mode mode, int64_t stepIndex,
                                         std::vector<PatternGenerator303PitchStep> pitch, std::vector<int64_t> time,
                                         int64_t noAccentVelocity, int64_t accentVelocity);

    // The number of steps generated and reachable by the cursor for a gate lane's last step:
    // min(max(lastStep, 1), 16).
    static int64_t generatedStepCount(int64_t gateLastStep);

    // Writes the first generatedStepCount steps of the gate, tie, notes, fix, octave and velocity
    // lanes; every other step, the last steps, the other lanes, the direction and the resolution
    // stay. Missing lanes of those six kinds are added with their default content.
    void generateInto(Pattern& pattern) const;

    bool operator==(const PatternGenerator303State&) const = default;
};

} // namespace kep
