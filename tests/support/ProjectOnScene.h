#pragma once
// A project's preset blob for the tests of what a host hears: a sampler preset with a sequencer
// half standing on a chosen scene, in a chosen format version (2 is newer than either editor reads).

#include <cstdint>
#include <string>

#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "Shared/Sequencer/Preset.h"
#include "Shared/Sequencer/PresetJson.h"

namespace kep::test {

inline std::string projectOnScene(const SamplePreset& preset, int64_t scene, int64_t formatVersion) {
    Preset steps = Preset::makeDefault();
    steps.currentSceneIndex = scene;
    std::string text = *makeCombinedPresetDocument(encodeSamplePreset(preset), PresetJson::encode(steps), true);
    const std::string from = "\"format_version\":1";
    text.replace(text.find(from), from.size(), "\"format_version\":" + std::to_string(formatVersion));
    return text;
}

} // namespace kep::test
