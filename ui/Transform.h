#pragma once
// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.

#include <optional>

#include "ui/Geometry.h"

namespace kep::ui {

class Transform {
public:
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Transform() = default;
    constexpr Transform(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    static Transform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static Transform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Scales about a fixed point, which stays where it is.
    static Transform scale(double sx, double sy, Point anchor);
    // Angles in radians; positive turns clockwise on screen (y grows downward).
    static Transform rotation(double radians);
    static Transform rotation(double radians, Point anchor);

    // The transform that applies `first`, then this one.
    Transform after(const Transform& first) const;
    // The transform that applies this one, then `next`.
    Transform then(const Transform& next) const { return next.after(*this); }
    std::optional<Transform> inverted() const;

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;
    Point applyToDistance(Point v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    bool isTranslation() const { return a == 1 && b == 0 && c == 0 && d == 1; }
    friend bool operator==(const Transform&, const Transform&) = default;
};

} // namespace kep::ui
