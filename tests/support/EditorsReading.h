#pragma once
// What the editors make of a parsed preset document, for checking a second reader against them:
// whether they load it at all, and its sampler preset as the engine then plays it.

#include <cstdlib>
#include <exception>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "KepSampleEditor/KepVst3EditorBridge/EngineConfig.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "engine/PresetBlobLayout.h"
#include "engine/SamplerSettings.h"
#include "engine/SequencerDocument.h"

namespace kep::test {

struct EditorsReading {
    bool loads = false;
    std::optional<SlotParameterValues> slots;  // none without a sampler preset
};

// Each slot setting a host sees, as the engine plays the configuration the bridge makes of a preset.
inline SlotParameterValues playedSlotValues(const SamplePreset& preset) {
    const std::vector<int32_t> words = encodeEngineConfig(preset);
    SamplerSettings settings;
    if (!SamplerSettings::decode(words.data(), words.size(), settings)) std::abort();
    settings.clampAll();
    SlotParameterValues values{};
    for (size_t slot = 0; slot < values.size(); ++slot)
        for (int32_t kind = 0; kind < kSlotParameterKinds; ++kind)
            if (isSlotSettingKind(kind)) values[slot][static_cast<size_t>(kind)] = settings.slots[slot].valueForKind(kind);
    return values;
}

// A combined document of a newer format, or with a sequencer half of a newer version, or a sampler
// half that does not read (another version, damaged) is not loaded.
inline EditorsReading editorsReading(const nlohmann::json& document) {
    EditorsReading reading;
    const PresetDocumentKind kind = classifyParsedPresetDocument(document);
    if (kind == PresetDocumentKind::other) return reading;
    const nlohmann::json* sampler = &document;
    if (kind == PresetDocumentKind::combined) {
        if (readParsedFormatVersion(document).value_or(1) > kCombinedDocumentFormatVersion) return reading;
        const auto steps = document.find("kep_steps");
        SequencerDocument sequencer;
        if (steps != document.end() && readSequencerDocument(*steps, sequencer) == kDocumentUnsupportedVersion)
            return reading;
        const auto half = document.find("kep_sample");
        sampler = half != document.end() ? &*half : nullptr;
    }
    if (sampler != nullptr) {
        try {
            reading.slots = playedSlotValues(parseSamplePresetDocument(*sampler));
        } catch (const std::exception&) {
            return reading;
        }
    }
    reading.loads = true;
    return reading;
}

} // namespace kep::test
