/*
 * Value types with no invariants of their own: a Rect is an origin plus an extent, so negative
 * widths can be stored. Rectangles are empty unless both sides are positive. Empty rectangles
 * never intersect anything and drop out of unions.
 */
#pragma once
// Points, sizes, rectangles and insets in points; y grows downward, as on screen.

#include <algorithm>
#include <cmath>
#include <limits>

namespace kep::ui {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Point {
    double x = 0;
    double y = 0;

    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend Point operator*(Point a, double s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Point a, Point b) = default;
    // hypot avoids overflow from squaring; {3,4} gives 5.
    double length() const { return std::hypot(x, y); }
    double distanceTo(Point other) const { return (*this - other).length(); }
};

struct Size {
    double width = 0;
    double height = 0;

    friend bool operator==(Size a, Size b) = default;
    // The negated test also makes NaN sides count as empty, as in {NaN, 5}.
    bool isEmpty() const { return !(width > 0 && height > 0); }
};

struct Insets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    static constexpr Insets all(double v) { return {v, v, v, v}; }
    // The argument order differs from the field order: symmetric(8, 4) gives top 4, left 8, bottom
    // 4, right 8.
    static constexpr Insets symmetric(double horizontal, double vertical) {
        return {vertical, horizontal, vertical, horizontal};
    }
    friend bool operator==(const Insets& a, const Insets& b) = default;
    double horizontal() const { return left + right; }
    double vertical() const { return top + bottom; }
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // Right below left gives a negative width, which isEmpty then reports as empty.
    static Rect fromEdges(double left, double top, double right, double bottom) {
        return {left, top, right - left, bottom - top};
    }
    static Rect fromOriginSize(Point origin, Size size) { return {origin.x, origin.y, size.width, size.height}; }

    friend bool operator==(const Rect& a, const Rect& b) = default;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width * 0.5; }
    double midY() const { return y + height * 0.5; }
    Point origin() const { return {x, y}; }
    Size size() const { return {width, height}; }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return !(width > 0 && height > 0); }

    // Left and top edges are inside, right and bottom edges outside.
    bool contains(Point p) const { return p.x >= x && p.x < maxX() && p.y >= y && p.y < maxY(); }
    // Edges compare inclusively, so a rectangle contains itself. Empty rectangles are judged by
    // their edges like any other.
    bool contains(const Rect& r) const {
        return r.x >= x && r.y >= y && r.maxX() <= maxX() && r.maxY() <= maxY();
    }
    // Touching edges do not count: {0,0,10,10} and {10,0,5,5} fail because 10 < 10 is false.
    bool intersects(const Rect& r) const {
        return !isEmpty() && !r.isEmpty() && r.x < maxX() && x < r.maxX() && r.y < maxY() && y < r.maxY();
    }
    // An overlap with no area gives a zero rectangle at the origin, not one at the touching edge.
    Rect intersection(const Rect& r) const {
        const double l = std::max(x, r.x), t = std::max(y, r.y);
        const double rr = std::min(maxX(), r.maxX()), b = std::min(maxY(), r.maxY());
        if (rr <= l || b <= t) return {};
        return fromEdges(l, t, rr, b);
    }
    // The union ignores empty rectangles.
    Rect united(const Rect& r) const {
        if (isEmpty()) return r;
        if (r.isEmpty()) return *this;
        return fromEdges(std::min(x, r.x), std::min(y, r.y), std::max(maxX(), r.maxX()), std::max(maxY(), r.maxY()));
    }
    // Positive amounts shrink both sides: inset(2, 3) of {0,0,10,10} is {2,3,6,4}. More than half
    // a side leaves a negative size.
    Rect inset(double dx, double dy) const { return {x + dx, y + dy, width - 2 * dx, height - 2 * dy}; }
    Rect inset(const Insets& i) const {
        return {x + i.left, y + i.top, width - i.left - i.right, height - i.top - i.bottom};
    }
    Rect outset(const Insets& i) const {
        return {x - i.left, y - i.top, width + i.left + i.right, height + i.top + i.bottom};
    }
    Rect offset(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
    Rect scaled(double s) const { return {x * s, y * s, width * s, height * s}; }
    // Smallest rectangle of whole units that covers this one.
    Rect roundedOut() const {
        return fromEdges(std::floor(x), std::floor(y), std::ceil(maxX()), std::ceil(maxY()));
    }
};

} // namespace kep::ui
