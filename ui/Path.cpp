/*
 * Builds a path as a list of move, line, cubic and close elements, tracking the current point and
 * the subpath start so that a line or curve with no current point begins a subpath. Quadratics,
 * arcs, rounded rectangles and ellipses are all turned into cubics, so applyTo replays each
 * element as one cairo call. Bounds and hit tests replay the path on a throwaway context over a
 * shared 1 × 1 A8 surface and read cairo's answer.
 */
#include "ui/Path.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace kep::ui {

namespace {

// A fresh context on a shared 1 x 1 surface for geometry queries (nothing is ever drawn on it).
// Not a thread-local context: a thread-local object with a destructor pins the plug-in's module,
// so a host could never unload it.
struct ScratchContext {
    // Each query gets its own context. Only the surface is shared: it is created on first use and
    // destroyed by the unique_ptr when the program's statics go.
    ScratchContext() : cr(cairo_create(surface())) {}
    ~ScratchContext() { cairo_destroy(cr); }
    ScratchContext(const ScratchContext&) = delete;
    ScratchContext& operator=(const ScratchContext&) = delete;
    static cairo_surface_t* surface() {
        static const std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> shared(
            cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1), cairo_surface_destroy);
        return shared.get();
    }
    cairo_t* cr;
};

// Control points of continuous corners, in units of the corner radius, measured from the corner.
constexpr double kSmoothExtent = 1.52866483;

} // namespace

// A move always records a new subpath start, even directly after another move.
Path& Path::moveTo(Point p) {
    elements_.push_back({Element::Kind::move, {p, {}, {}}});
    current_ = p;
    subpathStart_ = p;
    return *this;
}

Path& Path::lineTo(Point p) {
    // With no current point, a line begins a subpath at p instead.
    if (!current_) return moveTo(p);
    elements_.push_back({Element::Kind::line, {p, {}, {}}});
    current_ = p;
    return *this;
}

Path& Path::quadTo(Point control, Point end) {
    if (!current_) moveTo(control);
    const Point start = *current_;
    // Degree elevation puts each cubic control point two thirds of the way toward the quadratic
    // control. For start (0,0), control (3,3) and end (6,0) this gives c1 (2,2) and c2 (4,2).
    const Point c1 = start + (control - start) * (2.0 / 3.0);
    const Point c2 = end + (control - end) * (2.0 / 3.0);
    return cubicTo(c1, c2, end);
}

Path& Path::cubicTo(Point control1, Point control2, Point end) {
    if (!current_) moveTo(control1);
    elements_.push_back({Element::Kind::cubic, {control1, control2, end}});
    current_ = end;
    return *this;
}

Path& Path::arc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    // A non-positive, NaN or infinite radius or angle leaves the path unchanged.
    if (!(radius > 0) || !std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle)) return *this;
    constexpr double twoPi = 2 * std::numbers::pi;
    // The sweep is made non-negative when clockwise and non-positive otherwise. For example, start
    // 3π/2 and end 0 clockwise gives -3π/2 + 2π = π/2.
    double sweep = endAngle - startAngle;
    if (clockwise) {
        while (sweep < 0) sweep += twoPi;
        if (sweep > twoPi) sweep = std::fmod(sweep, twoPi);
    } else {
        while (sweep > 0) sweep -= twoPi;
        if (sweep < -twoPi) sweep = std::fmod(sweep, twoPi);
    }
    const Point start{center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
    // An arc joins an existing subpath with a straight line to its first point.
    if (current_) lineTo(start);
    else moveTo(start);
    // Each cubic covers at most a quarter turn; the 1e-9 keeps an exact π/2 at one segment despite
    // rounding. A sweep of π gives two segments.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    const double step = sweep / segments;
    // The tangent length 4/3 · tan(step/4) makes each cubic follow its circular segment; for a
    // quarter turn it equals the ellipse constant below.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    double a0 = startAngle;
    for (int i = 0; i < segments; ++i) {
        const double a1 = a0 + step;
        const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        cubicTo({center.x + radius * (c0 - k * s0), center.y + radius * (s0 + k * c0)},
                {center.x + radius * (c1 + k * s1), center.y + radius * (s1 - k * c1)},
                {center.x + radius * c1, center.y + radius * s1});
        a0 = a1;
    }
    return *this;
}

Path& Path::close() {
    // A close with no current point is ignored. Afterwards the current point is the subpath start,
    // so the next line continues from there.
    if (!current_) return *this;
    elements_.push_back({Element::Kind::close, {}});
    current_ = subpathStart_;
    return *this;
}

void Path::reserveMore(size_t count) {
    const size_t need = elements_.size() + count;
    // Capacity at least doubles, so repeated shape additions keep amortised growth instead of
    // reserving exactly each time.
    if (elements_.capacity() < need) elements_.reserve(std::max(need, 2 * elements_.capacity()));
}

Path& Path::addRect(const Rect& r) {
    reserveMore(5);
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    return close();
}

Path& Path::addRoundedRect(const Rect& r, double radius, CornerStyle style) {
    if (r.isEmpty()) return *this;
    const double half = std::min(r.width, r.height) * 0.5;
    // The radius is clamped to half the shorter side; a non-finite radius becomes 0.
    radius = std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0, half);
    // Example: a 100 × 40 rect has half = 20, and a radius of 15 needs 15 × 1.52866483 ≈ 22.9
    // along each side, so it falls back to circular corners.
    if (style == CornerStyle::circular || radius <= 0 || radius * kSmoothExtent > half) {
        // A continuous corner needs room along the sides; where there is none the corner is circular,
        // which is what a capsule is.
        return addRoundedRect(r, CornerRadii::all(radius));
    }
    const double l = r.minX(), t = r.minY(), rr = r.maxX(), b = r.maxY(), q = radius;
    // at(in, out) maps offsets, counted in radii along the two sides, to points. Each corner runs
    // from 1.52866483 radii up its incoming side to the same distance along its outgoing side in
    // three cubics, whose offsets mirror each other with in and out swapped.
    auto corner = [&](Point c, Point alongIn, Point alongOut) {
        // alongIn: unit direction from the corner back along the incoming side; alongOut: along the outgoing side.
        auto at = [&](double in, double out) {
            return Point{c.x + alongIn.x * in * q + alongOut.x * out * q, c.y + alongIn.y * in * q + alongOut.y * out * q};
        };
        lineTo(at(1.52866483, 0));
        cubicTo(at(1.08849323, 0), at(0.86840689, 0), at(0.63149399, 0.07491100));
        cubicTo(at(0.37282392, 0.16905899), at(0.16905899, 0.37282392), at(0.07491100, 0.63149399));
        cubicTo(at(0, 0.86840689), at(0, 1.08849323), at(0, 1.52866483));
    };
    // The path starts on the top edge where the top-left corner's curve will end, so the first
    // corner's lineTo draws the top side. The corners follow in order: top-right, bottom-right,
    // bottom-left, top-left.
    moveTo({l + kSmoothExtent * q, t});
    corner({rr, t}, {-1, 0}, {0, 1});
    corner({rr, b}, {0, -1}, {-1, 0});
    corner({l, b}, {1, 0}, {0, -1});
    corner({l, t}, {0, 1}, {1, 0});
    return close();
}

Path& Path::addRoundedRect(const Rect& r, const CornerRadii& radii) {
    if (r.isEmpty()) return *this;
    const double half = std::min(r.width, r.height) * 0.5;
    // Each corner is clamped on its own to half the shorter side.
    auto clampR = [half](double v) { return std::clamp(std::isfinite(v) ? v : 0.0, 0.0, half); };
    const double tl = clampR(radii.topLeft), tr = clampR(radii.topRight);
    const double br = clampR(radii.bottomRight), bl = clampR(radii.bottomLeft);
    constexpr double pi = std::numbers::pi;
    reserveMore(10);
    moveTo({r.minX() + tl, r.minY()});
    lineTo({r.maxX() - tr, r.minY()});
    if (tr > 0) arc({r.maxX() - tr, r.minY() + tr}, tr, -pi / 2, 0);
    lineTo({r.maxX(), r.maxY() - br});
    if (br > 0) arc({r.maxX() - br, r.maxY() - br}, br, 0, pi / 2);
    lineTo({r.minX() + bl, r.maxY()});
    if (bl > 0) arc({r.minX() + bl, r.maxY() - bl}, bl, pi / 2, pi);
    lineTo({r.minX(), r.minY() + tl});
    if (tl > 0) arc({r.minX() + tl, r.minY() + tl}, tl, pi, 3 * pi / 2);
    return close();
}

Path& Path::addEllipse(const Rect& r) {
    if (r.isEmpty()) return *this;
    // The quarter-circle tangent factor is 4/3 · (√2 − 1), the same value arc computes for a π/2
    // step.
    constexpr double k = 0.5522847498307936;
    const double rx = r.width / 2, ry = r.height / 2, cx = r.midX(), cy = r.midY();
    reserveMore(6);
    moveTo({cx + rx, cy});
    cubicTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    cubicTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    cubicTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    cubicTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    return close();
}

Path& Path::addPath(const Path& other, const Transform& t) {
    // Elements are replayed through the builders rather than copied, so this path's current point
    // and subpath start follow the appended elements.
    for (const auto& e : other.elements_) {
        switch (e.kind) {
        case Element::Kind::move: moveTo(t.apply(e.points[0])); break;
        case Element::Kind::line: lineTo(t.apply(e.points[0])); break;
        case Element::Kind::cubic: cubicTo(t.apply(e.points[0]), t.apply(e.points[1]), t.apply(e.points[2])); break;
        case Element::Kind::close: close(); break;
        }
    }
    return *this;
}

Path Path::transformed(const Transform& t) const {
    Path result;
    result.addPath(*this, t);
    return result;
}

void Path::applyTo(cairo_t* cr) const {
    // Any path already on the context is discarded first.
    cairo_new_path(cr);
    for (const auto& e : elements_) {
        switch (e.kind) {
        case Element::Kind::move: cairo_move_to(cr, e.points[0].x, e.points[0].y); break;
        case Element::Kind::line: cairo_line_to(cr, e.points[0].x, e.points[0].y); break;
        case Element::Kind::cubic:
            cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                           e.points[2].y);
            break;
        case Element::Kind::close: cairo_close_path(cr); break;
        }
    }
}

Rect Path::bounds() const {
    if (elements_.empty()) return {};
    ScratchContext scratch;
    cairo_t* cr = scratch.cr;
    // The identity matrix makes extents come out in the path's own coordinates; save and restore,
    // and the final new_path, leave the context as it was.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    applyTo(cr);
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_new_path(cr);
    cairo_restore(cr);
    return Rect::fromEdges(x1, y1, x2, y2);
}

bool Path::contains(Point p, FillRule rule) const {
    if (elements_.empty()) return false;
    ScratchContext scratch;
    cairo_t* cr = scratch.cr;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    applyTo(cr);
    cairo_set_fill_rule(cr, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // The fill rule matters for overlapping subpaths. Two nested addEllipse calls wind the same
    // way, so a point in the inner one is inside under winding (count 2) but outside under
    // even-odd, which makes a ring.
    const bool inside = cairo_in_fill(cr, p.x, p.y);
    cairo_new_path(cr);
    cairo_restore(cr);
    return inside;
}

} // namespace kep::ui
