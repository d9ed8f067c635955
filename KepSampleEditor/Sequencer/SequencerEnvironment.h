#pragma once

#include "ui/Color.h"
#include "ui/EnvironmentKey.h"

#include <limits>

namespace kep {

// The sequencer accent handed down the sequencer's views; by default the first track colour of the
// default skin. The section sets it for all its content, the modal host for the dialog it shows.
inline const ui::EnvironmentKey<ui::Color> KepAccentKey{ui::Color::fromRGB24(0x5394A7)};

// The width a dialog may take; unlimited unless the modal host sets it.
inline const ui::EnvironmentKey<double> KepModalViewportWidthKey{std::numeric_limits<double>::max()};

}  // namespace kep
