#pragma once
// The sampler's document: six slots, the master level, the name and the recording-input settings.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Shared/SampleEnumerations.h"
#include "Shared/SampleSlot.h"

namespace kep {

inline constexpr int kSampleSlotCount = 6;

struct SamplePreset {
    PresetVoiceMode mode = PresetVoiceMode::multi;
    int64_t masterOutputDb = 0;
    std::string presetName = "New Preset";
    std::vector<SampleSlot> slots = std::vector<SampleSlot>(kSampleSlotCount);
    int64_t recInputMode = 0;
    int64_t recInputGain = 0;
    int64_t recMonitorLevel = 0;
    std::optional<std::string> themeId;

    bool operator==(const SamplePreset&) const = default;
};

// A slot with every default, listening on the given channel and key.
SampleSlot makeDefaultSampleSlot(int64_t channel = 1, int64_t key = 60);

// Slot i (0..5) listens on channel i + 1 and key 60 + i; everything else has its default.
SamplePreset makeDefaultSamplePreset();

} // namespace kep
