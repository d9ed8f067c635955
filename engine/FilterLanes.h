#pragma once
// Runs up to four voice filters side by side, one voice per vector lane. Every lane computes
// exactly what VoiceFilter::processBlock computes for its voice; only the work is shared.

#include <cstdint>

#include "engine/VoiceFilter.h"

namespace kep {

class FilterLanes {
public:
    static constexpr int32_t kLanes = 4;

    // Filters frames of four interleaved lanes in place: samples[4 i + l] is frame i of lane l.
    // Lane l (l < count, count 1..4) belongs to filters[l]; lowpassLfo[l][i] is the LFO's amount
    // (-1..1) on the low-pass at frame i, or lowpassLfo[l] is null. Only the frames at which a
    // lane's cutoff is recomputed are read: every 16 frames from its framesUntilUpdate(). Lanes
    // at or beyond count are left as they are.
    void process(VoiceFilter* const* filters, float* samples, const double* const* lowpassLfo, int32_t frames,
                 int32_t count);

    // Whether the four lanes run in one AVX2 register (else in pairs of SSE2 registers); tests
    // can force the pairs.
    static bool usesAvx2();
    static void forceGenericForTesting(bool generic);

private:
    // Lanes without a voice run a filter that is never switched on.
    VoiceFilter idle_;
};

} // namespace kep
