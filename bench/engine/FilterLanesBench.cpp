// Cost of the voice filters alone, run side by side: high-pass and resonant low-pass, each
// lane's low-pass cutoff moved by an LFO, 128-frame calls at 48 kHz. Prints nanoseconds per
// frame of one lane, for each width and instruction set the machine has.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/FilterLanes.h"
#include "engine/VoiceFilter.h"

namespace {

constexpr int32_t kFrames = 128;
constexpr int64_t kPeriod = 48000;

void filterLanes(benchmark::State& state, kep::FilterLanes::InstructionSet set, int32_t lanes, bool together) {
    if (!kep::FilterLanes::supports(set)) {
        state.SkipWithError("the machine lacks the instruction set");
        return;
    }
    kep::FilterLanes::limitInstructionSet(set);
    constexpr int32_t kMax = kep::FilterLanes::kMaxLanes;
    kep::FilterCurves curves;
    curves.build(48000.0);
    std::array<kep::VoiceFilter, kMax> filters;
    std::array<kep::VoiceFilter*, kMax> pointers{};
    std::array<const double*, kMax> lfoPointers{};
    for (int32_t l = 0; l < kMax; ++l) {
        const auto u = static_cast<size_t>(l);
        filters[u].setCurves(&curves);
        kep::VoiceFilter::Parameters p;
        p.sampleRate = 48000.0;
        p.hpf = 30;
        p.hpfReso = 50;
        p.lpf = 60;
        p.lpfReso = 60;
        p.lfoDepth = 50;
        p.lfoTarget = 1;
        filters[u].update(p);
        // Updates of every lane at the same frames, or each lane at frames of its own.
        if (!together) {
            std::vector<float> warm(static_cast<size_t>(l % 16) + 1, 0.0f);
            for (float& x : warm) x = filters[u].process(x);
        }
        pointers[u] = &filters[u];
    }
    // A slow LFO like the engine's (1 Hz, depth 50), read by every lane from its own phase.
    std::vector<double> lfo(static_cast<size_t>(kPeriod + kFrames));
    for (size_t i = 0; i < lfo.size(); ++i) lfo[i] = 0.5 * std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / kPeriod);
    std::vector<float> noise(static_cast<size_t>(kMax) * kFrames * 8);
    uint32_t seed = 1;
    for (float& x : noise) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<float>(static_cast<int32_t>(seed >> 8) - (1 << 23)) * (0.3f / static_cast<float>(1 << 23));
    }
    std::vector<float> samples(static_cast<size_t>(kMax) * kFrames);
    std::array<float*, kMax / 4> groups{};
    for (int32_t g = 0; g < kMax / 4; ++g) groups[static_cast<size_t>(g)] = samples.data() + 4 * kFrames * g;
    kep::FilterLanes runner;
    int64_t calls = 0;
    for (auto _ : state) {
        // Fresh input and the LFO's next stretch, as the voices' sources and LFOs give them.
        std::copy_n(noise.begin() + static_cast<long>((calls % 8) * static_cast<int64_t>(samples.size())), samples.size(),
                    samples.begin());
        for (int32_t l = 0; l < lanes; ++l)
            lfoPointers[static_cast<size_t>(l)] =
                lfo.data() + (calls * kFrames + (together ? 0 : 997 * l)) % kPeriod;
        runner.process(pointers.data(), groups.data(), lfoPointers.data(), kFrames, lanes);
        benchmark::DoNotOptimize(samples.data());
        ++calls;
    }
    state.counters["ns_per_lane_frame"] = benchmark::Counter(static_cast<double>(calls) * kFrames * lanes,
                                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    kep::FilterLanes::limitInstructionSet(kep::FilterLanes::InstructionSet::kAvx512);
}

using Set = kep::FilterLanes::InstructionSet;

void FilterLanesAvx512x24(benchmark::State& state) { filterLanes(state, Set::kAvx512, 24, true); }
void FilterLanesAvx512x16(benchmark::State& state) { filterLanes(state, Set::kAvx512, 16, true); }
void FilterLanesAvx512x16Staggered(benchmark::State& state) { filterLanes(state, Set::kAvx512, 16, false); }
void FilterLanesAvx512x8(benchmark::State& state) { filterLanes(state, Set::kAvx512, 8, true); }
void FilterLanesAvx512x4(benchmark::State& state) { filterLanes(state, Set::kAvx512, 4, true); }
void FilterLanesAvx2x8(benchmark::State& state) { filterLanes(state, Set::kAvx2, 8, true); }
void FilterLanesAvx2x4(benchmark::State& state) { filterLanes(state, Set::kAvx2, 4, true); }
void FilterLanesBaseline4(benchmark::State& state) { filterLanes(state, Set::kGeneric, 4, true); }

} // namespace

BENCHMARK(FilterLanesAvx512x24);
BENCHMARK(FilterLanesAvx512x16);
BENCHMARK(FilterLanesAvx512x16Staggered);
BENCHMARK(FilterLanesAvx512x8);
BENCHMARK(FilterLanesAvx512x4);
BENCHMARK(FilterLanesAvx2x8);
BENCHMARK(FilterLanesAvx2x4);
BENCHMARK(FilterLanesBaseline4);
