// Render cost of the engine at full load: 48 kHz, 128-frame blocks, six slots each holding a
// 10 s looping sample with all six voices sounding (36 voices), high-pass and low-pass with
// resonance, an LFO on the low-pass and all six stereo outputs. Prints nanoseconds per output
// frame and the real-time factor (seconds of audio per second of CPU on one core).
//
// The cases run for as long as the library decides; the ".../blocks:7500" runs render a fixed
// 20 s of audio, so that an instruction count (valgrind --tool=callgrind) repeats exactly.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "bench/support/BlockTimer.h"
#include "engine/Engine.h"
#include "engine/FilterLanes.h"
#include "vst3/support/HostProcessData.h"

namespace {

constexpr double kRate = 48000.0;

constexpr int32_t kBlock = 128;

std::vector<int32_t> encode(const kep::SamplerSettings& s) {
    std::vector<int32_t> w(kep::kEngineConfigWords, 0);
    w[0] = s.mode;
    w[1] = s.masterOutputDb;
    for (size_t k = 0; k < 6; ++k) {
        const kep::SlotSettings& x = s.slots[k];
        const int32_t values[41] = {x.sampleLengthSmpl, x.sampleStartSmpl, x.sampleEndSmpl, x.sampleStartPm,
                                    x.sampleEndPm, x.sampleLoopPm, x.sampleStartOffsetSmpl, x.sampleEndOffsetSmpl,
                                    x.sampleLoopOffsetSmpl, x.sampleGainDb, x.loopMode, x.loopCrossfadePerc,
                                    x.randomStartPerc, x.mute, x.solo, x.rootKey, x.octave, x.coarse, x.fine,
                                    x.lfoRate, x.lfoDepth, x.lfoDelay, x.lfoTarget, x.lfoPhaseMode, x.filterHpf,
                                    x.filterGain, x.filterLpf, x.filterVelToLpf, x.filterHpfReso, x.filterLpfReso,
                                    x.envAttack, x.envRelease, x.outputSpread, x.outputPan, x.outputLevel, x.channel,
                                    x.key, x.velToLevel, x.synthVoiceMode, x.portamentoTime, x.output};
        std::copy(values, values + 41, w.begin() + 2 + 41 * static_cast<long>(k));
    }
    return w;
}

void fullLoad(benchmark::State& state, int32_t lfoPhaseMode, bool staggered = false) {
    kep::Engine engine;
    kep::vst3::HostProcessData host({2}, {2, 2, 2, 2, 2, 2}, kBlock, kRate);
    host.setPlaying(false);
    engine.setSampleRate(kRate);
    engine.setMaxBlockSize(kBlock);
    engine.setActive(true);
    auto runBlock = [&] {
        host.beginBlock(kBlock);
        engine.process(host.data());
        host.endBlock();
    };

    const auto sampleFrames = static_cast<int32_t>(10 * kRate); // 10 s
    for (int32_t slot = 0; slot < 6; ++slot) {
        // Two partials, made with rotations rather than a sine per frame.
        std::vector<float> samples(static_cast<size_t>(sampleFrames));
        double s1 = 0.0, c1 = 1.0, s2 = 0.0, c2 = 1.0;
        const double w1 = 2.0 * std::numbers::pi * (110.0 + 37.0 * slot) / kRate;
        const double w2 = 2.0 * std::numbers::pi * 3111.0 / kRate;
        const double r1s = std::sin(w1), r1c = std::cos(w1), r2s = std::sin(w2), r2c = std::cos(w2);
        for (int32_t i = 0; i < sampleFrames; ++i) {
            samples[static_cast<size_t>(i)] = static_cast<float>(0.3 * s1 + 0.1 * s2);
            const double n1 = s1 * r1c + c1 * r1s;
            c1 = c1 * r1c - s1 * r1s;
            s1 = n1;
            const double n2 = s2 * r2c + c2 * r2s;
            c2 = c2 * r2c - s2 * r2s;
            s2 = n2;
        }
        engine.sampler().loadSlotSample(slot, samples.data(), sampleFrames, kRate);
    }
    runBlock();

    kep::SamplerSettings settings = engine.sampler().settings();
    for (int32_t i = 0; i < 6; ++i) {
        kep::SlotSettings& s = settings.slots[static_cast<size_t>(i)];
        s.loopMode = 1;
        s.sampleLoopPm = 100;
        s.loopCrossfadePerc = 20;
        s.filterHpf = 30;
        s.filterHpfReso = 50;
        s.filterLpf = 60;
        s.filterLpfReso = 60;
        s.lfoTarget = 1;
        s.lfoDepth = 50;
        s.lfoRate = 40;
        s.lfoPhaseMode = lfoPhaseMode;
        s.outputSpread = 25;
        s.output = i;
        if (lfoPhaseMode == 2) {
            s.filterHpf = 0;
            s.filterLpf = 100;
            s.lfoDepth = 0;
            s.lfoPhaseMode = 1;
        }
    }
    const std::vector<int32_t> words = encode(settings);
    engine.sampler().applyConfig(words.data(), static_cast<int32_t>(words.size()));
    runBlock();
    // Notes at the block's first frame, or spread over it so that the voices' filter updates fall
    // on different frames, as they do when a musician plays.
    for (int32_t slot = 0; slot < 6; ++slot)
        for (int32_t v = 0; v < 6; ++v)
            host.inputEvents().addNoteOn(staggered ? (7 * (6 * slot + v)) % kBlock : 0, static_cast<int16_t>(slot),
                                         static_cast<int16_t>(48 + 5 * v), 0.8f);
    for (int32_t i = 0; i < 100; ++i) runBlock();
    if (engine.sampler().activeVoiceCount() != 36) {
        state.SkipWithError("not all 36 voices sound");
        return;
    }

    const kep::bench::TimedBlocks timed = kep::bench::timeBlocks(state, [&] {
        runBlock();
        return host.channel(kep::vst3::kOutput, 5, 1)[kBlock - 1];
    });
    if (engine.sampler().activeVoiceCount() != 36) state.SkipWithError("voices ended during the run");

    // Per output frame, and seconds of audio per second of CPU on this core.
    const double rendered = static_cast<double>(timed.blocks) * kBlock;
    state.counters["ns_per_frame"] = timed.cpuSeconds * 1e9 / rendered;
    state.counters["realtime_factor"] = rendered / kRate / timed.cpuSeconds;
}

// The LFO in its default free-running mode, one per slot.
void FullLoadFreeLfo(benchmark::State& state) { fullLoad(state, 1); }
// The LFO restarting with every note, one per voice.
void FullLoadTrigLfo(benchmark::State& state) { fullLoad(state, 0); }
// One LFO per voice, the notes spread over a block.
void FullLoadTrigLfoStaggered(benchmark::State& state) { fullLoad(state, 0, true); }
// For comparison: the same voices with filters and LFO off.
void FullLoadNoFilters(benchmark::State& state) { fullLoad(state, 2); }
// The filters held to AVX2, as on machines without AVX-512 (the voice loops use AVX2 either way),
// and everything held to the baseline, as on machines without AVX2.
void withInstructionSet(benchmark::State& state, kep::FilterLanes::InstructionSet set, int32_t lfoPhaseMode) {
    kep::FilterLanes::limitInstructionSet(set);
    fullLoad(state, lfoPhaseMode);
    kep::FilterLanes::limitInstructionSet(kep::FilterLanes::InstructionSet::kAvx512);
}
void FullLoadFreeLfoAvx2(benchmark::State& state) {
    withInstructionSet(state, kep::FilterLanes::InstructionSet::kAvx2, 1);
}
void FullLoadTrigLfoAvx2(benchmark::State& state) {
    withInstructionSet(state, kep::FilterLanes::InstructionSet::kAvx2, 0);
}
void FullLoadFreeLfoBaseline(benchmark::State& state) {
    withInstructionSet(state, kep::FilterLanes::InstructionSet::kGeneric, 1);
}
void FullLoadTrigLfoBaseline(benchmark::State& state) {
    withInstructionSet(state, kep::FilterLanes::InstructionSet::kGeneric, 0);
}

constexpr int64_t kFixedBlocks = 7500; // 20 s at 48 kHz

} // namespace

BENCHMARK(FullLoadFreeLfo)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullLoadTrigLfo)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullLoadTrigLfoStaggered)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullLoadNoFilters)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullLoadFreeLfoAvx2)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullLoadTrigLfoAvx2)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullLoadFreeLfoBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullLoadTrigLfoBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullLoadFreeLfo)->Name("FullLoadFreeLfo/blocks:7500")->Iterations(kFixedBlocks)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullLoadTrigLfo)->Name("FullLoadTrigLfo/blocks:7500")->Iterations(kFixedBlocks)->Unit(benchmark::kMicrosecond);
