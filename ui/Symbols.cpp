/*
 * Holds a table of named symbols, each with a design size on a 20-unit em and a function that
 * draws it through a Pen. draw looks a symbol up by name, then scales the canvas so the design
 * fits the box. It hands the function a Pen whose round-capped line width comes from the weight;
 * because that width is in design units, it scales with the symbol. naturalSize and has use the
 * same lookup.
 */
#include "ui/Symbols.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "ui/Canvas.h"

namespace kep::ui::Symbols {

namespace {

constexpr double pi = std::numbers::pi;

struct Pen {
    Canvas& canvas;
    Paint paint;
    StrokeStyle line;  // round caps and joins, width in design units
    void stroke(const Path& p) { canvas.stroke(p, paint, line); }
    void fill(const Path& p, FillRule rule = FillRule::nonZero) { canvas.fill(p, paint, rule); }
};

struct Symbol {
    std::string_view name;
    Size design;  // in units of a 20-unit em
    std::function<void(Pen&)> draw;
};

Path polyline(std::initializer_list<Point> points) {
    Path p;
    for (auto pt : points) p.lineTo(pt);
    return p;
}

Path uturn() {
    // Arrow pointing left along the top, bending down and back along the bottom.
    Path p;
    // A shaft with a half-circle turn from (10, 5.5) down to (10, 14.5), then the arrowhead as a
    // separate subpath at the left end.
    p.moveTo({2, 5.5}).lineTo({10, 5.5}).arc({10, 10}, 4.5, -pi / 2, pi / 2, true).lineTo({5.5, 14.5});
    p.moveTo({6, 1.5}).lineTo({2, 5.5}).lineTo({6, 9.5});
    return p;
}

Path gear() {
    Path p;
    const Point c{9, 9};
    const int teeth = 8;
    const double outer = 7.3, inner = 5.7;
    // Each tooth adds four points: a valley point on the inner radius just before the tooth, two
    // tip points on the outer radius, and a valley point just after. Closing the path joins the
    // last valley to the first.
    for (int i = 0; i < teeth; ++i) {
        const double a = i * 2 * pi / teeth;
        const double half = pi / teeth * 0.55;
        auto at = [&](double r, double angle) { return Point{c.x + r * std::cos(angle), c.y + r * std::sin(angle)}; };
        p.lineTo(at(inner, a - pi / teeth + 0.05));
        p.lineTo(at(outer, a - half * 0.8));
        p.lineTo(at(outer, a + half * 0.8));
        p.lineTo(at(inner, a + pi / teeth - 0.05));
    }
    p.close();
    return p;
}

const std::vector<Symbol>& table() {
    // Built once on first use; find returns pointers into it, which stay valid for the program's
    // life.
    static const std::vector<Symbol> symbols = {
        {"xmark", {14, 14}, [](Pen& p) {
             p.stroke(Path::line({1.5, 1.5}, {12.5, 12.5}));
             p.stroke(Path::line({12.5, 1.5}, {1.5, 12.5}));
         }},
        {"xmark.circle.fill", {18, 18}, [](Pen& p) {
             // The mark is cut out of the disc, so whatever lies beneath shows through it.
             p.canvas.beginGroup();
             p.fill(Path::circle({9, 9}, 9));
             // DEST_OUT erases the group wherever the strokes fall, using their coverage alone, so
             // their colour does not matter.
             cairo_set_operator(p.canvas.cairo(), CAIRO_OPERATOR_DEST_OUT);
             StrokeStyle cut = p.line;
             cut.width *= 0.9;
             p.canvas.stroke(Path::line({6, 6}, {12, 12}), Color::black(), cut);
             p.canvas.stroke(Path::line({12, 6}, {6, 12}), Color::black(), cut);
             // The default operator is restored before the group is closed, so whatever draws next
             // is composited normally.
             cairo_set_operator(p.canvas.cairo(), CAIRO_OPERATOR_OVER);
             p.canvas.endGroup();
         }},
        {"chevron.right", {9, 16}, [](Pen& p) { p.stroke(polyline({{1.5, 1.5}, {7.5, 8}, {1.5, 14.5}})); }},
        {"chevron.left", {9, 16}, [](Pen& p) { p.stroke(polyline({{7.5, 1.5}, {1.5, 8}, {7.5, 14.5}})); }},
        {"chevron.down", {16, 9}, [](Pen& p) { p.stroke(polyline({{1.5, 1.5}, {8, 7.5}, {14.5, 1.5}})); }},
        {"chevron.up", {16, 9}, [](Pen& p) { p.stroke(polyline({{1.5, 7.5}, {8, 1.5}, {14.5, 7.5}})); }},
        {"chevron.up.chevron.down", {10, 16}, [](Pen& p) {
             p.stroke(polyline({{1.5, 6}, {5, 2}, {8.5, 6}}));
             p.stroke(polyline({{1.5, 10}, {5, 14}, {8.5, 10}}));
         }},
        {"arrow.uturn.backward", {16, 16}, [](Pen& p) { p.stroke(uturn()); }},
        {"arrow.uturn.forward", {16, 16}, [](Pen& p) {
             // Mirrors the backward arrow: x becomes 16 - x, the design width, so the mirror lands
             // in the same box.
             p.stroke(uturn().transformed(Transform{-1, 0, 0, 1, 16, 0}));
         }},
        {"arrow.down", {12, 16}, [](Pen& p) {
             p.stroke(Path::line({6, 1.5}, {6, 14.5}));
             p.stroke(polyline({{1.5, 10}, {6, 14.5}, {10.5, 10}}));
         }},
        {"line.3.horizontal", {16, 12}, [](Pen& p) {
             for (double y : {1.5, 6.0, 10.5}) p.stroke(Path::line({1.5, y}, {14.5, y}));
         }},
        {"checkmark", {16, 14}, [](Pen& p) { p.stroke(polyline({{1.5, 7.5}, {6, 12}, {14.5, 2}})); }},
        {"speaker.wave.2.fill", {20, 16}, [](Pen& p) {
             Path body = polyline({{1.5, 5.5}, {4.5, 5.5}, {9, 1.5}, {9, 14.5}, {4.5, 10.5}, {1.5, 10.5}});
             body.close();
             p.fill(body);
             // Stroking the filled body as well rounds its corners with the pen's round joins and
             // grows it by half a line.
             p.stroke(body);
             p.stroke(Path().arc({9, 8}, 4, -pi / 4, pi / 4));
             p.stroke(Path().arc({9, 8}, 7.5, -pi / 4, pi / 4));
         }},
        {"folder.fill", {20, 16}, [](Pen& p) {
             p.fill(Path::roundedRect({1, 2, 8, 5}, 1.5));
             p.fill(Path::roundedRect({1, 4, 18, 11}, 2));
         }},
        {"doc", {14, 18}, [](Pen& p) {
             Path page = polyline({{1.5, 1.5}, {8.5, 1.5}, {12.5, 5.5}, {12.5, 16.5}, {1.5, 16.5}});
             page.close();
             p.stroke(page);
             p.stroke(polyline({{8.5, 1.5}, {8.5, 5.5}, {12.5, 5.5}}));
         }},
        {"icloud.slash", {22, 16}, [](Pen& p) {
             Path cloud;
             cloud.moveTo({5, 13}).lineTo({17, 13});
             cloud.arc({17, 10}, 3, pi / 2, -pi / 2, false);
             cloud.arc({11.5, 8}, 4.5, -0.15, -pi + 0.15, false);
             cloud.arc({5, 10}, 3, -pi / 2, pi / 2, false);
             cloud.close();
             p.stroke(cloud);
             p.stroke(Path::line({2.5, 1.5}, {19.5, 15}));
         }},
        {"pin", {12, 18}, [](Pen& p) {
             p.stroke(Path::roundedRect({2.5, 1.5, 7, 2.5}, 1));
             Path body = polyline({{3.5, 4}, {8.5, 4}, {10, 11}, {2, 11}});
             body.close();
             p.stroke(body);
             p.stroke(Path::line({6, 11}, {6, 16.5}));
         }},
        {"gearshape", {18, 18}, [](Pen& p) {
             p.stroke(gear());
             p.stroke(Path::circle({9, 9}, 2.3));
         }},
    };
    return symbols;
}

// A linear search by exact name.
const Symbol* find(std::string_view name) {
    for (const auto& s : table()) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// Line width in design units for each weight, as a symbol font thickens its strokes.
double strokeWidth(FontWeight weight) {
    const int w = std::clamp(static_cast<int>(weight), 100, 900);
    static const double widths[] = {0.9, 1.1, 1.4, 1.7, 1.9, 2.15, 2.45, 2.75, 3.0};
    const int i = (w - 100) / 100;
    const double t = ((w - 100) % 100) / 100.0;
    // After clamping the weight to 100–900, the width is interpolated linearly between the listed
    // values for each hundred of weight. Example: weight 450 gives index 3 and t 0.5, so 1.7 +
    // (1.9 - 1.7) × 0.5 = 1.8. Weight 900 gives index 8, which is read directly since there is no
    // next entry.
    return i >= 8 ? widths[8] : widths[i] + (widths[i + 1] - widths[i]) * t;
}

} // namespace

bool has(std::string_view name) { return find(name) != nullptr; }

std::vector<std::string_view> names() {
    std::vector<std::string_view> result;
    for (const auto& s : table()) result.push_back(s.name);
    return result;
}

Size naturalSize(std::string_view name, double pointSize) {
    const Symbol* s = find(name);
    // The negated test also rejects a NaN point size.
    if (!s || !(pointSize > 0)) return {};
    // Example: chevron.right, designed at 9 × 16, measures 5.85 × 10.4 at 13 points.
    return {s->design.width * pointSize / 20, s->design.height * pointSize / 20};
}

bool draw(Canvas& canvas, std::string_view name, const Rect& box, const Color& color, FontWeight weight) {
    const Symbol* s = find(name);
    if (!s) return false;
    // A known name with an empty box counts as drawn, though nothing is painted.
    if (box.isEmpty()) return true;
    // One scale for both axes keeps the aspect ratio; the translation centres the scaled design,
    // leaving the longer side of the box padded.
    const double scale = std::min(box.width / s->design.width, box.height / s->design.height);
    // The scope restores the canvas state when draw returns, undoing the translation and scale.
    Canvas::Scope scope(canvas);
    canvas.translate(box.midX() - s->design.width * scale / 2, box.midY() - s->design.height * scale / 2);
    canvas.scale(scale, scale);
    Pen pen{canvas, color, StrokeStyle::centered(strokeWidth(weight), LineCap::round, LineJoin::round)};
    s->draw(pen);
    return true;
}

} // namespace kep::ui::Symbols
