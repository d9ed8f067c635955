#pragma once
// What a widget draws with: a canvas plus the few pieces of drawing state the widgets share — a
// global alpha that fades every colour drawn, and a current font and font colour for text.
// Coordinates are content units; the canvas already carries the editor's zoom.

#include <functional>
#include <string_view>

#include "ui/Canvas.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Paint.h"
#include "ui/Path.h"
#include "ui/StrokeStyle.h"
#include "vst3/winui/Widgets/CRect.h"

namespace kep::vst3::winui {

// Horizontal placement of text: 0 left, 1 centre, 2 right.
enum TextAlign : int { kLeftText = 0, kCenterText = 1, kRightText = 2 };

class DrawContext {
public:
    explicit DrawContext(ui::Canvas& canvas) : canvas_(canvas) {}
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    ui::Canvas& canvas() { return canvas_; }

    // Multiplies the alpha of everything drawn from now on (0..1).
    void setGlobalAlpha(double alpha);
    double getGlobalAlpha() const { return globalAlpha_; }

    void setFont(const ui::Font& font) { font_ = font; }
    const ui::Font& getFont() const { return font_; }
    void setFontColor(const ui::Color& color) { fontColor_ = color; }
    const ui::Color& getFontColor() const { return fontColor_; }

    // Advance width of one line of text in the current font.
    double getStringWidth(std::string_view text) const;
    // One line in the current font and colour, vertically centred in the rectangle and placed by
    // `align`; text wider than the rectangle runs over its edges instead of being cut.
    void drawString(std::string_view text, const CRect& rect, int align = kCenterText);
    // As drawString, left-aligned in a rectangle of the text's own width from `left`; returns that width.
    double drawStringFrom(std::string_view text, double left, double top, double bottom);

    void fillRect(const CRect& rect, const ui::Color& color);
    void fillRoundRect(const CRect& rect, double radius, const ui::Color& color);
    void fillEllipse(const CRect& rect, const ui::Color& color);
    void strokeEllipse(const CRect& rect, const ui::Color& color, double lineWidth);
    void fillPath(const ui::Path& path, const ui::Color& color, ui::FillRule rule = ui::FillRule::nonZero);
    void fillPath(const ui::Path& path, const ui::LinearGradient& gradient);
    // A shape known by a recipe (every number it is built from), built only when not already cached.
    void fillShape(std::string_view recipe, const std::function<ui::Path()>& build, const ui::Color& color);
    void strokePath(const ui::Path& path, const ui::Color& color, double lineWidth,
                    ui::LineCap cap = ui::LineCap::butt, ui::LineJoin join = ui::LineJoin::miter);
    void drawLine(CPoint from, CPoint to, const ui::Color& color, double lineWidth,
                  ui::LineCap cap = ui::LineCap::butt);
    // The whole picture scaled into the rectangle.
    void drawImage(const ui::Image& image, const CRect& dest);

    // Transform and clip state, kept on a stack.
    void save() { canvas_.save(); }
    void restore() { canvas_.restore(); }
    // Narrows the clip to the rectangle (intersected with the current clip).
    void clipRect(const CRect& rect) { canvas_.clipRect(rect.rect()); }
    void translate(double dx, double dy) { canvas_.translate(dx, dy); }
    // Turns the drawing by degrees clockwise about a point.
    void rotate(double degrees, CPoint around);

private:
    ui::Color faded(const ui::Color& c) const { return c.opacity(globalAlpha_); }

    ui::Canvas& canvas_;
    double globalAlpha_ = 1;
    ui::Font font_;
    ui::Color fontColor_ = ui::Color::black();
};

} // namespace kep::vst3::winui
