// The vector filter lanes compute exactly what a voice filter computes on its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/FilterLanes.h"
#include "engine/VoiceFilter.h"

namespace kep::test {
namespace {

VoiceFilter::Parameters laneParameters(int32_t lane, int32_t block) {
    VoiceFilter::Parameters p;
    p.sampleRate = 48000.0;
    p.hpf = (lane + block) % 3 == 0 ? 0 : 20 * lane + 3 * block;
    p.gain = lane == 2 && block % 4 < 2 ? 60 : 0;
    p.lpf = block % 5 == 4 ? 100 : 30 + 10 * lane + block;
    p.velToLpf = lane == 1 ? 40 : 0;
    p.lfoDepth = lane == 3 ? 80 : 0;
    p.lfoTarget = lane == 3 ? 1 : 0;
    p.hpfReso = 10 * lane;
    p.lpfReso = 25 * lane;
    return p;
}

void compareWithSingleFilters(int32_t lanes) {
    FilterCurves curves;
    curves.build(48000.0);
    std::array<VoiceFilter, 4> together;
    std::array<VoiceFilter, 4> alone;
    for (int32_t l = 0; l < 4; ++l) {
        together[static_cast<size_t>(l)].setCurves(&curves);
        alone[static_cast<size_t>(l)].setCurves(&curves);
    }
    FilterLanes filterLanes;
    constexpr int32_t kFrames = 128;
    std::vector<float> interleaved(4 * kFrames);
    std::array<std::vector<double>, 4> modulation;
    uint32_t noise = 12345;
    for (int32_t block = 0; block < 40; ++block) {
        std::array<VoiceFilter*, 4> filters{};
        std::array<const double*, 4> mods{};
        for (int32_t l = 0; l < lanes; ++l) {
            const auto u = static_cast<size_t>(l);
            if (block == 20 && l == 0) {
                together[u].restart();
                alone[u].restart();
            }
            const VoiceFilter::Parameters p = laneParameters(l, block);
            together[u].update(p);
            alone[u].update(p);
            const double velocity = l == 1 ? 10.0 * (block % 3) : 0.0;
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
        std::vector<float> input = interleaved;
        filterLanes.process(filters.data(), interleaved.data(), mods.data(), kFrames, lanes);
        for (int32_t l = 0; l < lanes; ++l) {
            const auto u = static_cast<size_t>(l);
            for (int32_t i = 0; i < kFrames; ++i) {
                alone[u].setLfoModulation(std::clamp(modulation[u][static_cast<size_t>(i)] * 100.0, -100.0, 100.0));
                const float expected = alone[u].process(input[static_cast<size_t>(4 * i + l)]);
                ASSERT_EQ(interleaved[static_cast<size_t>(4 * i + l)], expected)
                    << "block " << block << " lane " << l << " frame " << i;
            }
        }
    }
}

TEST(FilterLanesTest, LanesMatchSingleFiltersExactly) {
    for (bool generic : {false, true}) {
        SCOPED_TRACE(generic);
        FilterLanes::forceGenericForTesting(generic);
        for (int32_t lanes = 1; lanes <= 4; ++lanes) {
            SCOPED_TRACE(lanes);
            compareWithSingleFilters(lanes);
        }
    }
    FilterLanes::forceGenericForTesting(false);
}

} // namespace
} // namespace kep::test
