#pragma once
// The drawn editor's drop-down list as the document and file code opens it: items with check
// marks and optional colour swatches, opened at an anchor. Disabled items and separators cannot
// be chosen. The widget implements it.

#include <functional>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "vst3/winui/Theme/FixedColors.h"

namespace kep::vst3::winui {

struct DropdownItem {
    std::string label;
    bool checked = false;
    bool enabled = true;
    bool separator = false;
    bool swatch = false;
    ui::Color swatchColour = fixed_colors::menuSwatch;

    bool operator==(const DropdownItem&) const = default;
};

struct DropdownOptions {
    int columns = 1;
    double width = 200;
    // A submenu opened next to the row it belongs to.
    bool cascaded = false;
    ui::Color highlight = fixed_colors::accent;
    ui::Color highlightedText = fixed_colors::highlightedText;

    bool operator==(const DropdownOptions&) const = default;
};

class DropdownMenu {
public:
    virtual ~DropdownMenu() = default;
    // Replaces whatever the list showed; `onChoose` receives the index of the chosen item.
    virtual void Open(const ui::Rect& anchor, std::vector<DropdownItem> items, const DropdownOptions& options,
                      std::function<void(int index)> onChoose) = 0;
};

} // namespace kep::vst3::winui
