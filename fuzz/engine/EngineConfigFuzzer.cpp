// Turns arbitrary bytes into engine configurations (248 words) and plays notes through them on
// every slot: whatever the words hold, the engine renders finite samples.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "vst3/support/HostProcessData.h"

namespace {

constexpr int32_t kBlock = 256;

struct Rig {
    Rig() : host({2}, std::vector<kep::vst3::int32>(6, 2), kBlock, 48000.0) {
        engine.setSampleRate(48000.0);
        engine.setMaxBlockSize(kBlock);
        engine.setActive(true);
        // Samples of two lengths and rates, so windows, loops and rate ratios all vary.
        std::vector<float> ramp(3000);
        for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 3000.0f - 0.5f;
        for (int32_t slot = 0; slot < 6; ++slot)
            engine.sampler().loadSlotSample(slot, ramp.data(), slot % 2 == 0 ? 3000 : 17, slot < 3 ? 48000.0 : 7000.0);
        run();
    }

    void run() {
        host.beginBlock(kBlock);
        engine.process(host.data());
        host.endBlock();
    }

    kep::Engine engine;
    kep::vst3::HostProcessData host;
};

bool finite(kep::vst3::HostProcessData& host) {
    for (int32_t bus = 0; bus < 6; ++bus)
        for (int32_t c = 0; c < 2; ++c) {
            const float* samples = host.channel(kep::vst3::kOutput, bus, c);
            for (int32_t i = 0; i < kBlock; ++i)
                if (!std::isfinite(samples[i])) return false;
        }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    static auto rig = std::make_unique<Rig>();
    // Every input starts from silence, so it plays the same when replayed alone.
    rig->engine.setActive(false);
    rig->engine.setActive(true);

    // The bytes repeat over the whole configuration so that every word sees fuzzed values.
    std::vector<int32_t> words(kep::kEngineConfigWords);
    auto* bytes = reinterpret_cast<uint8_t*>(words.data());
    for (size_t i = 0; i < words.size() * 4; ++i) bytes[i] = data[2 + i % (size - 2)];
    rig->engine.sampler().applyConfig(words.data(), static_cast<int32_t>(words.size()));

    // Notes on the channels and keys the first two bytes pick, held over a few blocks.
    for (int block = 0; block < 6; ++block) {
        if (block < 3) {
            const auto channel = static_cast<kep::vst3::int16>((data[0] + block) % 16);
            const auto key = static_cast<kep::vst3::int16>((data[1] + 31 * block) % 128);
            rig->host.inputEvents().addNoteOn(block * 50, channel, key, (data[1] % 128) / 127.0f);
        } else if (block == 4) {
            for (kep::vst3::int16 channel = 0; channel < 16; ++channel)
                rig->host.inputEvents().addNoteOff(0, channel, static_cast<kep::vst3::int16>(data[1] % 128));
        }
        rig->run();
        if (!finite(rig->host)) std::abort();
    }
    return 0;
}
