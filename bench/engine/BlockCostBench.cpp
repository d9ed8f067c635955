// What one small block costs the engine when it has little to do: 48 kHz, 64-frame blocks, six
// stereo outputs, no notes and the transport stopped; once with nothing changing at all, and once
// with one host slot parameter moving between two values every block. Prints nanoseconds of CPU
// per block.
//
// The cases run for as long as the library decides; the ".../blocks:20000" runs process a fixed
// number of blocks, so that an instruction count (valgrind --tool=callgrind, collecting inside
// kep::Engine::process) repeats exactly. Each case also prints how many blocks it processed in all,
// warm-up included, to divide such a count by.

#include <benchmark/benchmark.h>

#include "bench/support/BlockTimer.h"
#include "engine/Engine.h"
#include "vst3/support/HostProcessData.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 64;
constexpr int32_t kWarmUpBlocks = 100;
constexpr int64_t kFixedBlocks = 20000;

// Slot 2's low-pass: a slot parameter whose every change reaches the settings.
constexpr int32_t kSlot = 2;
constexpr int32_t kLowpassKind = 5;
constexpr int32_t kParameterId = 100000 + 32 * kSlot + kLowpassKind;

void smallBlocks(benchmark::State& state, bool hostChange) {
    kep::Engine engine;
    kep::vst3::HostProcessData host({2}, {2, 2, 2, 2, 2, 2}, kBlock, kRate);
    host.setPlaying(false);
    engine.setSampleRate(kRate);
    engine.setMaxBlockSize(kBlock);
    engine.setActive(true);

    int64_t processed = 0;
    bool high = false;
    auto runBlock = [&] {
        host.beginBlock(kBlock);
        if (hostChange) {
            // Alternating, so that every block really changes the setting.
            high = !high;
            host.inputChanges().addPoint(kParameterId, 0, high ? 0.75 : 0.25);
        }
        engine.process(host.data());
        host.endBlock();
        ++processed;
    };

    for (int32_t i = 0; i < kWarmUpBlocks; ++i) runBlock();

    const kep::bench::TimedBlocks timed = kep::bench::timeBlocks(state, [&] {
        runBlock();
        return host.channel(kep::vst3::kOutput, 5, 1)[kBlock - 1];
    });

    if (hostChange) {
        const int32_t lpf = engine.sampler().settings().slots[kSlot].filterLpf;
        if (lpf != (high ? 75 : 25)) state.SkipWithError("the host's change did not reach the slot's setting");
    }
    state.counters["ns_per_block"] = timed.blocks > 0 ? timed.cpuSeconds * 1e9 / static_cast<double>(timed.blocks) : 0.0;
    state.counters["process_calls"] = static_cast<double>(processed);
}

// Nothing a host can see changes.
void IdleBlock(benchmark::State& state) { smallBlocks(state, false); }
// One host slot parameter changes in every block.
void HostChangeBlock(benchmark::State& state) { smallBlocks(state, true); }

} // namespace

BENCHMARK(IdleBlock)->Unit(benchmark::kNanosecond);
BENCHMARK(HostChangeBlock)->Unit(benchmark::kNanosecond);
BENCHMARK(IdleBlock)->Name("IdleBlock/blocks:20000")->Iterations(kFixedBlocks)->Unit(benchmark::kNanosecond);
BENCHMARK(HostChangeBlock)->Name("HostChangeBlock/blocks:20000")->Iterations(kFixedBlocks)->Unit(benchmark::kNanosecond);
