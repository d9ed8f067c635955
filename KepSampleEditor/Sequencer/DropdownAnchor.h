#pragma once
// Menus open next to the view that asked for them: that view carries the menu's anchor id as its
// identifier, or publishes itself under that id, and the dropdown layer finds it in the window.

#include "KepSampleEditor/Sequencer/AnchorPreference.h"
#include "ui/View.h"

#include <optional>
#include <string>
#include <string_view>

namespace kep {

// Anchors published by views whose identifier serves another purpose.
using DropdownAnchorKey = AnchorPreference<std::string>;

// The shown view with this identifier below `scope` (itself included); when several carry it, the
// one later in view order (drawn above the others) wins. Null when none is shown.
ui::View* findDropdownAnchor(ui::View* scope, std::string_view id);

// The anchor's bounds in `layer`'s coordinates, searched in the whole window of `layer`; a published
// anchor wins over an identifier.
std::optional<ui::Rect> dropdownAnchorRect(const ui::View& layer, std::string_view id);

}  // namespace kep
