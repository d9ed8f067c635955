#pragma once
// Runs up to twenty-four voice filters side by side, one voice per vector lane. Every lane computes
// exactly what VoiceFilter::process computes for its voice; only the work is shared, and the
// lanes' chains of dependent operations overlap.

#include <array>
#include <cstdint>

#include "engine/VoiceFilter.h"

namespace kep {

class FilterLanes {
public:
    static constexpr int32_t kGroupLanes = 4; // lanes per group of interleaved samples
    static constexpr int32_t kMaxLanes = 24;
    static constexpr int32_t kMaxFrames = 256;

    enum class InstructionSet { kGeneric = 0, kAvx2 = 1, kAvx512 = 2 };

    // The most lanes one call takes on this machine: 24 with AVX-512, 8 with AVX2, else 4.
    static int32_t width();

    // Filters frames (at most kMaxFrames) of count lanes (1..width()) in place. The lanes come in
    // groups of four interleaved lanes: groups[g][4 i + k] is frame i of lane 4 g + k. Lane l
    // belongs to filters[l]; lowpassLfo[l][i] is the LFO's amount (-1..1) on the low-pass at
    // frame i, or lowpassLfo[l] is null. Only the frames at which a lane's cutoff is recomputed
    // are read: every 16 frames from its framesUntilUpdate(). Lanes of a group at or beyond count
    // are filtered as idle lanes and hold no result.
    void process(VoiceFilter* const* filters, float* const* groups, const double* const* lowpassLfo, int32_t frames,
                 int32_t count);

    // Whether this machine has the instruction set; tests and benchmarks can hold the kernels (and
    // the voice loops of VoiceLanes) to a lesser one (the default is the best the machine has).
    static bool supports(InstructionSet set);
    static void limitInstructionSet(InstructionSet set);
    // The instruction set in use: the best the machine has within the limit.
    static InstructionSet instructionSet();

private:
    // Lanes without a voice run a filter that is never switched on, groups without one scratch.
    VoiceFilter idle_;
    std::array<float, kGroupLanes * kMaxFrames> idleSamples_{};
};

} // namespace kep
