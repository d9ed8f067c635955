/*
 * Builds the scale and rotation transforms that need more than their six coefficients, and
 * composes, inverts and applies transforms using the header's formula. Rotation about an anchor
 * chains translations through then(), which relies on after().
 */
#include "ui/Transform.h"

#include <cmath>

namespace kep::ui {

// tx keeps the anchor fixed: anchor (10,20) with sx 2 gives tx 10 − 20 = −10, and 2·10 − 10 = 10.
Transform Transform::scale(double sx, double sy, Point anchor) {
    return {sx, 0, 0, sy, anchor.x - sx * anchor.x, anchor.y - sy * anchor.y};
}

Transform Transform::rotation(double radians) {
    const double cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
}

Transform Transform::rotation(double radians, Point anchor) {
    return translation(-anchor.x, -anchor.y).then(rotation(radians)).then(translation(anchor.x, anchor.y));
}

// The matrix product: f's offset goes through this transform's linear part, then this transform's
// offset is added.
Transform Transform::after(const Transform& f) const {
    return {a * f.a + c * f.b,  b * f.a + d * f.b,  a * f.c + c * f.d,
            b * f.c + d * f.d,  a * f.tx + c * f.ty + tx, b * f.tx + d * f.ty + ty};
}

// No inverse when the determinant is non-finite or near zero, as for scale(0, 1).
std::optional<Transform> Transform::inverted() const {
    const double det = a * d - b * c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return std::nullopt;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return Transform{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// Under rotation or skew any corner can become an extreme, so all four are mapped and their minima
// and maxima taken.
Rect Transform::apply(const Rect& r) const {
    if (isTranslation()) return r.offset(tx, ty);
    const Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                        apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (const auto& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rr = std::max(rr, q.x);
        bb = std::max(bb, q.y);
    }
    return Rect::fromEdges(l, t, rr, bb);
}

} // namespace kep::ui
