// Shapes painted through cached coverage masks look as if cairo had drawn them directly, under
// every transform, paint and clip, and a mask serves the same shape at other whole-pixel places.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "ui/Canvas.h"
#include "ui/ShapeMaskCache.h"

namespace kep::ui {
namespace {

struct Surfaces {
    cairo_surface_t* direct = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 160, 120);
    cairo_surface_t* cached = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 160, 120);
    ~Surfaces() {
        cairo_surface_destroy(direct);
        cairo_surface_destroy(cached);
    }
    // The largest difference of one channel between the two pictures.
    int maxDifference() const {
        cairo_surface_flush(direct);
        cairo_surface_flush(cached);
        const unsigned char* a = cairo_image_surface_get_data(direct);
        const unsigned char* b = cairo_image_surface_get_data(cached);
        const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(direct)) * 120;
        int most = 0;
        for (size_t i = 0; i < bytes; ++i) most = std::max(most, std::abs(a[i] - b[i]));
        return most;
    }
};

void background(cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 160, 120);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.1, 0.2, 0.3, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.9, 0.6, 0.2, 0.7);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

// The two pictures on one background: `a` draws on `direct` with cairo alone, `b` on `cached`.
struct Pictures : Surfaces {
    cairo_t* a = cairo_create(direct);
    cairo_t* b = cairo_create(cached);
    Pictures() {
        background(a);
        background(b);
    }
    ~Pictures() {
        cairo_destroy(a);
        cairo_destroy(b);
    }
};

void setCairoSource(cairo_t* cr, const Paint& paint) {
    if (const auto* c = std::get_if<Color>(&paint.value)) {
        cairo_set_source_rgba(cr, c->red, c->green, c->blue, c->alpha);
        return;
    }
    const auto& g = std::get<LinearGradient>(paint.value);
    cairo_pattern_t* p = cairo_pattern_create_linear(g.start.x, g.start.y, g.end.x, g.end.y);
    for (const auto& s : g.stops) cairo_pattern_add_color_stop_rgba(p, s.offset, s.color.red, s.color.green, s.color.blue, s.color.alpha);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

struct ShapeCase {
    const char* name;
    Path path;
    std::optional<StrokeStyle> stroke;  // none: filled
    FillRule rule = FillRule::nonZero;
};

// What cairo draws for a shape without any cache: the reference.
void drawDirectly(cairo_t* cr, const ShapeCase& c, const Paint& paint) {
    cairo_save(cr);
    if (c.stroke && c.stroke->alignment == StrokeAlignment::inside) {
        c.path.applyTo(cr);
        cairo_clip(cr);
    }
    c.path.applyTo(cr);
    setCairoSource(cr, paint);
    if (c.stroke) {
        const double width = c.stroke->width * (c.stroke->alignment == StrokeAlignment::inside ? 2 : 1);
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, c.stroke->cap == LineCap::round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, c.stroke->join == LineJoin::round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
        if (!c.stroke->dashes.empty()) {
            cairo_set_dash(cr, c.stroke->dashes.data(), static_cast<int>(c.stroke->dashes.size()), c.stroke->dashPhase);
        }
        cairo_stroke(cr);
    } else {
        cairo_set_fill_rule(cr, c.rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawOnCanvas(Canvas& canvas, const ShapeCase& c, const Paint& paint) {
    if (c.stroke) canvas.stroke(c.path, paint, *c.stroke);
    else canvas.fill(c.path, paint, c.rule);
}

std::vector<ShapeCase> shapes() {
    StrokeStyle dashed = StrokeStyle::centered(1.5, LineCap::round);
    dashed.dashes = {3, 2};
    Path ring = Path::ellipse({4, 4, 30, 22});
    ring.addEllipse({10, 9, 18, 12});
    return {
        {"rounded fill", Path::roundedRect({3.3, 2.7, 34, 20}, 5, CornerStyle::continuous), std::nullopt},
        {"ellipse ring", Path::ellipse({2.5, 3.25, 28, 24}), StrokeStyle::centered(2.4)},
        {"inside border", Path::roundedRect({1.6, 1.2, 36, 22}, 4, CornerStyle::continuous), StrokeStyle::inside(1)},
        {"dashed arc", Path().arc({20, 16}, 12, 0.3, 4.5, true), dashed},
        {"even-odd ring", ring, std::nullopt, FillRule::evenOdd},
    };
}

TEST(ShapeMaskCache, ShapesLookAsIfDrawnDirectly) {
    const Paint paints[] = {Color::fromRGB24(0xD9A13B), Color{0.3, 0.8, 0.9, 0.45},
                            LinearGradient::vertical({0, 0, 40, 30}, Color::white(), Color{0.1, 0.3, 0.9, 0.6})};
    for (const double scale : {1.0, 1.07421875, 2.0}) {
        for (const ShapeCase& shape : shapes()) {
            for (size_t paint = 0; paint < std::size(paints); ++paint) {
                SCOPED_TRACE(std::string(shape.name) + " at " + std::to_string(scale) + "x, paint " + std::to_string(paint));
                ShapeMaskCache::shared().clear();
                Pictures s;
                cairo_t* a = s.a;
                Canvas canvas(s.b);
                // The second and third places differ by whole pixels and reuse the first mask.
                for (const Point at : {Point{3.4, 2.6}, Point{3.4 + 31 / scale, 2.6 + 17 / scale}, Point{3.4 + 3 / scale, 2.6 + 50 / scale}}) {
                    cairo_save(a);
                    cairo_scale(a, scale, scale);
                    cairo_translate(a, at.x, at.y);
                    drawDirectly(a, shape, paints[paint]);
                    cairo_restore(a);
                    Canvas::Scope scope(canvas);
                    canvas.scale(scale, scale);
                    canvas.translate(at.x, at.y);
                    drawOnCanvas(canvas, shape, paints[paint]);
                }
                // Painting a colour through a mask rounds as cairo's own span painting does, to a step.
                EXPECT_LE(s.maxDifference(), 1);
                EXPECT_EQ(ShapeMaskCache::shared().count(), 1u);
            }
        }
    }
}

TEST(ShapeMaskCache, MasksAreDrawnWhereTheShapeLies) {
    // A slider's range border from the sampler window at its fitted zoom: its top edge lies where
    // cairo's rounding of the shape's points decides one of the sub-rows it samples by the place's
    // magnitude, so a mask drawn near the origin instead lightens that row by a sampled sub-row.
    const ShapeCase border{"range border", Path::roundedRect({211.49636363636358, 3.0163636363636357, 19.8, 7}, 0.5, CornerStyle::continuous),
                           StrokeStyle::centered(1)};
    const Paint paint = Color::fromRGB24(0x7FB8E6);
    ShapeMaskCache::shared().clear();
    Pictures s;
    cairo_translate(s.a, -200, 100);
    cairo_scale(s.a, 1.07421875, 1.07421875);
    drawDirectly(s.a, border, paint);
    Canvas canvas(s.b);
    canvas.translate(-200, 100);
    canvas.scale(1.07421875, 1.07421875);
    drawOnCanvas(canvas, border, paint);
    EXPECT_LE(s.maxDifference(), 1);
    EXPECT_EQ(ShapeMaskCache::shared().count(), 1u);
}

// A shape known by a recipe is built only when its mask is not cached, and looks as cairo draws
// it in every case: found, built, or left to cairo under a clip that cuts pixels.
TEST(ShapeMaskCache, ShapesKnownByRecipeAreBuiltOnlyWhenNotCached) {
    const auto dots = [] {
        Path p;
        for (double y = 0.65; y <= 20; y += 3) {
            for (double x = 0.65; x <= 30; x += 3) p.addCircle({x, y}, 0.65);
        }
        return p;
    };
    const Paint paint = Color{0.3, 0.8, 0.9, 0.45};
    struct Case {
        const char* name;
        std::string recipe;
        Point at;
        std::optional<Rect> clip;
        int buildsAfter;
    };
    const Case cases[] = {
        {"first drawing", "dots", {3.3, 2.2}, std::nullopt, 1},
        {"whole pixels away", "dots", {3.3 + 40 / 1.1, 2.2 + 30 / 1.1}, std::nullopt, 1},
        {"another place within the pixel", "dots", {3.5, 60.2}, std::nullopt, 2},
        {"another recipe", "dots 2", {80.3, 2.2}, std::nullopt, 3},
        {"a clip that cuts pixels", "dots", {3.3, 80.2}, Rect{10.3, 80.6, 14, 20}, 4},
    };
    ShapeMaskCache::shared().clear();
    Pictures s;
    Canvas canvas(s.b);
    int builds = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cairo_save(s.a);
        cairo_scale(s.a, 1.1, 1.1);
        if (c.clip) {
            cairo_rectangle(s.a, c.clip->x, c.clip->y, c.clip->width, c.clip->height);
            cairo_clip(s.a);
        }
        cairo_translate(s.a, c.at.x, c.at.y);
        drawDirectly(s.a, ShapeCase{c.name, dots(), std::nullopt}, paint);
        cairo_restore(s.a);
        Canvas::Scope scope(canvas);
        canvas.scale(1.1, 1.1);
        if (c.clip) canvas.clipRect(*c.clip);
        canvas.translate(c.at.x, c.at.y);
        canvas.fillShape(c.recipe, [&] {
            ++builds;
            return dots();
        }, paint);
        EXPECT_EQ(builds, c.buildsAfter);
        EXPECT_LE(s.maxDifference(), 1);
    }
}

TEST(ShapeMaskCache, OneMaskPerPlaceWithinAPixel) {
    ShapeMaskCache::shared().clear();
    Surfaces s;
    cairo_t* cr = cairo_create(s.cached);
    Canvas canvas(cr);
    const Path shape = Path::roundedRect({0, 0, 20, 10}, 3);
    for (const Point at : {Point{10.25, 5.5}, Point{40.25, 9.5}, Point{70.25, 60.5}}) {
        Canvas::Scope scope(canvas);
        canvas.translate(at.x, at.y);
        canvas.fill(shape, Color::white());
    }
    EXPECT_EQ(ShapeMaskCache::shared().count(), 1u);
    {
        Canvas::Scope scope(canvas);
        canvas.translate(10.5, 5.5);
        canvas.fill(shape, Color::white());
    }
    EXPECT_EQ(ShapeMaskCache::shared().count(), 2u) << "another position within the pixel is another mask";
    canvas.stroke(shape, Color::white(), StrokeStyle::centered(1));
    canvas.stroke(shape, Color::white(), StrokeStyle::centered(2));
    EXPECT_EQ(ShapeMaskCache::shared().count(), 4u) << "a stroke of another width is another mask";
    cairo_destroy(cr);
}

TEST(ShapeMaskCache, ClipsThatCutPixelsLeaveTheShapeToCairo) {
    // A curved clip, or a rectangle clip whose edge runs through pixels of the shape, cuts those
    // pixels by area; such shapes are drawn directly and come out exactly as cairo draws them.
    const ShapeCase shape = shapes()[2];
    const std::function<void(cairo_t*)> clips[] = {
        [](cairo_t* cr) {
            Path::roundedRect({2, 2, 30, 16}, 6).applyTo(cr);
            cairo_clip(cr);
        },
        [](cairo_t* cr) {
            cairo_rectangle(cr, 10.5, 0, 40, 40);
            cairo_clip(cr);
        },
    };
    for (const auto& clip : clips) {
        ShapeMaskCache::shared().clear();
        Pictures s;
        clip(s.a);
        clip(s.b);
        drawDirectly(s.a, shape, Color::fromRGB24(0xD9A13B));
        Canvas canvas(s.b);
        drawOnCanvas(canvas, shape, Color::fromRGB24(0xD9A13B));
        EXPECT_EQ(s.maxDifference(), 0);
        EXPECT_EQ(ShapeMaskCache::shared().count(), 0u);
    }
}

TEST(ShapeMaskCache, KeepsWithinItsCapacity) {
    ShapeMaskCache cache;
    const size_t maskBytes = 256 * 256;
    for (int i = 0; i < static_cast<int>(ShapeMaskCache::kCapacityBytes / maskBytes) + 10; ++i) {
        cache.insert("shape " + std::to_string(i), {cairo_image_surface_create(CAIRO_FORMAT_A8, 256, 256), 0, 0});
    }
    EXPECT_LE(cache.byteSize(), ShapeMaskCache::kCapacityBytes);
    EXPECT_EQ(cache.find("shape 0").surface, nullptr) << "the oldest masks went first";
    EXPECT_NE(cache.find("shape " + std::to_string(ShapeMaskCache::kCapacityBytes / maskBytes + 9)).surface, nullptr);
}

} // namespace
} // namespace kep::ui
