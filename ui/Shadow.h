#pragma once
// A blurred copy of a shape drawn beneath it: a shadow when offset, a glow when not.

#include "ui/Color.h"
#include "ui/Geometry.h"

namespace kep::ui {

struct Shadow {
    Color color = Color::black(0.33);
    double radius = 3;  // blur radius in points (about twice the Gaussian's standard deviation)
    Point offset;       // in points, in the coordinates of the shape
    friend bool operator==(const Shadow&, const Shadow&) = default;
};

} // namespace kep::ui
