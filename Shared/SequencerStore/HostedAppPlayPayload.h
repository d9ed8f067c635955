#pragma once
// The play configuration as the store hands it to the engine side: the track configurations
// flattened into integer lists (one entry per track, 64 per track for step lanes, 17 per step for
// chord notes, 16 per track for output-chord intervals), the note pool and the swing.

#include <cstdint>
#include <vector>

#include "Shared/SequencerStore/AppPlayTrackConfig.h"

namespace kep {

struct HostedAppPlayPayload {
    static constexpr size_t kChordValuesPerStep = 17;
    static constexpr size_t kOutputChordIntervals = 16;

    int64_t trackCount = 0;
    std::vector<int64_t> resolutions;
    std::vector<int64_t> channels;
    std::vector<int64_t> trackMutes;
    std::vector<int64_t> ccANumbers;
    std::vector<int64_t> ccBNumbers;
    std::vector<int64_t> portamentoCCs;
    std::vector<int64_t> portamentoOnValues;
    std::vector<int64_t> portamentoOffValues;
    std::vector<int64_t> lastSteps;
    std::vector<int64_t> directions;
    std::vector<int64_t> tieLastSteps;
    std::vector<int64_t> notesLastSteps;
    std::vector<int64_t> octaveLastSteps;
    std::vector<int64_t> velocityLastSteps;
    std::vector<int64_t> lengthLastSteps;
    std::vector<int64_t> probabilityLastSteps;
    std::vector<int64_t> ccALastSteps;
    std::vector<int64_t> ccBLastSteps;
    std::vector<int64_t> gateSteps;
    std::vector<int64_t> tieSteps;
    std::vector<int64_t> notesSteps;
    std::vector<int64_t> noteStepChordCounts;
    std::vector<int64_t> noteStepChordValues;
    std::vector<int64_t> octaveSteps;
    std::vector<int64_t> velocitySteps;
    std::vector<int64_t> lengthSteps;
    std::vector<int64_t> probabilitySteps;
    std::vector<int64_t> ccASteps;
    std::vector<int64_t> ccBSteps;
    std::vector<int64_t> fillModes;
    std::vector<int64_t> fixSteps;
    std::vector<int64_t> trackOctaves;
    std::vector<int64_t> trackTransposes;
    std::vector<int64_t> outputChordCounts;
    std::vector<int64_t> outputChordIntervals;
    std::vector<int64_t> notePool;
    int64_t swingPercent = 50;

    // makeHostedAppPlayPayload: pure; a step's chord is cut so that its notes times (output-chord
    // notes + 1) never exceed 17.
    static HostedAppPlayPayload make(const std::vector<AppPlayTrackConfig>& configs,
                                     const std::vector<int64_t>& notePool, int64_t swingPercent);

    bool operator==(const HostedAppPlayPayload&) const = default;
};

// The engine's sequencer configuration buffer: exactly 11112 int32 words beginning with the magic
// "KEP1", every list written into its fixed run (cut when longer, padded with 0 when shorter) and
// every value clamped to the int32 range.
inline constexpr size_t kSequencerConfigBufferWords = 11112;
std::vector<int32_t> packSequencerConfigBuffer(const HostedAppPlayPayload& payload);

} // namespace kep
