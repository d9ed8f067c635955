// Costs of the sequencer: one 512-frame block with six busy tracks on the audio thread, and the
// editor-side work of decoding a configuration and reading a scene-launch document.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Sequencer.h"
#include "engine/SequencerConfig.h"
#include "engine/SequencerDocument.h"

namespace {

// Six tracks of 32nd notes with three-note chords, an output chord, legato, smart random order
// and both control lanes: about the most a configuration can ask of one block.
kep::SequencerConfig busyConfig() {
    // Starts from the starter configuration and overrides every field that loads the block.
    kep::SequencerConfig config = kep::starterSequencerConfig();
    config.trackCount = 6;
    config.swingPercent = 60;
    for (int t = 0; t < 6; ++t) {
        kep::SequencerTrackConfig& track = config.tracks[t];
        track.resolution = 32;
        track.direction = 5;
        track.channel = static_cast<uint8_t>(t);
        // Every lane runs the full 64 steps.
        track.laneLengths.fill(64);
        track.ccANumber = 5;
        track.ccBNumber = 8;
        track.portamentoCC = 65;
        track.outputChordCount = 2;
        track.outputChordIntervals[0] = 12;
        track.outputChordIntervals[1] = 19;
        for (int s = 0; s < 64; ++s) {
            track.gate[s] = 1;
            track.tie[s] = s % 3 == 0 ? 2 : 0;
            track.chordCounts[s] = 3;
            // Each step fills all 17 chord values with (s + 2k) % 5. For step 1 that gives 1, 3,
            // 0, 2, 4 and so on, and the step's note is taken from the first of them.
            for (int k = 0; k < 17; ++k) track.chordValues[s][k] = (s + k * 2) % 5;
            track.notes[s] = track.chordValues[s][0];
            track.velocity[s] = 100;
            track.length[s] = 80;
            // Across the 64 steps, ccA climbs from 1 to 190 while ccB falls from 200 to 137, so
            // both lanes change on every step.
            track.ccA[s] = 1 + s * 3;
            track.ccB[s] = 200 - s;
        }
    }
    return config;
}

// The document holds six tracks, each with eight patterns of 64 three-note steps, and eight chord
// presets that each name patterns 1 through 6.
std::string sceneDocument() {
    std::string tracks;
    for (int t = 0; t < 6; ++t) {
        std::string steps;
        // A comma goes before every element except the first, and the same pattern holds in the
        // loops below.
        for (int s = 0; s < 64; ++s) steps += (s ? "," : "") + std::string("[0, 2, 4]");
        tracks += (t ? "," : "") + std::string(R"({"name": "T", "octave": 0, "transpose": 0, "outputChord": [0, 7],
          "midiOutputChannel": 1, "ccA": 1, "ccB": 2, "fillEmpty": "circular", "patterns": [)");
        for (int p = 0; p < 8; ++p)
            tracks += (p ? "," : "") + std::string(R"({"lanes": {"notes": {"lastStep": 64, "steps": [)") + steps + "]}}}";
        // Closes the patterns array and the track object.
        tracks += "]}";
    }
    std::string scenes;
    for (int i = 0; i < 8; ++i) scenes += (i ? "," : "") + std::string(R"({"chord": [48, 60, 63], "patterns": [1, 2, 3, 4, 5, 6]})");
    return R"({"version": "v14", "notesPoolInput": "internal_chord", "notesPool": [48, 60],
      "chordPresets": [)" + scenes + R"(], "tracks": [)" + tracks + "]}";
}

void processBlockSixBusyTracks(benchmark::State& state) {
    auto sequencer = std::make_unique<kep::Sequencer>();
    const kep::SequencerConfigBuffer buffer = kep::encodeConfigBuffer(busyConfig());
    sequencer->pushConfigBuffer(buffer.data(), static_cast<int64_t>(buffer.size()));
    kep::vst3::ProcessContext context{};
    // The flags mark the transport as playing with a valid project time and tempo.
    context.state = kep::vst3::kPlaying | kep::vst3::kProjectTimeMusicValid | kep::vst3::kTempoValid;
    context.bpm = 140.0;
    kep::vst3::ProcessData data{};
    data.ctx = &context;
    std::vector<kep::EngineEvent> events;
    events.reserve(kep::kMaxEngineEvents);
    std::array<uint16_t, 16> masks{};
    constexpr int32_t kFrames = 512;
    constexpr double kRate = 48000.0;
    double beat = 0.0;
    size_t produced = 0;
    for (auto _ : state) {
        context.project_time_quarters = beat;
        // clear keeps the capacity reserved above, and it makes the count below one block's
        // events.
        events.clear();
        sequencer->processBlock(data, kFrames, kRate, events, masks);
        produced += events.size();
        // At 140 bpm each 512-frame block moves 140 / 60 × 512 / 48000 ≈ 0.0249 quarters, so
        // successive blocks continue the song.
        beat += context.bpm / 60.0 * kFrames / kRate;
    }
    // The average number of events per block over all iterations.
    state.counters["events_per_block"] = double(produced) / double(state.iterations());
    // 512 / 48000 × 1000 ≈ 10.67 ms, the audio time one block covers, to set against the measured
    // time.
    state.counters["block_ms"] = kFrames / kRate * 1000.0;
}
BENCHMARK(processBlockSixBusyTracks)->Unit(benchmark::kMicrosecond);

void decodeConfigurationBuffer(benchmark::State& state) {
    const kep::SequencerConfigBuffer buffer = kep::encodeConfigBuffer(busyConfig());
    // The buffer is encoded once, outside the loop, so only decoding is timed.
    for (auto _ : state) benchmark::DoNotOptimize(kep::decodeConfigBuffer(buffer.data(), 6));
}
BENCHMARK(decodeConfigurationBuffer)->Unit(benchmark::kMicrosecond);

void readSceneLaunchDocument(benchmark::State& state) {
    const std::string document = sceneDocument();
    // One sequencer reads the same document on every iteration.
    auto sequencer = std::make_unique<kep::Sequencer>();
    for (auto _ : state)
        benchmark::DoNotOptimize(sequencer->setSceneLaunchDocument(reinterpret_cast<const uint8_t*>(document.data()),
                                                                   static_cast<int64_t>(document.size())));
    // Reports the document's size in kilobytes.
    state.counters["document_kB"] = double(document.size()) / 1e3;
}
BENCHMARK(readSceneLaunchDocument)->Unit(benchmark::kMillisecond);

} // namespace
