#pragma once
// The sampler store's dropdown menus: the menu hanging from a top-bar element and the submenu
// opened beside one of its items. Every request and item gets a fresh identity when it is made.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Uuid.h"

namespace kep {

// The top-bar element a menu hangs from.
enum class DropdownAnchor { presets, menu, logo };

struct DropdownItem {
    std::string id = platform::newUuidString();
    std::string label;
    bool active = false;  // shown as the current choice
    std::function<void()> action;
    std::function<void()> onDelete;  // a delete control on the row when set
    bool isSeparator = false;
    bool enabled = true;
    std::optional<std::string> trailingSystemImage;  // icon name drawn at the row's end
    bool closesDropdownOnTap = true;

    // A divider row: no label, an action that does nothing.
    static DropdownItem separator() {
        DropdownItem item;
        item.isSeparator = true;
        item.action = [] {};
        return item;
    }
};

struct DropdownRequest {
    std::string id = platform::newUuidString();
    std::vector<DropdownItem> items;
    double width = 0;
    DropdownAnchor anchor = DropdownAnchor::menu;
    int columns = 1;
};

struct DropdownSubmenuRequest {
    std::string id = platform::newUuidString();
    std::string sourceItemLabel;  // label of the item that opened it
    std::vector<DropdownItem> items;
    double width = 0;
};

} // namespace kep
