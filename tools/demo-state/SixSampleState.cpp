/*
 * Synthesises a sampler preset of six slots, each holding 30 s of 48 kHz pseudo-random noise. The
 * preset is written to a temporary folder and passed through makeDemoState, so the result also
 * carries the demo pattern and its sequencer configuration.
 */
#include "tools/demo-state/SixSampleState.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "Shared/SamplePresetJson.h"
#include "Shared/WavCodec.h"
#include "tools/demo-state/DemoState.h"

namespace kep::demo {

namespace {

// Six different samples in the house format (12-bit values in 16-bit words).
std::string sixSamplePreset() {
    SamplePreset preset = makeDefaultSamplePreset();
    preset.presetName = "Six long samples";
    uint32_t noise = 12345;
    for (int s = 0; s < kSixSampleSlots; ++s) {
        std::vector<int16_t> frames(static_cast<size_t>(kSixSampleRate) * kSixSampleSeconds);
        for (int16_t& frame : frames) {
            // A linear congruential generator with a fixed seed, shared across all slots, so each
            // slot gets different frames but every run gets the same ones.
            noise = noise * 1664525u + 1013904223u;
            // noise >> 20 keeps the top 12 bits (0..4095). Subtracting 2048 gives -2048..2047, and
            // multiplying by 16 gives -32768..32752, which is 12-bit values in 16-bit words.
            frame = static_cast<int16_t>((static_cast<int32_t>(noise >> 20) - 2048) * 16);
        }
        SampleSlot& slot = preset.slots[static_cast<size_t>(s)];
        slot.sampleData = SampleBytes(*encodeWAV(frames, kSixSampleRate));
        slot.sampleID = "LONG-SAMPLE-" + std::to_string(s + 1);
        // Each slot is 48000 × 30 = 1,440,000 frames, and the end point is set to cover the whole
        // sample.
        slot.sampleLengthSmpl = static_cast<int64_t>(frames.size());
        slot.sampleEndSmpl = slot.sampleLengthSmpl;
    }
    return encodeSamplePreset(preset);
}

} // namespace

std::vector<uint8_t> makeSixSampleState() {
    char folder[] = "/tmp/kep-six-samples-XXXXXX";
    // mkdtemp rewrites the trailing XXXXXX in place, which is why folder is a writable array.
    if (mkdtemp(folder) == nullptr) throw std::runtime_error("no temporary folder");
    const std::filesystem::path file = std::filesystem::path(folder) / "six.json";
    std::ofstream(file, std::ios::binary) << sixSamplePreset();
    std::vector<uint8_t> state = demo::makeDemoState(file);
    std::filesystem::remove_all(folder);
    return state;
}

} // namespace kep::demo
