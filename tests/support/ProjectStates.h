#pragma once
// Projects as a host holds them, for the tests of what it hears: the processor state around a
// preset blob, and a blob of a sampler preset whose sequencer half stands on a chosen scene, in a
// chosen format version (2 is newer than either editor reads); and the sampler preset a state holds.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"

#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "Shared/Sequencer/Preset.h"
#include "Shared/Sequencer/PresetJson.h"
#include "tests/support/StateParts.h"

namespace kep::test {

// The state an instance whose preset blob is this document saves.
inline std::vector<uint8_t> stateHolding(const std::string& document) {
    Engine writer;
    writer.processorState().pushPresetBlob(reinterpret_cast<const uint8_t*>(document.data()),
                                           static_cast<int32_t>(document.size()));
    std::vector<uint8_t> state;
    writer.writeProcessorState(state);
    return state;
}

// The sampler preset of the combined document a state's blob holds; the state must hold one.
inline SamplePreset samplerHalfOf(const std::vector<uint8_t>& state) {
    return parseSamplePreset(*extractPresetMember("kep_sample", blobOf(state)));
}

inline std::string projectOnScene(const SamplePreset& preset, int64_t scene, int64_t formatVersion) {
    Preset steps = Preset::makeDefault();
    steps.currentSceneIndex = scene;
    std::string text = *makeCombinedPresetDocument(encodeSamplePreset(preset), PresetJson::encode(steps), true);
    const std::string from = "\"format_version\":1";
    text.replace(text.find(from), from.size(), "\"format_version\":" + std::to_string(formatVersion));
    return text;
}

} // namespace kep::test
