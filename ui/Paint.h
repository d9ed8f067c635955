#pragma once
// What a shape is filled or stroked with: a plain colour or a linear gradient.

#include <variant>
#include <vector>

#include "ui/Color.h"
#include "ui/Geometry.h"

namespace kep::ui {

struct GradientStop {
    double offset = 0;  // 0..1 along the gradient line
    Color color;
    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

// Endpoints are in the coordinates of the shape that is painted.
struct LinearGradient {
    Point start;
    Point end;
    std::vector<GradientStop> stops;

    static LinearGradient vertical(const Rect& r, Color top, Color bottom) {
        return {{r.minX(), r.minY()}, {r.minX(), r.maxY()}, {{0, top}, {1, bottom}}};
    }
    static LinearGradient horizontal(const Rect& r, Color left, Color right) {
        return {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {{0, left}, {1, right}}};
    }
    friend bool operator==(const LinearGradient&, const LinearGradient&) = default;
};

struct Paint {
    std::variant<Color, LinearGradient> value;

    Paint(Color c) : value(c) {}  // NOLINT: a colour is a paint
    Paint(LinearGradient g) : value(std::move(g)) {}  // NOLINT
};

} // namespace kep::ui
