// Feeds arbitrary text to the reader of where a stored preset document states its settings, and
// holds it to the parser both ways: a text the parser refuses, it refuses; a text the parser takes,
// it reads as the editors read it (a document they load or not, each slot setting as the engine
// plays what they read, the scene as the engine takes it from the sequencer half). The edits it
// makes for values taken from the input must then leave a text that reads back as those values
// and that scene, with nothing left to edit.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/PresetBlobLayout.h"
#include "engine/SequencerDocument.h"
#include "platform/Json.h"
#include "tests/support/EditorsReading.h"

namespace {

std::string edited(std::string_view text, const std::vector<kep::TextEdit>& edits) {
    std::string out;
    kep::visitEditedText(text, edits, [&out](std::string_view piece) { out += piece; });
    if (out.size() != kep::editedSize(text, edits)) std::abort();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<kep::PresetBlobLayout> layout = kep::PresetBlobLayout::read(text);
    const std::optional<nlohmann::json> parsed = kep::platform::json::parse(text);
    if (!parsed) {
        if (layout) std::abort();
        return 0;
    }
    const kep::test::EditorsReading editors = kep::test::editorsReading(*parsed);
    if (layout.has_value() != editors.loads) std::abort();
    if (!layout) return 0;
    if (layout->hasSlots() != editors.slots.has_value()) std::abort();
    if (editors.slots && layout->slotValues() != *editors.slots) std::abort();
    // The scenes the engine takes from a combined document's sequencer half when it is restored.
    kep::SceneLaunchSet scenes;
    const auto steps = parsed->find("kep_steps");
    const bool engineScenes = steps != parsed->end() && kep::parseSceneLaunchDocument(*steps, scenes);
    if ((layout->scenes() != nullptr) != engineScenes) std::abort();
    if (engineScenes && layout->scenes()->currentScene != scenes.currentScene) std::abort();
    if (!layout->edits(layout->slotValues(), -1).empty()) std::abort();

    // Values and a scene from the input's bytes, each within its range.
    kep::SlotParameterValues values = layout->slotValues();
    size_t at = 0;
    for (int32_t slot = 0; slot < kep::kSlotCount; ++slot) {
        for (int32_t kind = 0; kind < kep::kSlotParameterKinds; ++kind) {
            if (!kep::isSlotSettingKind(kind) || size == 0) continue;
            const kep::SlotParameterRange range = kep::slotParameterRange(kind);
            values[static_cast<size_t>(slot)][static_cast<size_t>(kind)] =
                range.min + static_cast<int32_t>(data[at++ % size] % (range.max - range.min + 1));
        }
    }
    const int32_t scene = size > 0 ? data[size - 1] % 8 : 0;

    const std::string after = edited(text, layout->edits(values, scene));
    const std::optional<kep::PresetBlobLayout> again = kep::PresetBlobLayout::read(after);
    if (!again) std::abort();
    const std::optional<nlohmann::json> afterParsed = kep::platform::json::parse(after);
    if (!afterParsed) std::abort();
    const kep::test::EditorsReading editorsAfter = kep::test::editorsReading(*afterParsed);
    if (layout->hasSlots() && (again->slotValues() != values || editorsAfter.slots != values)) std::abort();
    if ((layout->scenes() != nullptr) != (again->scenes() != nullptr)) std::abort();
    if (again->scenes() != nullptr && again->scenes()->currentScene != scene) std::abort();
    if (!again->edits(values, again->scenes() != nullptr ? scene : -1).empty()) std::abort();
    return 0;
}
