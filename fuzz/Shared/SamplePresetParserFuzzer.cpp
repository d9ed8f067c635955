// Feeds arbitrary bytes to the sampler preset reader. It either refuses them with its own error or
// returns a preset that reads back unchanged after writing.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Shared/SamplePresetJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kep::SamplePreset preset;
    try {
        preset = kep::parseSamplePreset(text);
    } catch (const kep::SamplePresetParserError&) {
        return 0;
    }
    if (preset.slots.size() != kep::kSampleSlotCount || preset.mode != kep::PresetVoiceMode::multi) std::abort();
    try {
        if (kep::parseSamplePreset(kep::encodeSamplePreset(preset)) != preset) std::abort();
    } catch (const kep::SamplePresetParserError&) {
        std::abort();
    }
    (void)kep::parseSampleSlot(text);
    return 0;
}
