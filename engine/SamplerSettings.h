#pragma once
// The whole sampler configuration: voice mode, master level and the six slots.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/SlotSettings.h"

namespace kep {

// Words of the configuration the editor sends: two header words and 41 per slot.
inline constexpr size_t kEngineConfigWords = 248;
inline constexpr size_t kEngineConfigSlotWords = 41;

struct SamplerSettings {
    int32_t mode = 0; // 0 multi (slots answer their channel), 1 single (slots answer their key)
    int32_t masterOutputDb = 0;
    int32_t bypassIndividualOutputs = 0;
    std::array<SlotSettings, kSlotCount> slots{};

    static SamplerSettings defaults();

    // Decodes an engine configuration of exactly 248 words into out; false for any other size.
    // The result is not clamped yet.
    static bool decode(const int32_t* words, size_t count, SamplerSettings& out);

    // Clamps the master level and every slot.
    void clampAll();
};

} // namespace kep
