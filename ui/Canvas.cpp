/*
 * Implements Canvas on a cairo context. Fills and strokes first try paintThroughMask. It builds a
 * key from the transform's linear part and sub-pixel offset, the render settings, the stroke style
 * and the shape, then looks that key up in ShapeMaskCache, draws and inserts the mask on a miss,
 * and paints the source through it at the shape's whole-pixel anchor. When it declines, the caller
 * draws the path directly. Inside strokes are a doubled centred stroke clipped to the shape.
 * Groups clip to device pixels before pushing a cairo group. Shadows draw an A8 mask, blur it with
 * blurAlphaMask and paint the shadow colour through it.
 */
#include "ui/Canvas.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "ui/AlphaBlur.h"
#include "ui/ShapeMaskCache.h"
#include "ui/Symbols.h"

namespace kep::ui {

namespace {

cairo_matrix_t toCairo(const Transform& t) {
    cairo_matrix_t m;
    // Transform's a, b, c, d, tx, ty map to cairo's xx, yx, xy, yy, x0, y0; transform() reads them
    // back in the same order.
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

void applyStrokeTo(cairo_t* cr, const StrokeStyle& s) {
    // Negative widths are clamped to zero.
    cairo_set_line_width(cr, std::max(0.0, s.width));
    cairo_set_line_cap(cr, s.cap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                           : s.cap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                      : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, s.join == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                            : s.join == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                        : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, s.miterLimit);
    // An empty dash list turns dashing off.
    if (s.dashes.empty()) cairo_set_dash(cr, nullptr, 0, 0);
    else cairo_set_dash(cr, s.dashes.data(), static_cast<int>(s.dashes.size()), s.dashPhase);
}

// Masks larger than this (in pixels per side) are not blurred; such shadows would be off screen anyway.
constexpr double kMaxMaskSide = 8192;

Rect deviceClip(cairo_t* cr) {
    cairo_save(cr);
    // The identity matrix makes the clip extents come out in device pixels; restore puts the user
    // transform back.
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
    // Sigma is half the radius, scaled to pixels, with non-finite radii treated as zero. For
    // example, radius 8 at scale 2 gives sigma 8 and an extent of 24 pixels.
    const double sigma = std::max(0.0, std::isfinite(shadow.radius) ? shadow.radius : 0.0) * scale / 2;
    const double extent = std::ceil(sigma * 3);
    double dx = std::isfinite(shadow.offset.x) ? shadow.offset.x : 0, dy = std::isfinite(shadow.offset.y) ? shadow.offset.y : 0;
    // Converts the offset to a device distance, so it follows scale and rotation but not
    // translation.
    cairo_user_to_device_distance(cr, &dx, &dy);
    const Insets grow = Insets::all(extent);
    // The mask covers the shape grown by the blur, limited to the clip moved back by the offset
    // and grown again, because pixels just outside the clip still blur into it. It is rounded out
    // to whole pixels.
    Rect need = deviceBounds.outset(grow).intersection(deviceClip(cr).offset(-dx, -dy).outset(grow)).roundedOut();
    // An empty or oversized area draws no shadow at all.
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
    // Shifts the caller's transform so that the corner of need lands at the mask's origin.
    ctm.x0 -= need.x;
    ctm.y0 -= need.y;
    cairo_set_matrix(m, &ctm);
    drawShape(m);
    cairo_destroy(m);
    // Flush before touching the pixels directly, and mark them dirty afterwards so cairo rereads
    // them.
    cairo_surface_flush(mask);
    blurAlphaMask(cairo_image_surface_get_data(mask), w, h, cairo_image_surface_get_stride(mask), sigma);
    cairo_surface_mark_dirty(mask);
    cairo_save(cr);
    // Under the identity matrix, need.x + dx is a device position.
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
    // Square root of the determinant's magnitude, so rotation leaves it unchanged. For example, a
    // scale of 2 on both axes gives a determinant of 4 and a result of 2.
    return std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
}

void Canvas::clipRect(const Rect& r) {
    cairo_new_path(cr_);
    // A negative size becomes zero, so clipRect({}) clips everything away.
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
    // Reported in user space, so under rotation this is the bounding box of the rotated clip.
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
        // Offsets are clamped to 0..1; PAD carries the end colours beyond the gradient's ends.
        cairo_pattern_add_color_stop_rgba(p, std::clamp(s.offset, 0.0, 1.0), s.color.red, s.color.green, s.color.blue,
                                          s.color.alpha);
    }
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_set_source(cr_, p);
    // The context keeps its own reference to the pattern, so this one can be released.
    cairo_pattern_destroy(p);
}

namespace {

template <class T>
void appendBytes(std::string& key, const T& value) {
    // Appends the raw bytes, so keys match only on bitwise-equal values; 0.0 and -0.0 give
    // different keys.
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

bool Canvas::clipKeepsWhole(const Rect& deviceRect) const {
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    // The list is taken in device space. When the clip is not made of rectangles, its status is
    // not success and the result is false.
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr_);
    cairo_restore(cr_);
    bool whole = list->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; whole && i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& r = list->rectangles[i];
        // A rectangle whose edges all fall on whole pixels cuts no pixel.
        const bool aligned = r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) &&
                             r.height == std::floor(r.height);
        const Rect clip{r.x, r.y, r.width, r.height};
        // A clip edge through the shape's pixels would cut them more finely than a mask can.
        whole = aligned || !clip.intersects(deviceRect) || clip.contains(deviceRect);
    }
    cairo_rectangle_list_destroy(list);
    return whole;
}

namespace {

// A path's elements as a mask key: kinds and the points they use. The key is built in a buffer
// kept from one shape to the next, as the shapes of a redraw are many and most are found.
const std::string& pathKey(const Path& p) {
    // The returned reference stays valid only until the next call.
    static std::string key;
    key.clear();
    // Reserves for the worst case: a kind plus three points per element.
    key.reserve(1 + p.elements().size() * (sizeof(Path::Element::Kind) + 3 * sizeof(Point)));
    key += 'p';
    for (const Path::Element& e : p.elements()) {
        appendBytes(key, e.kind);
        // A cubic uses three points, close uses none, and any other kind uses one.
        const int points = e.kind == Path::Element::Kind::cubic ? 3 : e.kind == Path::Element::Kind::close ? 0 : 1;
        for (int i = 0; i < points; ++i) {
            appendBytes(key, e.points[i].x);
            appendBytes(key, e.points[i].y);
        }
    }
    return key;
}

} // namespace

bool Canvas::paintThroughMask(const Path& p, const Paint& paint, const StrokeStyle* stroke, FillRule rule,
                              bool clipToShape) {
    // An empty path is left to the direct path, which draws nothing.
    if (p.isEmpty()) return false;
    return paintThroughMask(pathKey(p), [&p]() -> const Path& { return p; }, paint, stroke, rule, clipToShape);
}

bool Canvas::paintThroughMask(std::string_view shapeKey, const std::function<const Path&()>& shape, const Paint& paint,
                              const StrokeStyle* stroke, FillRule rule, bool clipToShape) {
    // With any other operator, painting through a mask would not match drawing the shape itself.
    if (cairo_get_operator(cr_) != CAIRO_OPERATOR_OVER) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // Beyond 1e6, stepping by 2^20 would exceed the exact integer range of a double (1e6 * 2^20 is
    // about 1e12, below 2^53).
    if (!std::isfinite(m.x0) || !std::isfinite(m.y0) || std::fabs(m.x0) > 1e6 || std::fabs(m.y0) > 1e6) return false;
    // The shape's whole-pixel anchor, and the position within a pixel that the mask is made for,
    // to a millionth of a pixel: the same shape placed by other whole pixels arrives with rounding
    // noise in the last bits, and cairo itself places points to 1/256 of a pixel.
    constexpr double kSteps = 1 << 20;
    // For example, x0 = 10.3000000001 steps to 10.3, with anchor 10 and local x0 0.3. The same
    // shape at 25.3 yields the same local matrix and so the same key.
    const double steppedX = std::round(m.x0 * kSteps) / kSteps, steppedY = std::round(m.y0 * kSteps) / kSteps;
    const double anchorX = std::floor(steppedX), anchorY = std::floor(steppedY);
    cairo_matrix_t local = m;
    local.x0 = steppedX - anchorX;
    local.y0 = steppedY - anchorY;

    static std::string key;  // kept from one shape to the next, like the path's key
    key.clear();
    key.reserve(96 + shapeKey.size());
    // The first character separates inside strokes, strokes, even-odd fills and non-zero fills.
    key += stroke ? (clipToShape ? 'i' : 's') : (rule == FillRule::evenOdd ? 'e' : 'f');
    // The anchor is not part of the key, so a shape moved by whole pixels reuses its mask.
    for (const double v : {local.xx, local.yx, local.xy, local.yy, local.x0, local.y0, cairo_get_tolerance(cr_)}) {
        appendBytes(key, v);
    }
    appendBytes(key, cairo_get_antialias(cr_));
    if (stroke) {
        appendBytes(key, stroke->width);
        appendBytes(key, stroke->cap);
        appendBytes(key, stroke->join);
        appendBytes(key, stroke->miterLimit);
        appendBytes(key, stroke->dashPhase);
        for (const double d : stroke->dashes) appendBytes(key, d);
        // Ends the variable-length dash list so that its bytes cannot run into the shape key.
        key += '|';
    }
    key += shapeKey;

    ShapeMaskCache& cache = ShapeMaskCache::shared();
    ShapeMaskCache::Mask mask = cache.find(key);
    if (mask.surface == nullptr) {
        // The shape is built only on a miss; for fillShape, this is where build runs.
        const Path& p = shape();
        if (p.isEmpty()) return false;
        // The shape's extent in device pixels from the anchor, with a pixel more for antialiasing.
        cairo_save(cr_);
        // Extents are measured under the local matrix and come back in user units; the corners are
        // mapped to device pixels below.
        cairo_set_matrix(cr_, &local);
        p.applyTo(cr_);
        double x1, y1, x2, y2;
        if (stroke) {
            applyStrokeTo(cr_, *stroke);
            cairo_stroke_extents(cr_, &x1, &y1, &x2, &y2);
        } else {
            cairo_path_extents(cr_, &x1, &y1, &x2, &y2);
        }
        cairo_new_path(cr_);
        cairo_restore(cr_);
        // All four corners are mapped, since rotation or skew can move any of them to an edge.
        double corners[4][2] = {{x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}};
        double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
        for (auto& c : corners) {
            cairo_matrix_transform_point(&local, &c[0], &c[1]);
            left = std::min(left, c[0]);
            top = std::min(top, c[1]);
            right = std::max(right, c[0]);
            bottom = std::max(bottom, c[1]);
        }
        // Zero-area or non-finite extents decline. A filled horizontal line, for example, has zero
        // height.
        if (!(right > left && bottom > top) || !std::isfinite(left + top + right + bottom)) return false;
        const double maskX = std::floor(left) - 1, maskY = std::floor(top) - 1;
        // Adds one pixel of margin on each side. For example, left 0.3 and right 10.7 give maskX
        // -1 and width 11 + 1 + 1 = 13.
        const double width = std::ceil(right) + 1 - maskX, height = std::ceil(bottom) + 1 - maskY;
        if (width * height > ShapeMaskCache::kMaxMaskPixels) return false;
        // The clip is checked in absolute device pixels: the anchor plus the mask's corner.
        if (!clipKeepsWhole({anchorX + maskX, anchorY + maskY, width, height})) return false;

        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(width), static_cast<int>(height));
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return false;
        }
        // Drawn where the shape really lies (the surface's device offset puts that at the mask's
        // corner), so its points round as cairo rounds them drawing the shape itself.
        cairo_surface_set_device_offset(surface, -(anchorX + maskX), -(anchorY + maskY));
        cairo_t* m8 = cairo_create(surface);
        // Uses the full matrix rather than local, so that points round exactly as in a direct
        // draw.
        cairo_set_matrix(m8, &m);
        cairo_set_tolerance(m8, cairo_get_tolerance(cr_));
        cairo_set_antialias(m8, cairo_get_antialias(cr_));
        if (clipToShape) {
            p.applyTo(m8);
            // Clipping to the path keeps only the inner half of the doubled stroke.
            cairo_clip(m8);
        }
        p.applyTo(m8);
        cairo_set_source_rgba(m8, 0, 0, 0, 1);
        if (stroke) {
            applyStrokeTo(m8, *stroke);
            cairo_stroke(m8);
        } else {
            cairo_set_fill_rule(m8, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            cairo_fill(m8);
        }
        cairo_destroy(m8);
        // The offset is reset before caching, because the mask is placed through mask.x and mask.y
        // plus the anchor.
        cairo_surface_set_device_offset(surface, 0, 0);
        cairo_surface_flush(surface);
        // The corner offsets are whole numbers because they come from floor.
        mask = {surface, static_cast<int>(maskX), static_cast<int>(maskY)};
        cache.insert(key, mask);
    } else if (!clipKeepsWhole({anchorX + mask.x, anchorY + mask.y, double(cairo_image_surface_get_width(mask.surface)),
                                double(cairo_image_surface_get_height(mask.surface))})) {
        // A cached mask still needs this check, because the clip can differ on every draw.
        return false;
    }
    // The source is set under the user transform, so a gradient stays in user space when painting
    // switches to the identity below.
    setSource(paint);
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_mask_surface(cr_, mask.surface, anchorX + mask.x, anchorY + mask.y);
    cairo_restore(cr_);
    return true;
}

void Canvas::fill(const Path& p, const Paint& paint, FillRule rule) {
    if (paintThroughMask(p, paint, nullptr, rule, false)) return;
    p.applyTo(cr_);
    cairo_set_fill_rule(cr_, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    setSource(paint);
    cairo_fill(cr_);
}

void Canvas::fillShape(std::string_view recipe, const std::function<Path()>& build, const Paint& paint, FillRule rule) {
    // Keeps the built path so that build runs at most once across the mask attempt and the
    // fallback.
    std::optional<Path> built;
    const auto shape = [&]() -> const Path& {
        if (!built) built = build();
        return *built;
    };
    // The 'r' prefix keeps recipe keys apart from path keys, which start with 'p'.
    std::string key = "r";
    key += recipe;
    if (paintThroughMask(key, shape, paint, nullptr, rule, false)) return;
    const Path& p = shape();
    p.applyTo(cr_);
    cairo_set_fill_rule(cr_, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    setSource(paint);
    cairo_fill(cr_);
}

void Canvas::strokeCentered(const Path& p, const Paint& paint, const StrokeStyle& style) {
    if (paintThroughMask(p, paint, &style, FillRule::nonZero, false)) return;
    p.applyTo(cr_);
    applyStrokeTo(cr_, style);
    setSource(paint);
    cairo_stroke(cr_);
}

void Canvas::stroke(const Path& p, const Paint& paint, const StrokeStyle& style) {
    // A zero, negative or NaN width draws nothing.
    if (!(style.width > 0)) return;
    if (style.alignment == StrokeAlignment::inside) {
        // The half of a doubled stroke that falls inside the shape.
        StrokeStyle doubled = style;
        // The doubled stroke, clipped to the shape, leaves the original width inside. For example,
        // width 2 becomes a 4-wide centred stroke, of which 2 lies inside.
        doubled.width *= 2;
        doubled.alignment = StrokeAlignment::centered;
        if (paintThroughMask(p, paint, &doubled, FillRule::nonZero, true)) return;
        cairo_save(cr_);
        clipPath(p);
        p.applyTo(cr_);
        applyStrokeTo(cr_, doubled);
        setSource(paint);
        cairo_stroke(cr_);
        cairo_restore(cr_);
        return;
    }
    strokeCentered(p, paint, style);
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
        // Insets by half the width so that the outer edge of a centred stroke lies on r. For
        // example, a 20-wide rectangle with a 4-wide stroke gets a 16-wide path.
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
        // Shrinks the radius by the same half width so the inner corners stay concentric, never
        // going below zero.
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
    // A line has no inside, so the stroke is always centred.
    s.alignment = StrokeAlignment::centered;
    stroke(Path::line(from, to), paint, s);
}

void Canvas::clear(const Color& color) {
    cairo_save(cr_);
    // SOURCE replaces the pixels, alpha included, rather than blending over them.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr_, color.red, color.green, color.blue, color.alpha);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

Canvas::GroupLimit::GroupLimit(Canvas& c, const Rect& extent) : c_(c), previous_(c.groupLimit_) {
    // Converted to device pixels once, so later transform changes do not move it; the destructor
    // restores previous_, so nested scopes stack.
    c_.groupLimit_ = c_.transform().apply(extent);
}

void Canvas::clipDevice(const Rect& deviceRect) {
    // Rounded out so that the clip's edges fall between pixels.
    const Rect r = deviceRect.roundedOut();
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_new_path(cr_);
    // The path is built under the identity matrix and is not part of the saved state, so the clip
    // is applied, in device pixels, after the user transform is restored.
    cairo_rectangle(cr_, r.x, r.y, std::max(0.0, r.width), std::max(0.0, r.height));
    cairo_restore(cr_);
    cairo_clip(cr_);
}

// The state saved here holds the limit's clip; the matching end restores it once the layer is off.
void Canvas::beginGroup() {
    // Saving before the clip lets the matching end's restore remove it.
    cairo_save(cr_);
    if (groupLimit_) clipDevice(*groupLimit_);
    cairo_push_group(cr_);
}

void Canvas::beginGroup(const Rect& extent) {
    cairo_save(cr_);
    clipDevice(transform().apply(extent));
    cairo_push_group(cr_);
}

void Canvas::endGroup(double opacity) {
    cairo_pop_group_to_source(cr_);
    // Painted before the restore, so the limit's clip still applies while compositing.
    cairo_paint_with_alpha(cr_, std::clamp(opacity, 0.0, 1.0));
    cairo_restore(cr_);
}

void Canvas::endGroupWithShadow(const Shadow& shadow, double opacity) {
    // The popped pattern is owned here and released at the end.
    cairo_pattern_t* layer = cairo_pop_group(cr_);
    // The layer holds nothing beyond the clip it was made in; its shadow may spread past that.
    const Rect extent = deviceClip(cr_);
    // The restore lifts the limit's clip, so the shadow can spread beyond it.
    cairo_restore(cr_);
    blurredShadow(cr_, extent, shadow, deviceScale(), [&](cairo_t* m) {
        cairo_set_source(m, layer);
        cairo_paint_with_alpha(m, std::clamp(opacity, 0.0, 1.0));
    });
    cairo_set_source(cr_, layer);
    // The shadow is painted first, and the layer then goes on top of it.
    cairo_paint_with_alpha(cr_, std::clamp(opacity, 0.0, 1.0));
    cairo_pattern_destroy(layer);
}

void Canvas::drawShadow(const Path& shape, const Shadow& shadow, FillRule rule) {
    if (shape.isEmpty()) return;
    // The shape's bounding box is mapped to device pixels, giving the area the blur spreads from.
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
    // A zero, negative or NaN opacity draws nothing.
    if (image.isNull() || source.isEmpty() || dest.isEmpty() || !(opacity > 0)) return;
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, dest.x, dest.y, dest.width, dest.height);
    cairo_clip(cr_);
    cairo_translate(cr_, dest.x, dest.y);
    const double s = image.scale();
    // Maps the source's pixels (points times the image scale) onto dest. For example, scale 2 with
    // a 10-point source drawn 20 wide gives a factor of 1.
    cairo_scale(cr_, dest.width / (source.width * s), dest.height / (source.height * s));
    cairo_set_source_surface(cr_, image.surface(), -source.x * s, -source.y * s);
    cairo_pattern_t* p = cairo_get_source(cr_);
    cairo_pattern_set_filter(p, CAIRO_FILTER_GOOD);
    // Padding keeps the picture's edge pixels from fading into transparency when scaled.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    // Opacities above 1 are capped.
    cairo_paint_with_alpha(cr_, std::min(1.0, opacity));
    cairo_restore(cr_);
}

void Canvas::drawText(std::string_view text, const TextStyle& style, const Rect& box, TextAlignment alignment) {
    TextLayoutOptions o;
    o.width = std::max(0.0, box.width);
    o.lineBreak = LineBreak::truncateTail;
    o.alignment = alignment;
    auto layout = TextLayout::cached(text, style, o);
    // Centred vertically. For example, a 30-high box holding an 18-high layout draws 6 points
    // down.
    layout->draw(*this, {box.x, box.y + (box.height - layout->size().height) / 2});
}

bool Canvas::drawSymbol(std::string_view name, const Rect& box, const Color& color, FontWeight weight) {
    return Symbols::draw(*this, name, box, color, weight);
}

} // namespace kep::ui
