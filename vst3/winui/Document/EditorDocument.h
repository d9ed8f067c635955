#pragma once
// The sampler half of the drawn editor's document: six slots, the master level, the preset's
// name and the recording-input settings. A plain value.

#include <array>
#include <cstdint>
#include <string>

#include "vst3/winui/Document/EditorSlot.h"

namespace kep::vst3::winui {

inline constexpr int kEditorSlotCount = 6;

struct EditorDocument {
    int32_t mode = 0;  // always 0, written as "multi"
    int32_t master_output_db = 0;
    std::string preset_name = "New Preset";
    std::array<EditorSlot, kEditorSlotCount> slots = defaultSlots();
    int32_t rec_input_mode = 0;
    int32_t rec_input_gain = 0;
    int32_t rec_monitor_level = 0;
    std::string theme_id;
    std::string saved_by;
    std::string version = "v1";

    // Slot k listens on channel k + 1 and key 60 + k.
    static std::array<EditorSlot, kEditorSlotCount> defaultSlots();

    bool operator==(const EditorDocument&) const = default;
};

} // namespace kep::vst3::winui
