#pragma once

#include "ui/EnvironmentKey.h"

namespace kep {

// Device pixels per point of the coordinate space in which content is placed; the root view sets
// it. 0 (the default) turns snapping off.
inline const ui::EnvironmentKey<double> KepPixelGridKey{0.0};

}  // namespace kep
