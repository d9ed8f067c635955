#pragma once
// A sequencer dropdown menu, placed at the frame of the view whose identifier is anchorID.
// Choosing an entry of a menu that is not sticky clears the store's `dropdown` before the entry's
// action runs; deleting an entry clears it before onDelete runs. Colours are 0xRRGGBBAA values.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Shared/SequencerStore/StepsDropdownItem.h"

namespace kep {

struct StepsDropdownRequest {
    struct Size {
        double width = 0;
        double height = 0;
        bool operator==(const Size&) const = default;
    };

    std::string id;  // fresh for every request
    std::string anchorID;
    std::vector<StepsDropdownItem> items;
    bool vertical = true;
    bool presetStyle = false;
    std::optional<double> width;
    bool verticalAlignLeading = false;
    bool opensUpward = false;
    std::optional<int64_t> gridColumns;
    bool sticky = false;
    std::optional<Size> gridCellSize;
    bool borderedCells = false;
    bool horizontalAlignTrailing = false;
    double horizontalOffset = 0;
    bool chromeless = false;
    bool verticalNoScroll = false;
    double verticalOffset = 0;
    std::optional<uint32_t> activeBackground;
    std::optional<uint32_t> activeForeground;
};

} // namespace kep
