#include "ui/Canvas.h"

#include <cmath>
#include <functional>

#include "ui/AlphaBlur.h"
#include "ui/Symbols.h"

namespace kep::ui {

namespace {

cairo_matrix_t toCairo(const Transform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

// Masks larger than this (in pixels per side) are not blurred; such shadows would be off screen anyway.
constexpr double kMaxMaskSide = 8192;

Rect deviceClip(cairo_t* cr) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    cairo_restore(cr);
    return Rect::fromEdges(x1, y1, x2, y2);
}

// Draws `shape` (already placed by the caller's transform) as an alpha mask, blurs it and paints
// the shadow colour through it at the offset.
void blurredShadow(cairo_t* cr, const Rect& deviceBounds, const Shadow& shadow, double scale,
                   const std::function<void(cairo_t*)>& drawShape) {
    if (shadow.color.isClear() || deviceBounds.isEmpty()) return;
    const double sigma = std::max(0.0, std::isfinite(shadow.radius) ? shadow.radius : 0.0) * scale / 2;
    const double extent = std::ceil(sigma * 3);
    double dx = std::isfinite(shadow.offset.x) ? shadow.offset.x : 0, dy = std::isfinite(shadow.offset.y) ? shadow.offset.y : 0;
    cairo_user_to_device_distance(cr, &dx, &dy);
    const Insets grow = Insets::all(extent);
    Rect need = deviceBounds.outset(grow).intersection(deviceClip(cr).offset(-dx, -dy).outset(grow)).roundedOut();
    if (need.isEmpty() || need.width > kMaxMaskSide || need.height > kMaxMaskSide) return;
    const int w = static_cast<int>(need.width), h = static_cast<int>(need.height);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return;
    }
    cairo_t* m = cairo_create(mask);
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    ctm.x0 -= need.x;
    ctm.y0 -= need.y;
    cairo_set_matrix(m, &ctm);
    drawShape(m);
    cairo_destroy(m);
    cairo_surface_flush(mask);
    blurAlphaMask(cairo_image_surface_get_data(mask), w, h, cairo_image_surface_get_stride(mask), sigma);
    cairo_surface_mark_dirty(mask);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, shadow.color.red, shadow.color.green, shadow.color.blue, shadow.color.alpha);
    cairo_mask_surface(cr, mask, need.x + dx, need.y + dy);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

} // namespace

void Canvas::concat(const Transform& t) {
    const cairo_matrix_t m = toCairo(t);
    cairo_transform(cr_, &m);
}

Transform Canvas::transform() const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

double Canvas::deviceScale() const {
    const Transform t = transform();
    return std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
}

void Canvas::clipRect(const Rect& r) {
    cairo_new_path(cr_);
    cairo_rectangle(cr_, r.x, r.y, std::max(0.0, r.width), std::max(0.0, r.height));
    cairo_clip(cr_);
}

void Canvas::clipRoundedRect(const Rect& r, double radius, CornerStyle style) {
    if (r.isEmpty()) {
        clipRect({});
        return;
    }
    clipPath(Path::roundedRect(r, radius, style));
}

void Canvas::clipPath(const Path& p, FillRule rule) {
    p.applyTo(cr_);
    cairo_set_fill_rule(cr_, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
}

Rect Canvas::clipBounds() const {
    double x1, y1, x2, y2;
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    return Rect::fromEdges(x1, y1, x2, y2);
}

void Canvas::setSource(const Paint& paint) {
    if (const auto* c = std::get_if<Color>(&paint.value)) {
        cairo_set_source_rgba(cr_, c->red, c->green, c->blue, c->alpha);
        return;
    }
    const auto& g = std::get<LinearGradient>(paint.value);
    cairo_pattern_t* p = cairo_pattern_create_linear(g.start.x, g.start.y, g.end.x, g.end.y);
    for (const auto& s : g.stops) {
        cairo_pattern_add_color_stop_rgba(p, std::clamp(s.offset, 0.0, 1.0), s.color.red, s.color.green, s.color.blue,
                                          s.color.alpha);
    }
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_set_source(cr_, p);
    cairo_pattern_destroy(p);
}

void Canvas::applyStroke(const StrokeStyle& s, double widthFactor) {
    cairo_set_line_width(cr_, std::max(0.0, s.width * widthFactor));
    cairo_set_line_cap(cr_, s.cap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                            : s.cap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                       : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, s.join == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                             : s.join == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                         : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr_, s.miterLimit);
    if (s.dashes.empty()) cairo_set_dash(cr_, nullptr, 0, 0);
    else cairo_set_dash(cr_, s.dashes.data(), static_cast<int>(s.dashes.size()), s.dashPhase);
}

void Canvas::fill(const Path& p, const Paint& paint, FillRule rule) {
    p.applyTo(cr_);
    cairo_set_fill_rule(cr_, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    setSource(paint);
    cairo_fill(cr_);
}

void Canvas::stroke(const Path& p, const Paint& paint, const StrokeStyle& style) {
    if (!(style.width > 0)) return;
    if (style.alignment == StrokeAlignment::inside) {
        // The half of a doubled stroke that falls inside the shape.
        cairo_save(cr_);
        clipPath(p);
        p.applyTo(cr_);
        applyStroke(style, 2);
        setSource(paint);
        cairo_stroke(cr_);
        cairo_restore(cr_);
        return;
    }
    p.applyTo(cr_);
    applyStroke(style);
    setSource(paint);
    cairo_stroke(cr_);
}

void Canvas::fillRect(const Rect& r, const Paint& paint) {
    if (r.isEmpty()) return;
    cairo_new_path(cr_);
    cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
    setSource(paint);
    cairo_fill(cr_);
}

void Canvas::strokeRect(const Rect& r, const Paint& paint, const StrokeStyle& style) {
    if (style.alignment == StrokeAlignment::inside) {
        StrokeStyle centred = style;
        centred.alignment = StrokeAlignment::centered;
        stroke(Path::rect(r.inset(style.width / 2, style.width / 2)), paint, centred);
        return;
    }
    stroke(Path::rect(r), paint, style);
}

void Canvas::fillRoundedRect(const Rect& r, double radius, const Paint& paint, CornerStyle style) {
    fill(Path::roundedRect(r, radius, style), paint);
}

void Canvas::strokeRoundedRect(const Rect& r, double radius, const Paint& paint, const StrokeStyle& style,
                               CornerStyle corners) {
    if (style.alignment == StrokeAlignment::inside) {
        StrokeStyle centred = style;
        centred.alignment = StrokeAlignment::centered;
        const double half = style.width / 2;
        stroke(Path::roundedRect(r.inset(half, half), std::max(0.0, radius - half), corners), paint, centred);
        return;
    }
    stroke(Path::roundedRect(r, radius, corners), paint, style);
}

void Canvas::fillEllipse(const Rect& r, const Paint& paint) { fill(Path::ellipse(r), paint); }

void Canvas::strokeEllipse(const Rect& r, const Paint& paint, const StrokeStyle& style) {
    if (style.alignment == StrokeAlignment::inside) {
        StrokeStyle centred = style;
        centred.alignment = StrokeAlignment::centered;
        stroke(Path::ellipse(r.inset(style.width / 2, style.width / 2)), paint, centred);
        return;
    }
    stroke(Path::ellipse(r), paint, style);
}

void Canvas::strokeArc(Point center, double radius, double startAngle, double endAngle, bool clockwise, const Paint& paint,
                       const StrokeStyle& style) {
    stroke(Path().arc(center, radius, startAngle, endAngle, clockwise), paint, style);
}

void Canvas::drawLine(Point from, Point to, const Paint& paint, const StrokeStyle& style) {
    StrokeStyle s = style;
    s.alignment = StrokeAlignment::centered;
    stroke(Path::line(from, to), paint, s);
}

void Canvas::clear(const Color& color) {
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr_, color.red, color.green, color.blue, color.alpha);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void Canvas::beginGroup() { cairo_push_group(cr_); }

void Canvas::endGroup(double opacity) {
    cairo_pop_group_to_source(cr_);
    cairo_paint_with_alpha(cr_, std::clamp(opacity, 0.0, 1.0));
}

void Canvas::endGroupWithShadow(const Shadow& shadow, double opacity) {
    cairo_pattern_t* layer = cairo_pop_group(cr_);
    blurredShadow(cr_, deviceClip(cr_), shadow, deviceScale(), [&](cairo_t* m) {
        cairo_set_source(m, layer);
        cairo_paint_with_alpha(m, std::clamp(opacity, 0.0, 1.0));
    });
    cairo_set_source(cr_, layer);
    cairo_paint_with_alpha(cr_, std::clamp(opacity, 0.0, 1.0));
    cairo_pattern_destroy(layer);
}

void Canvas::drawShadow(const Path& shape, const Shadow& shadow, FillRule rule) {
    if (shape.isEmpty()) return;
    const Rect deviceBounds = transform().apply(shape.bounds());
    blurredShadow(cr_, deviceBounds, shadow, deviceScale(), [&](cairo_t* m) {
        shape.applyTo(m);
        cairo_set_fill_rule(m, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_set_source_rgba(m, 0, 0, 0, 1);
        cairo_fill(m);
    });
}

void Canvas::drawImage(const Image& image, const Rect& dest, double opacity) {
    if (image.isNull()) return;
    drawImage(image, Rect{0, 0, image.size().width, image.size().height}, dest, opacity);
}

void Canvas::drawImage(const Image& image, const Rect& source, const Rect& dest, double opacity) {
    if (image.isNull() || source.isEmpty() || dest.isEmpty() || !(opacity > 0)) return;
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, dest.x, dest.y, dest.width, dest.height);
    cairo_clip(cr_);
    cairo_translate(cr_, dest.x, dest.y);
    const double s = image.scale();
    cairo_scale(cr_, dest.width / (source.width * s), dest.height / (source.height * s));
    cairo_set_source_surface(cr_, image.surface(), -source.x * s, -source.y * s);
    cairo_pattern_t* p = cairo_get_source(cr_);
    cairo_pattern_set_filter(p, CAIRO_FILTER_GOOD);
    // Padding keeps the picture's edge pixels from fading into transparency when scaled.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr_, std::min(1.0, opacity));
    cairo_restore(cr_);
}

void Canvas::drawText(std::string_view text, const TextStyle& style, const Rect& box, TextAlignment alignment) {
    TextLayoutOptions o;
    o.width = std::max(0.0, box.width);
    o.lineBreak = LineBreak::truncateTail;
    o.alignment = alignment;
    auto layout = TextLayout::cached(text, style, o);
    layout->draw(*this, {box.x, box.y + (box.height - layout->size().height) / 2});
}

bool Canvas::drawSymbol(std::string_view name, const Rect& box, const Color& color, FontWeight weight) {
    return Symbols::draw(*this, name, box, color, weight);
}

} // namespace kep::ui
