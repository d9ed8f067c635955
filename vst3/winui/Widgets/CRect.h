#pragma once
// A rectangle given by its edges, as the widgets measure their layouts ({left, top, right,
// bottom} in content units), with the half-open "inside" rule every widget hit-tests with.

#include "ui/Geometry.h"

namespace kep::vst3::winui {

using CPoint = ui::Point;

struct CRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}
    constexpr CRect(const ui::Rect& r) : left(r.x), top(r.y), right(r.x + r.width), bottom(r.y + r.height) {}  // NOLINT

    static constexpr CRect fromSize(double x, double y, double width, double height) {
        return {x, y, x + width, y + height};
    }

    ui::Rect rect() const { return ui::Rect::fromEdges(left, top, right, bottom); }
    constexpr double getWidth() const { return right - left; }
    constexpr double getHeight() const { return bottom - top; }
    CPoint getCenter() const { return {(left + right) / 2, (top + bottom) / 2}; }
    constexpr bool isEmpty() const { return !(right > left && bottom > top); }

    // Left and top edges inside, right and bottom edges outside.
    constexpr bool pointInside(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    constexpr CRect inset(double dx, double dy) const { return {left + dx, top + dy, right - dx, bottom - dy}; }
    constexpr CRect extend(double dx, double dy) const { return inset(-dx, -dy); }
    constexpr CRect offset(double dx, double dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    constexpr bool rectOverlap(const CRect& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }

    friend constexpr bool operator==(const CRect&, const CRect&) = default;
};

} // namespace kep::vst3::winui
