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

// The sampler half without its slots' sample texts: the preset's settings, read without decoding
// megabytes of samples that are sent to the engine one by one later.
nlohmann::json withoutSampleTexts(const nlohmann::json& sampler) {
    if (!sampler.is_object()) return sampler;
    nlohmann::json copy = nlohmann::json::object();
    for (const auto& [key, value] : sampler.items()) {
        if (key != "slots" || !value.is_array()) {
            copy[key] = value;
            continue;
        }
        nlohmann::json& slots = copy[key] = nlohmann::json::array();
        for (const nlohmann::json& slot : value) {
            if (!slot.is_object()) {
                slots.push_back(slot);
                continue;
            }
            nlohmann::json& settings = slots.emplace_back(nlohmann::json::object());
            for (const auto& [name, field] : slot.items()) {
                if (name != "sample_data") settings[name] = field;
            }
        }
    }
    return copy;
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
        restored.preset_ = parseSamplePresetDocument(withoutSampleTexts(*sampler));
    } catch (const SamplePresetParserError& error) {
        if (!error.isUnsupportedVersion()) return std::nullopt;
        return restored;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // A sample text the document carries must be Base64, or the document is damaged. The reader
    // takes the first six slots only.
    if (const nlohmann::json* slots = platform::json::array(*sampler, "slots")) {
        const size_t count =
            std::min({slots->size(), restored.preset_->slots.size(), static_cast<size_t>(kSampleSlotCount)});
        for (size_t i = 0; i < count; ++i) {
            const nlohmann::json& slot = (*slots)[i];
            if (!slot.is_object()) continue;
            const auto data = slot.find("sample_data");
            if (data == slot.end()) continue;
            const std::optional<bool> base64 = platform::json::stringIsBase64(*data);
            if (!base64) continue;
            if (!*base64) return std::nullopt;
            // A text read without being kept (the controller's reading) is checked, never sent.
            if (const std::optional<std::string_view> text = platform::json::stringText(*data)) {
                restored.sampleTexts_[i] = *text;
            }
        }
    }
    return restored;
}

std::vector<int32_t> RestoredPresetDocument::engineConfig() const {
    return preset_ ? encodeEngineConfig(*preset_) : std::vector<int32_t>{};
}

void RestoredPresetDocument::apply(const KepVst3EngineHooks& hooks) const {
    if (useSequencer_ && hooks.setEnabled) hooks.setEnabled(hooks.engine, *useSequencer_ ? 1 : 0);
    if (!preset_) return;
    const SamplePreset& preset = *preset_;
    // One scratch buffer, reused from slot to slot: the samples of a large project pass through it
    // one at a time. A sample that is no mono 16-bit WAV is left out; the other slots still play.
    platform::PageBuffer scratch;
    for (size_t slot = 0; slot < sampleTexts_.size(); ++slot) {
        if (sampleTexts_[slot].empty()) continue;
        sendSlotSampleTextToEngine(hooks, static_cast<int>(slot), sampleTexts_[slot], scratch);
    }
    const std::vector<int32_t> words = engineConfig();
    if (hooks.applyConfig) hooks.applyConfig(hooks.engine, words.data(), static_cast<int32_t>(words.size()));
    if (hooks.setInputCaptureConfig) {
        // A mode outside 0..2 goes out as 0, as the store sends it.
        const int64_t mode = preset.recInputMode;
        hooks.setInputCaptureConfig(hooks.engine, mode >= 0 && mode <= 2 ? static_cast<int32_t>(mode) : 0,
                                    saturatedInt32(preset.recInputGain), saturatedInt32(preset.recMonitorLevel));
    }
}

} // namespace kep
