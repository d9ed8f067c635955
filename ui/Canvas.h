#pragma once
// Drawing in points onto a cairo context: shapes, gradients, clips, transforms, group opacity,
// blurred shadows, pictures, text and symbols. A Canvas does not own its context.

#include <cairo.h>

#include <functional>
#include <optional>
#include <string_view>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/Paint.h"
#include "ui/Path.h"
#include "ui/Shadow.h"
#include "ui/StrokeStyle.h"
#include "ui/TextLayout.h"
#include "ui/Transform.h"

namespace kep::ui {

class Canvas {
public:
    explicit Canvas(cairo_t* cr) : cr_(cr) {}
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cairo() const { return cr_; }

    // State: transform, clip. Prefer the scoped form.
    void save() { cairo_save(cr_); }
    void restore() { cairo_restore(cr_); }
    class Scope {
    public:
        explicit Scope(Canvas& c) : c_(c) { c_.save(); }
        ~Scope() { c_.restore(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Canvas& c_;
    };

    void translate(double dx, double dy) { cairo_translate(cr_, dx, dy); }
    void scale(double sx, double sy) { cairo_scale(cr_, sx, sy); }
    void scale(double sx, double sy, Point anchor) { concat(Transform::scale(sx, sy, anchor)); }
    void rotate(double radians) { cairo_rotate(cr_, radians); }
    void rotate(double radians, Point anchor) { concat(Transform::rotation(radians, anchor)); }
    void concat(const Transform& t);
    // User space (points) to device pixels.
    Transform transform() const;
    // Device pixels per point along the current axes (the zoom times the screen's scale).
    double deviceScale() const;

    void clipRect(const Rect& r);
    void clipRoundedRect(const Rect& r, double radius, CornerStyle style = CornerStyle::circular);
    void clipPath(const Path& p, FillRule rule = FillRule::nonZero);
    // The clip's bounding box in the current user space.
    Rect clipBounds() const;
    bool isVisible(const Rect& r) const { return clipBounds().intersects(r); }

    void fill(const Path& p, const Paint& paint, FillRule rule = FillRule::nonZero);
    // Fills the shape that `build` makes, known by `recipe`: a text holding every number the shape
    // is built from. A shape whose coverage is cached is painted without being built, so a shape of
    // thousands of elements costs its recipe rather than its elements on every redraw.
    void fillShape(std::string_view recipe, const std::function<Path()>& build, const Paint& paint,
                   FillRule rule = FillRule::nonZero);
    void stroke(const Path& p, const Paint& paint, const StrokeStyle& style);
    void fillRect(const Rect& r, const Paint& paint);
    void strokeRect(const Rect& r, const Paint& paint, const StrokeStyle& style);
    void fillRoundedRect(const Rect& r, double radius, const Paint& paint, CornerStyle style = CornerStyle::circular);
    // An inside stroke keeps the outer edge of the line on the rectangle and shrinks the radius with it.
    void strokeRoundedRect(const Rect& r, double radius, const Paint& paint, const StrokeStyle& style,
                           CornerStyle corners = CornerStyle::circular);
    void fillEllipse(const Rect& r, const Paint& paint);
    void strokeEllipse(const Rect& r, const Paint& paint, const StrokeStyle& style);
    void fillCircle(Point center, double radius, const Paint& paint) {
        fillEllipse({center.x - radius, center.y - radius, 2 * radius, 2 * radius}, paint);
    }
    void strokeCircle(Point center, double radius, const Paint& paint, const StrokeStyle& style) {
        strokeEllipse({center.x - radius, center.y - radius, 2 * radius, 2 * radius}, paint, style);
    }
    void strokeArc(Point center, double radius, double startAngle, double endAngle, bool clockwise, const Paint& paint,
                   const StrokeStyle& style);
    void drawLine(Point from, Point to, const Paint& paint, const StrokeStyle& style);
    // Covers the clip with a colour, replacing what is there (alpha included).
    void clear(const Color& color = Color::clear());

    // Everything drawn between begin and end is composited as one layer at the given opacity. The
    // layer covers the group limit (the drawing view's visual bounds) rather than the whole clip:
    // one the size of the window costs a window of pixels to clear and composite on every redraw.
    void beginGroup();
    // A group whose drawing stays inside `extent` (in the current user space).
    void beginGroup(const Rect& extent);
    void endGroup(double opacity = 1);
    // As endGroup, with a blurred shadow of the layer's own shape beneath it.
    void endGroupWithShadow(const Shadow& shadow, double opacity = 1);

    // Sets the group limit to a rectangle of the current user space for the scope's lifetime; views
    // draw inside their visual bounds, so the tree sets those around each view's drawing.
    class GroupLimit {
    public:
        GroupLimit(Canvas& c, const Rect& extent);
        ~GroupLimit() { c_.groupLimit_ = previous_; }
        GroupLimit(const GroupLimit&) = delete;
        GroupLimit& operator=(const GroupLimit&) = delete;

    private:
        Canvas& c_;
        std::optional<Rect> previous_;
    };

    // The blurred shadow (or glow, when not offset) of a filled shape; the shape itself is not drawn.
    void drawShadow(const Path& shape, const Shadow& shadow, FillRule rule = FillRule::nonZero);

    void drawImage(const Image& image, const Rect& dest, double opacity = 1);
    // A part of the image, given in the image's points, drawn into dest.
    void drawImage(const Image& image, const Rect& source, const Rect& dest, double opacity);

    void drawText(const TextLayout& layout, Point origin) { layout.draw(*this, origin); }
    // One line in a box: truncated at the tail, vertically centred, aligned as asked.
    void drawText(std::string_view text, const TextStyle& style, const Rect& box,
                  TextAlignment alignment = TextAlignment::leading);

    // A vector symbol by name ("xmark", "chevron.right" ...) fitted into the box; false when unknown.
    bool drawSymbol(std::string_view name, const Rect& box, const Color& color, FontWeight weight = FontWeight::regular);

private:
    void setSource(const Paint& paint);
    void strokeCentered(const Path& p, const Paint& paint, const StrokeStyle& style);
    // Paints a filled (stroke null) or stroked shape through a cached coverage mask (ShapeMaskCache),
    // clipped to the shape itself when asked; false when the shape is not one to paint so (too large,
    // or cut by the clip), and the caller draws it itself.
    bool paintThroughMask(const Path& p, const Paint& paint, const StrokeStyle* stroke, FillRule rule, bool clipToShape);
    // As above for a shape known by a key (the elements of a path, or a caller's recipe), built by
    // `shape` only when no mask is cached for it.
    bool paintThroughMask(std::string_view shapeKey, const std::function<const Path&()>& shape, const Paint& paint,
                          const StrokeStyle* stroke, FillRule rule, bool clipToShape);
    // Whether the clip leaves a device rectangle's pixels as they are: no clip edge between pixels
    // runs through it.
    bool clipKeepsWhole(const Rect& deviceRect) const;
    void paintBlurredMask(cairo_pattern_t* shape, const Shadow& shadow);
    // Clips to a device rectangle, whole pixels, so the clip's edges never blend into the drawing.
    void clipDevice(const Rect& deviceRect);

    cairo_t* cr_;
    std::optional<Rect> groupLimit_;  // device pixels
};

} // namespace kep::ui
