#pragma once
// A vector path of lines and cubic curves, independent of any drawing surface. Arcs and quadratic
// curves are turned into cubic curves as they are added, so a path transforms exactly.

#include <optional>
#include <vector>

#include "ui/Geometry.h"
#include "ui/Transform.h"

typedef struct _cairo cairo_t;

namespace kep::ui {

enum class FillRule { nonZero, evenOdd };

// Circular corners are quarter circles; continuous corners blend into the sides over a longer
// stretch, like the smooth corners of desktop widgets.
enum class CornerStyle { circular, continuous };

struct CornerRadii {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;
    static constexpr CornerRadii all(double r) { return {r, r, r, r}; }
    friend bool operator==(const CornerRadii&, const CornerRadii&) = default;
};

class Path {
public:
    struct Element {
        enum class Kind { move, line, cubic, close } kind;
        Point points[3];  // move/line: points[0]; cubic: control 1, control 2, end
    };

    Path() = default;

    Path& moveTo(Point p);
    Path& lineTo(Point p);
    Path& quadTo(Point control, Point end);
    Path& cubicTo(Point control1, Point control2, Point end);
    // Angles in radians, 0 pointing right; clockwise on screen means increasing angles. Draws a
    // line from the current point to the arc's start when a subpath is open.
    Path& arc(Point center, double radius, double startAngle, double endAngle, bool clockwise = true);
    Path& close();

    Path& addRect(const Rect& r);
    Path& addRoundedRect(const Rect& r, double radius, CornerStyle style = CornerStyle::circular);
    Path& addRoundedRect(const Rect& r, const CornerRadii& radii);
    Path& addEllipse(const Rect& r);
    Path& addCircle(Point center, double radius) {
        return addEllipse({center.x - radius, center.y - radius, 2 * radius, 2 * radius});
    }
    Path& addPath(const Path& other, const Transform& transform = {});

    static Path rect(const Rect& r) { return Path().addRect(r); }
    static Path roundedRect(const Rect& r, double radius, CornerStyle style = CornerStyle::circular) {
        return Path().addRoundedRect(r, radius, style);
    }
    static Path ellipse(const Rect& r) { return Path().addEllipse(r); }
    static Path circle(Point c, double radius) { return Path().addCircle(c, radius); }
    static Path line(Point from, Point to) { return Path().moveTo(from).lineTo(to); }

    Path transformed(const Transform& t) const;
    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    std::optional<Point> currentPoint() const { return current_; }

    // Bounds of the curve itself (control points excluded).
    Rect bounds() const;
    bool contains(Point p, FillRule rule = FillRule::nonZero) const;

    // Replaces cr's current path with this one.
    void applyTo(cairo_t* cr) const;

private:
    // Room for `count` more elements, growing as push_back would: shapes of a few elements are
    // built on every redraw, and each growth step is an allocation.
    void reserveMore(size_t count);

    std::vector<Element> elements_;
    std::optional<Point> current_;
    std::optional<Point> subpathStart_;
};

} // namespace kep::ui
