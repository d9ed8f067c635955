#pragma once
// One entry of a sequencer dropdown menu. Colours are 0xRRGGBBAA values.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kep {

struct StepsDropdownItem {
    std::string id;  // fresh for every entry
    std::string label;
    bool active = false;
    bool highlight = false;
    bool pressHighlight = false;
    std::function<void()> action;
    std::function<void()> onDelete;  // when set, the entry offers deletion
    bool isSeparator = false;
    std::optional<uint32_t> optionBackgroundColor;
    std::optional<uint32_t> optionForegroundColor;

    // An entry with a new id, the label and the action; everything else off.
    static StepsDropdownItem make(std::string label, std::function<void()> action);
};

} // namespace kep
