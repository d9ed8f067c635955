#include "KepSampleEditor/KepVst3EditorBridge/EngineSamples.h"

#include <bit>
#include <vector>

#include "Shared/WavCodec.h"

namespace kep {

bool sendSlotSampleToEngine(const KepVst3EngineHooks& hooks, int slot, std::span<const uint8_t> wav) {
    const auto decoded = decodeWAV(wav);
    if (!decoded) return false;
    if (!hooks.loadSlotSample || decoded->samples.empty()) return true;
    std::vector<int32_t> words;
    words.reserve(decoded->samples.size());
    for (const int16_t sample : decoded->samples) {
        words.push_back(std::bit_cast<int32_t>(static_cast<float>(sample) * (1.0f / 32768.0f)));
    }
    hooks.loadSlotSample(hooks.engine, slot, words.data(), static_cast<int32_t>(words.size()),
                         static_cast<double>(decoded->sampleRate));
    return true;
}

} // namespace kep
