#pragma once
// The sampler's whole sound setting as the engine takes it: 248 int32 words, two header words
// (voice mode, master level) and 41 words per slot. The engine decodes and clamps them; this side
// only converts (integers saturated to int32, Booleans 0/1, enumerations by case position).

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Shared/SamplePreset.h"

namespace kep {

inline constexpr size_t kEngineConfigHeaderWordCount = 2;
inline constexpr size_t kEngineConfigSlotWordCount = 41;
inline constexpr size_t kEngineConfigWordCount = kEngineConfigHeaderWordCount + kSampleSlotCount * kEngineConfigSlotWordCount;

// Always exactly 248 words: a preset with fewer than six slots gets the default slot of each missing
// position (so the engine never refuses the block), one with more contributes its first six.
std::vector<int32_t> encodeEngineConfig(const SamplePreset& preset);

// The 41 words of one slot, in the engine's order.
std::array<int32_t, kEngineConfigSlotWordCount> encodeEngineSlotWords(const SampleSlot& slot);

// An integer saturated to the int32 range.
int32_t saturatedInt32(int64_t value);

} // namespace kep
