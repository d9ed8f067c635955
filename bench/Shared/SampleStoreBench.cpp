// What the sample store spends on the host state snapshot with six full slots (30 s at 32000 Hz):
// an edit renews it on the next turn of the loop, the host's thread only copies a pointer.

#include <benchmark/benchmark.h>

#include "platform/ManualRunLoop.h"
#include "platform/UserDefaults.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/WavCodec.h"

namespace {

kep::SamplePreset fullPreset(int seed = 0) {
    kep::SamplePreset preset = kep::makeDefaultSamplePreset();
    for (int i = 0; i < 6; ++i) {
        std::vector<int16_t> frames(960000);
        for (size_t f = 0; f < frames.size(); ++f)
            frames[f] = static_cast<int16_t>(((f * 37 + i + seed) % 4096 - 2048) * 16);
        preset.slots[i].sampleData = kep::SampleBytes(*kep::encodeWAV(frames, 32000));
        preset.slots[i].sampleID = "sample-" + std::to_string(i);
        preset.slots[i].sampleLengthSmpl = 960000;
    }
    return preset;
}

struct FullStore {
    kep::platform::ManualRunLoop loop;
    kep::platform::UserDefaults defaults{std::filesystem::path()};
    kep::SampleStore store{loop, &defaults};
    FullStore() {
        store.preset.set(fullPreset());
        loop.runPending();
    }
};

// A knob turn: one edit step, then the loop renews the snapshot (the samples' text is reused).
void editAndRenewSnapshot(benchmark::State& state) {
    FullStore full;
    int64_t value = 0;
    for (auto _ : state) {
        full.loop.advance(1.0);
        full.store.setSelectedSlotField(&kep::SampleSlot::filterLpf, value++ % 100);
        full.loop.runPending();
    }
    state.counters["snapshot_MB"] = double(full.store.hostStateSnapshot()->size()) / 1e6;
}
BENCHMARK(editAndRenewSnapshot)->Unit(benchmark::kMillisecond);

// The same with the sequencer half present: the combined document is written compactly.
void editAndRenewCombinedSnapshot(benchmark::State& state) {
    FullStore full;
    const std::string steps = R"({"version":"v14","tracks":[]})";
    full.store.drumsEncodeStepsHalf = [&] { return std::optional<std::vector<uint8_t>>({steps.begin(), steps.end()}); };
    int64_t value = 0;
    for (auto _ : state) {
        full.loop.advance(1.0);
        full.store.setSelectedSlotField(&kep::SampleSlot::filterLpf, value++ % 100);
        full.loop.runPending();
    }
    state.counters["snapshot_MB"] = double(full.store.hostStateSnapshot()->size()) / 1e6;
}
BENCHMARK(editAndRenewCombinedSnapshot)->Unit(benchmark::kMillisecond);

// A new sample in one slot (a load, a trim): its text is encoded once, the others are shared.
void replaceSampleAndRenewSnapshot(benchmark::State& state) {
    FullStore full;
    const kep::SamplePreset sources[2] = {fullPreset(1), fullPreset(0)};
    int64_t turn = 0;
    for (auto _ : state) {
        const int slot = static_cast<int>(turn % 6);
        const kep::SamplePreset& source = sources[(turn / 6) % 2];
        kep::SamplePreset p = full.store.preset();
        p.slots[slot].sampleData = kep::SampleBytes(source.slots[slot].sampleData->bytes());
        full.store.preset.set(p);
        full.loop.runPending();
        ++turn;
    }
}
BENCHMARK(replaceSampleAndRenewSnapshot)->Unit(benchmark::kMillisecond);

// What the host's state thread does.
void readSnapshot(benchmark::State& state) {
    FullStore full;
    for (auto _ : state) benchmark::DoNotOptimize(full.store.hostStateSnapshot());
}
BENCHMARK(readSnapshot);

} // namespace
