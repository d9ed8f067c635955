// Costs of the drawn editor's document with full slots (six 30-second samples at 32000 Hz) and the
// default six-track sequencer: what every edit pays (engine configuration, undo commit with the
// save snapshot) and what the host's save pays (the preset text from the snapshot).

#include <benchmark/benchmark.h>

#include "vst3/winui/Document/EditorEngineConfig.h"
#include "vst3/winui/Document/EditorModel.h"
#include "vst3/winui/Document/EditorPresetJson.h"
#include "vst3/winui/Document/WavFiles.h"

namespace {

using namespace kep::vst3::winui;

std::vector<uint8_t> thirtySecondWav(int seed) {
    std::vector<int16_t> frames(960000);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<int16_t>(((i * 37 + seed) % 4096 - 2048) * 16);
    return encodeWav16Mono(frames, 32000);
}

void fill(EditorModel& model) {
    model.ResetDocument();
    for (int k = 0; k < kEditorSlotCount; ++k) {
        model.document.slots[k].sample_data = kep::SampleBytes(thirtySecondWav(k));
        model.document.slots[k].sample_id = "sample-" + std::to_string(k);
        model.document.slots[k].sample_length_smpl = 960000;
    }
    model.ResetUndoHistory();
}

void knobEdit(benchmark::State& state) {
    EditorModel model;
    fill(model);
    double clock = 1000;
    model.nowMs = [&clock] { return clock; };
    int32_t value = 0;
    for (auto _ : state) {
        clock += 1000;  // a new undo step each time
        model.document.slots[2].filter_lpf = value++ % 100;
        model.SamplerParamsChanged();
    }
    state.counters["undo_entries"] = double(model.undo.entries().size());
}
BENCHMARK(knobEdit)->Unit(benchmark::kMicrosecond);

void engineConfiguration(benchmark::State& state) {
    const EditorDocument document;
    EngineConfigWords words{};
    for (auto _ : state) {
        buildEngineConfigBuffer(words, document);
        benchmark::DoNotOptimize(words);
    }
}
BENCHMARK(engineConfiguration);

void hostSave(benchmark::State& state) {
    EditorModel model;
    fill(model);
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = static_cast<size_t>(EditorModel::PresetBlobSize(&model));
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["preset_MB"] = double(bytes) / 1e6;
}
BENCHMARK(hostSave)->Unit(benchmark::kMillisecond);

void readFullPreset(benchmark::State& state) {
    EditorModel model;
    fill(model);
    const std::string sampler = *extractSamplerJson(model.SerializePresetJson(false));
    for (auto _ : state) {
        EditorDocument document;
        std::string error;
        benchmark::DoNotOptimize(readEditorDocument(sampler, document, error));
    }
}
BENCHMARK(readFullPreset)->Unit(benchmark::kMillisecond);

} // namespace
