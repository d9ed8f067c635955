// The vector filter lanes compute exactly what a voice filter computes on its own, in every
// kernel width and instruction set the machine has.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/FilterLanes.h"
#include "engine/VoiceFilter.h"

namespace kep::test {
namespace {

// Parameters that switch filters in and out block by block for the first 24 blocks, then hold
// still so that the mixes settle and the steady paths run.
VoiceFilter::Parameters laneParameters(int32_t lane, int32_t block) {
    // kind = lane % 4 picks what moves: kind 1 adds velocity to LPF, kind 2 switches gain 60 on
    // and off in pairs of blocks, and kind 3 routes the LFO to target 1. moving stops at 24, so
    // from block 24 on every lane's parameters hold. HPF is off when (lane + moving) % 3 == 0; for
    // example, lane 1 at block 2 gives 3 % 3 == 0.
    VoiceFilter::Parameters p;
    const int32_t kind = lane % 4;
    const int32_t moving = block < 24 ? block : 24;
    p.sampleRate = 48000.0;
    p.hpf = (lane + moving) % 3 == 0 ? 0 : std::min(20 * kind + 3 * moving + lane, 100);
    p.gain = kind == 2 && block < 24 && (block + lane / 4) % 4 < 2 ? 60 : 0;
    p.lpf = (moving + lane) % 5 == 4 ? 100 : std::min(30 + 10 * kind + moving + lane, 100);
    p.velToLpf = kind == 1 ? 40 : 0;
    p.lfoDepth = kind == 3 ? 80 : 0;
    p.lfoTarget = kind == 3 ? 1 : 0;
    p.hpfReso = 10 * kind + lane;
    p.lpfReso = 25 * kind + lane;
    return p;
}

// The same lanes are run twice: through FilterLanes with 'together', and frame by frame through
// separate VoiceFilters with 'alone'. Both sets get identical restarts, updates and velocity
// offsets, and the outputs must match bit for bit.
void compareWithSingleFilters(int32_t lanes) {
    FilterCurves curves;
    curves.build(48000.0);
    constexpr int32_t kMax = FilterLanes::kMaxLanes;
    std::array<VoiceFilter, kMax> together;
    std::array<VoiceFilter, kMax> alone;
    for (int32_t l = 0; l < kMax; ++l) {
        together[static_cast<size_t>(l)].setCurves(&curves);
        alone[static_cast<size_t>(l)].setCurves(&curves);
    }
    FilterLanes filterLanes;
    constexpr int32_t kFrames = 128;
    // Lanes are interleaved in groups of four, each group 4 x kFrames floats. Frame i of lane l
    // sits at (l / 4) x 4 x kFrames + 4i + l % 4; for example, lane 5 frame 2 is at 512 + 8 + 1 =
    // 521.
    std::vector<float> interleaved(static_cast<size_t>(kMax) * kFrames);
    std::array<float*, kMax / 4> groups{};
    for (int32_t g = 0; g < kMax / 4; ++g) groups[static_cast<size_t>(g)] = interleaved.data() + 4 * kFrames * g;
    std::array<std::vector<double>, kMax> modulation;
    // A 32-bit linear congruential generator with a fixed seed, so every run filters the same
    // noise. Its top 24 bits are centred and scaled into [-1, 1).
    uint32_t noise = 12345;
    for (int32_t block = 0; block < 48; ++block) {
        std::array<VoiceFilter*, kMax> filters{};
        std::array<const double*, kMax> mods{};
        for (int32_t l = 0; l < lanes; ++l) {
            const auto u = static_cast<size_t>(l);
            // Restarts and velocity changes put the lanes' cutoff updates out of step.
            if ((block == 20 && l == 0) || (block == 7 + l % 5 && l >= 4)) {
                together[u].restart();
                alone[u].restart();
            }
            const VoiceFilter::Parameters p = laneParameters(l, block);
            together[u].update(p);
            alone[u].update(p);
            // Only kind 1 lanes get a velocity offset, cycling through 0, 10 and 20 until block 24
            // and then holding.
            const double velocity = l % 4 == 1 ? 10.0 * ((std::min(block, 24) + l) % 3) : 0.0;
            together[u].setVelocityOffset(velocity);
            alone[u].setVelocityOffset(velocity);
            modulation[u].resize(kFrames);
            for (int32_t i = 0; i < kFrames; ++i)
                modulation[u][static_cast<size_t>(i)] = std::sin(0.01 * (block * kFrames + i) + l);
            filters[u] = &together[u];
            mods[u] = modulation[u].data();
        }
        for (float& x : interleaved) {
            noise = noise * 1664525u + 1013904223u;
            x = static_cast<float>(static_cast<int32_t>(noise >> 8) - (1 << 23)) / static_cast<float>(1 << 23);
        }
        // process filters interleaved in place, so the unfiltered input is kept for the lone
        // filters.
        const std::vector<float> input = interleaved;
        // Frames of block 11 come in two calls, as when a block is split by an event.
        const int32_t split = block == 11 ? 37 : kFrames;
        filterLanes.process(filters.data(), groups.data(), mods.data(), split, lanes);
        if (split < kFrames) {
            std::array<float*, kMax / 4> rest{};
            std::array<const double*, kMax> restMods{};
            for (int32_t g = 0; g < kMax / 4; ++g) rest[static_cast<size_t>(g)] = groups[static_cast<size_t>(g)] + 4 * split;
            for (int32_t l = 0; l < lanes; ++l) restMods[static_cast<size_t>(l)] = mods[static_cast<size_t>(l)] + split;
            filterLanes.process(filters.data(), rest.data(), restMods.data(), kFrames - split, lanes);
        }
        for (int32_t l = 0; l < lanes; ++l) {
            const auto u = static_cast<size_t>(l);
            const size_t base = static_cast<size_t>(l / 4) * 4 * kFrames + static_cast<size_t>(l % 4);
            for (int32_t i = 0; i < kFrames; ++i) {
                // The lone filter gets, one frame at a time, the same modulation sample the lanes
                // read, scaled by 100 and held to plus or minus 100.
                alone[u].setLfoModulation(std::clamp(modulation[u][static_cast<size_t>(i)] * 100.0, -100.0, 100.0));
                const float expected = alone[u].process(input[base + 4 * static_cast<size_t>(i)]);
                ASSERT_EQ(interleaved[base + 4 * static_cast<size_t>(i)], expected)
                    << "block " << block << " lane " << l << " frame " << i;
            }
        }
    }
}

TEST(FilterLanesTest, LanesMatchSingleFiltersExactly) {
    using Set = FilterLanes::InstructionSet;
    // Each instruction set the machine supports is tried with every lane count from 1 to width().
    // The last line leaves the limit at kAvx512 for tests that run later.
    for (Set set : {Set::kGeneric, Set::kAvx2, Set::kAvx512}) {
        if (!FilterLanes::supports(set)) continue;
        SCOPED_TRACE(static_cast<int>(set));
        FilterLanes::limitInstructionSet(set);
        for (int32_t lanes = 1; lanes <= FilterLanes::width(); ++lanes) {
            SCOPED_TRACE(lanes);
            compareWithSingleFilters(lanes);
        }
    }
    FilterLanes::limitInstructionSet(Set::kAvx512);
}

} // namespace
} // namespace kep::test
