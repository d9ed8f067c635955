#include "KepSampleEditor/KepVst3EditorBridge/RestoredPresetDocument.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "KepSampleEditor/KepVst3EditorBridge/EngineConfig.h"
#include "KepSampleEditor/KepVst3EditorBridge/EngineSamples.h"
#include "platform/Json.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SamplePresetParserError.h"
#include "Shared/SampleStore/PresetDocument.h"

namespace kep {

namespace {

// A sample text the document carries must reach the preset; the reader drops one that is not Base64.
bool keepsEverySample(const nlohmann::json& sampler, const SamplePreset& preset) {
    const nlohmann::json* slots = platform::json::array(sampler, "slots");
    if (slots == nullptr) return true;
    // The reader takes the first six slots only.
    const size_t count = std::min({slots->size(), preset.slots.size(), static_cast<size_t>(kSampleSlotCount)});
    for (size_t i = 0; i < count; ++i) {
        const nlohmann::json& slot = (*slots)[i];
        if (!slot.is_object()) continue;
        const auto text = slot.find("sample_data");
        if (text != slot.end() && text->is_string() && !preset.slots[i].sampleData) return false;
    }
    return true;
}

} // namespace

std::optional<RestoredPresetDocument> RestoredPresetDocument::read(const nlohmann::json* document) {
    RestoredPresetDocument restored;
    if (document == nullptr) return restored;

    const nlohmann::json* sampler = nullptr;
    switch (classifyParsedPresetDocument(*document)) {
    case PresetDocumentKind::combined: {
        // The sequencer half is the engine's (its scenes) and the editor's to read.
        restored.useSequencer_ = readParsedUseSequencerFlag(*document);
        if (const auto half = document->find("kep_sample"); half != document->end()) sampler = &*half;
        break;
    }
    case PresetDocumentKind::plainSamplerPreset:
        sampler = document;
        break;
    case PresetDocumentKind::other:
        return std::nullopt;
    }
    if (sampler == nullptr) return restored;
    try {
        restored.preset_ = parseSamplePresetDocument(*sampler);
    } catch (const SamplePresetParserError& error) {
        if (!error.isUnsupportedVersion()) return std::nullopt;
        return restored;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!keepsEverySample(*sampler, *restored.preset_)) return std::nullopt;
    return restored;
}

void RestoredPresetDocument::apply(const KepVst3EngineHooks& hooks) const {
    if (useSequencer_ && hooks.setEnabled) hooks.setEnabled(hooks.engine, *useSequencer_ ? 1 : 0);
    if (!preset_) return;
    const SamplePreset& preset = *preset_;
    for (size_t slot = 0; slot < preset.slots.size() && slot < static_cast<size_t>(kSampleSlotCount); ++slot) {
        // A sample that is no mono 16-bit WAV is left out; the other slots still play.
        const auto& data = preset.slots[slot].sampleData;
        if (data && !data->empty()) sendSlotSampleToEngine(hooks, static_cast<int>(slot), data->span());
    }
    const std::vector<int32_t> words = encodeEngineConfig(preset);
    if (hooks.applyConfig) hooks.applyConfig(hooks.engine, words.data(), static_cast<int32_t>(words.size()));
    if (hooks.setInputCaptureConfig) {
        // A mode outside 0..2 goes out as 0, as the store sends it.
        const int64_t mode = preset.recInputMode;
        hooks.setInputCaptureConfig(hooks.engine, mode >= 0 && mode <= 2 ? static_cast<int32_t>(mode) : 0,
                                    saturatedInt32(preset.recInputGain), saturatedInt32(preset.recMonitorLevel));
    }
}

} // namespace kep
