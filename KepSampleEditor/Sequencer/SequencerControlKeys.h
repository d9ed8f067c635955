#pragma once
// Environment flags of the sequencer's buttons, false unless an ancestor sets them.

#include "ui/EnvironmentKey.h"

namespace kep {

// Buttons below take the theme's button palette instead of the sequencer's own colours.
inline const ui::EnvironmentKey<bool> KepUsesThemeButtonColorsKey{false};
// Modal option buttons below fill the height offered to them (no vertical padding, no minimum).
inline const ui::EnvironmentKey<bool> KepModalOptionFillHeightKey{false};

}  // namespace kep
