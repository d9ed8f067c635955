#include "KepSampleEditor/KepVst3EditorBridge/KeptStateReplacement.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "KepSampleEditor/KepVst3EditorBridge/RestoredPresetDocument.h"
#include "platform/Json.h"
#include "Shared/SampleStore/PresetDocument.h"

namespace kep {

bool replaceKeptState(const KepVst3EngineHooks& hooks, uint64_t keptNumber, std::span<const uint8_t> document) {
    if (document.empty() || document.size() > static_cast<size_t>(INT32_MAX)) return false;
    const std::optional<nlohmann::json> parsed = platform::json::parse(
        std::string_view(reinterpret_cast<const char*>(document.data()), document.size()));
    if (!parsed) return false;
    const std::optional<RestoredPresetDocument> restored = RestoredPresetDocument::read(&*parsed);
    if (!restored) return false;

    // Pushes reach the blob only once the engine no longer keeps the project.
    if (hooks.replaceKeptState) hooks.replaceKeptState(hooks.engine, keptNumber);
    if (hooks.pushPresetBlob) hooks.pushPresetBlob(hooks.engine, document.data(), static_cast<int32_t>(document.size()));
    restored->apply(hooks);
    // The scenes, as a restore fills them from the blob's sequencer half.
    if (hooks.setSceneLaunchDocument) {
        if (const std::optional<std::string> steps = extractParsedPresetMember("kep_steps", *parsed)) {
            if (steps->size() <= static_cast<size_t>(INT32_MAX))
                hooks.setSceneLaunchDocument(hooks.engine, reinterpret_cast<const uint8_t*>(steps->data()),
                                             static_cast<int32_t>(steps->size()));
        }
    }
    // The host's parameters take the document's settings and the scene the engine now plays, told
    // once: the host chose none of them.
    const std::vector<int32_t> words = restored->engineConfig();
    const int32_t scene = hooks.currentScene ? hooks.currentScene(hooks.engine) : -1;
    if (hooks.sendParameterValues && (!words.empty() || scene >= 0))
        hooks.sendParameterValues(hooks.engine, words.empty() ? nullptr : words.data(),
                                  static_cast<int32_t>(words.size()), scene);
    return true;
}

} // namespace kep
