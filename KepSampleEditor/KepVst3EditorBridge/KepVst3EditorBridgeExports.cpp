// The editor module's entry points as the plug-in shell calls them.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "KepSampleEditor/KepVst3EditorBridge/EditorContentHeight.h"
#include "KepSampleEditor/KepVst3EditorBridge/EngineConfig.h"
#include "KepSampleEditor/KepVst3EditorBridge/EngineSamples.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3HostingView.h"
#include "KepSampleEditor/KepVst3EditorBridge/MIDILearnSlotField.h"
#include "KepSampleEditor/KepVst3EditorBridge/StoreOperations.h"
#include "platform/UserDefaults.h"
#include "ui/RootView.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/MIDIMappings.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "vst3/KepVst3EditorBridge.h"

namespace {

using kep::vst3::KepVst3HostingView;

constexpr double kSequencerWidthLimit = 2000.0;

// The engine's blob, read again when it changed between the size and the copy.
std::vector<uint8_t> copyEngineBlob(const KepVst3EngineHooks& hooks) {
    if (!hooks.presetBlobSize || !hooks.copyPresetBlob) return {};
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int32_t size = hooks.presetBlobSize(hooks.engine);
        if (size <= 0) return {};
        std::vector<uint8_t> blob(static_cast<size_t>(size), 0);
        const int32_t copied = hooks.copyPresetBlob(hooks.engine, blob.data(), size);
        if (copied <= 0) return {};
        if (copied == size && hooks.presetBlobSize(hooks.engine) == size) return blob;
    }
    return {};
}

} // namespace

extern "C" {

void* KepVst3EditorViewCreate(const KepVst3EngineHooks* hooks, double width, double height) {
    if (hooks == nullptr) return nullptr;
    auto* view = new KepVst3HostingView(*hooks);
    const double w = std::isfinite(width) && width > 0 ? width : 0;
    const double h = std::isfinite(height) && height > 0 ? height : 0;
    view->setFrame({0, 0, w, h});
    return static_cast<kep::ui::View*>(view);
}

void KepVst3EditorViewRelease(void* handle) {
    if (handle == nullptr) return;
    auto* view = static_cast<kep::ui::View*>(handle);
    if (auto* hosting = dynamic_cast<KepVst3HostingView*>(view)) hosting->shutDown();
    kep::ui::View* parent = view->parent();
    if (auto* root = dynamic_cast<kep::ui::RootView*>(parent); root && root->contentView() == view) {
        // The window's content: the root lets it go once its current event or drawing is over.
        root->setContentView(nullptr);
        return;
    }
    if (parent != nullptr) {
        // The parent owns it while it is shown: take it back, then delete it.
        std::unique_ptr<kep::ui::View> owned = parent->removeChild(view);
        return;
    }
    delete view;
}

double KepVst3EditorFitContentHeight(int32_t useSequencer, double width) {
    const bool on = useSequencer != 0;
    const double limit = on ? kSequencerWidthLimit : std::numeric_limits<double>::infinity();
    // NaN stays NaN through min(), which the height rule treats as no width.
    const double w = std::isnan(width) ? width : std::min(width, limit);
    return kep::hostedContentHeight(on, w).total;
}

void KepVst3PushPersistedMIDIMappings(const KepVst3EngineHooks* hooks) {
    if (hooks == nullptr) return;
    const auto mappings =
        kep::storeops::loadMIDIMappings<kep::MIDIMappings>(kep::platform::UserDefaults::standard());
    if (!mappings || !hooks->applyMidiMappings) return;
    const auto record = kep::midiMappingRecord(*mappings);
    hooks->applyMidiMappings(hooks->engine, record.data(), static_cast<int32_t>(record.size()));
}

void KepVst3ApplyRestoredPresetBlob(const KepVst3EngineHooks* hooks) {
    if (hooks == nullptr) return;
    const std::vector<uint8_t> blob = copyEngineBlob(*hooks);
    if (blob.empty()) return;
    const std::string_view text(reinterpret_cast<const char*>(blob.data()), blob.size());

    if (const auto flag = kep::readUseSequencerFlag(text); flag && hooks->setEnabled) {
        hooks->setEnabled(hooks->engine, *flag ? 1 : 0);
    }
    std::string samplerText;
    switch (kep::classifyPresetDocument(text)) {
    case kep::PresetDocumentKind::combined: {
        auto member = kep::extractPresetMember("kep_sample", text);
        if (!member) return;
        samplerText = std::move(*member);
        break;
    }
    case kep::PresetDocumentKind::plainSamplerPreset:
        samplerText.assign(text);
        break;
    default:
        return;
    }
    kep::SamplePreset preset;
    try {
        preset = kep::parseSamplePreset(samplerText);
    } catch (...) {
        return;
    }
    for (size_t slot = 0; slot < preset.slots.size() && slot < static_cast<size_t>(kep::kSampleSlotCount); ++slot) {
        const auto& data = preset.slots[slot].sampleData;
        if (data && !data->empty()) kep::sendSlotSampleToEngine(*hooks, static_cast<int>(slot), data->span());
    }
    const std::vector<int32_t> words = kep::encodeEngineConfig(preset);
    if (hooks->applyConfig) hooks->applyConfig(hooks->engine, words.data(), static_cast<int32_t>(words.size()));
    if (hooks->setInputCaptureConfig) {
        // A mode outside 0..2 goes out as 0, as the store sends it.
        const int64_t mode = preset.recInputMode;
        hooks->setInputCaptureConfig(hooks->engine, mode >= 0 && mode <= 2 ? static_cast<int32_t>(mode) : 0,
                                     kep::saturatedInt32(preset.recInputGain),
                                     kep::saturatedInt32(preset.recMonitorLevel));
    }
}

} // extern "C"
