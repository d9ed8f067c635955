// Costs of the sampler document with full slots: six 30-second samples at 32000 Hz.

#include <benchmark/benchmark.h>

#include "Shared/SamplePresetJson.h"
#include "Shared/SampleUndoHistory.h"
#include "Shared/WavCodec.h"

namespace {

// Each call makes 960000 frames, which is 30 s at 32000 Hz. Each frame steps 37 further through a
// 4096-long cycle, then is centred by 2048 and scaled by 16, so values run from -32768 up to
// 32752. The seed shifts the cycle so that each slot's sample differs.
std::vector<uint8_t> thirtySecondWav(int seed) {
    std::vector<int16_t> frames(960000);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<int16_t>(((i * 37 + seed) % 4096 - 2048) * 16);
    // At 32000 Hz the rate lies inside 1..384000, and 1.92 MB of frames fit a RIFF size field, so
    // the optional always holds a value here.
    return *kep::encodeWAV(frames, 32000);
}

kep::SamplePreset fullPreset() {
    kep::SamplePreset preset = kep::makeDefaultSamplePreset();
    for (int i = 0; i < 6; ++i) {
        preset.slots[i].sampleData = kep::SampleBytes(thirtySecondWav(i));
        preset.slots[i].sampleID = "sample-" + std::to_string(i);
        // The length matches the 960000 frames inside the WAV bytes.
        preset.slots[i].sampleLengthSmpl = 960000;
    }
    return preset;
}

void encodeFullPreset(benchmark::State& state) {
    const kep::SamplePreset preset = fullPreset();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = kep::encodeSamplePreset(preset);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    // Only the last iteration's size is reported, and every iteration encodes the same preset.
    state.counters["document_MB"] = double(bytes) / 1e6;
}
BENCHMARK(encodeFullPreset)->Unit(benchmark::kMillisecond);

void parseFullPreset(benchmark::State& state) {
    // The text is encoded once, outside the loop, so only parsing is timed.
    const std::string text = kep::encodeSamplePreset(fullPreset());
    for (auto _ : state) benchmark::DoNotOptimize(kep::parseSamplePreset(text));
}
BENCHMARK(parseFullPreset)->Unit(benchmark::kMillisecond);

void decodeThirtySecondWav(benchmark::State& state) {
    // The buffer is 44 + 960000 × 2 = 1920044 bytes; decodeWAV copies the frames out of it.
    const std::vector<uint8_t> wav = thirtySecondWav(1);
    for (auto _ : state) benchmark::DoNotOptimize(kep::decodeWAV(wav));
}
BENCHMARK(decodeThirtySecondWav)->Unit(benchmark::kMicrosecond);

void recordStepsWithFullSamples(benchmark::State& state) {
    kep::SamplePreset preset = fullPreset();
    double now = 0;
    for (auto _ : state) {
        // A fresh, empty history each iteration. The clock reads now by reference, and now grows
        // by 1 before every record, so each step carries a later time than the one before.
        kep::SampleUndoHistory history([&] { return now; });
        for (int step = 0; step < 50; ++step) {
            now += 1;
            history.recordUndoStep(preset);
            // Steps 0..49 cycle through slots 0..5.
            preset.slots[step % 6].fine = step;  // an edit that keeps the samples
        }
        benchmark::DoNotOptimize(history.undoStack().size());
    }
}
BENCHMARK(recordStepsWithFullSamples)->Unit(benchmark::kMillisecond);

} // namespace
