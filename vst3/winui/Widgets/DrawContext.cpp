/*
 * Wraps the canvas so that every colour passes through faded, which applies the global alpha, and
 * text goes through cached layouts built from the current font and colour. Images take the alpha
 * as a separate opacity instead. save and restore cover only the canvas's transform and clip, not
 * this context's alpha, font or font colour.
 */
#include "vst3/winui/Widgets/DrawContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/TextLayout.h"

namespace kep::vst3::winui {

void DrawContext::setGlobalAlpha(double alpha) {
    // Values outside 0..1 are clamped, so 1.5 becomes 1. NaN or infinity resets to fully opaque.
    globalAlpha_ = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
}

double DrawContext::getStringWidth(std::string_view text) const {
    if (text.empty()) return 0;
    // Empty text measures 0 without building a layout.
    return ui::TextLayout::cached(text, ui::TextStyle{font_, fontColor_})->size().width;
}

void DrawContext::drawString(std::string_view text, const CRect& rect, int align) {
    if (text.empty()) return;
    const auto layout = ui::TextLayout::cached(text, ui::TextStyle{font_, faded(fontColor_)});
    const ui::Size size = layout->size();
    double x = rect.left;
    // Centred text starts at left + (width - textWidth) / 2: a rect 100 wide and text 40 wide give
    // 30. Wider text gives a negative offset and overflows both sides. Any align value other than
    // centre or right acts as left.
    if (align == kCenterText) x = rect.left + (rect.getWidth() - size.width) / 2;
    else if (align == kRightText) x = rect.right - size.width;
    // The text is centred vertically by the layout height: a rect 20 tall and text 14 tall give an
    // offset of 3.
    layout->draw(canvas_, {x, rect.top + (rect.getHeight() - size.height) / 2});
}

double DrawContext::drawStringFrom(std::string_view text, double left, double top, double bottom) {
    if (text.empty()) return 0;
    // The drawn layout measures what the plain one does: colour takes no room.
    const auto layout = ui::TextLayout::cached(text, ui::TextStyle{font_, faded(fontColor_)});
    const ui::Size size = layout->size();
    const CRect rect{left, top, left + size.width, bottom};
    layout->draw(canvas_, {rect.left, rect.top + (rect.getHeight() - size.height) / 2});
    return size.width;
}

void DrawContext::fillRect(const CRect& rect, const ui::Color& color) {
    canvas_.fillRect(rect.rect(), faded(color));
}

void DrawContext::fillRoundRect(const CRect& rect, double radius, const ui::Color& color) {
    // A negative radius becomes 0, giving square corners.
    canvas_.fill(ui::Path::roundedRect(rect.rect(), std::max(0.0, radius)), faded(color));
}

void DrawContext::fillEllipse(const CRect& rect, const ui::Color& color) {
    canvas_.fillEllipse(rect.rect(), faded(color));
}

void DrawContext::strokeEllipse(const CRect& rect, const ui::Color& color, double lineWidth) {
    canvas_.strokeEllipse(rect.rect(), faded(color), ui::StrokeStyle::centered(lineWidth));
}

void DrawContext::fillPath(const ui::Path& path, const ui::Color& color, ui::FillRule rule) {
    canvas_.fill(path, faded(color), rule);
}

void DrawContext::fillPath(const ui::Path& path, const ui::LinearGradient& gradient) {
    ui::LinearGradient g = gradient;
    // The stops are faded on a copy, so the caller's gradient is unchanged.
    for (auto& stop : g.stops) stop.color = faded(stop.color);
    canvas_.fill(path, g);
}

void DrawContext::fillShape(std::string_view recipe, const std::function<ui::Path()>& build, const ui::Color& color) {
    canvas_.fillShape(recipe, build, faded(color));
}

void DrawContext::strokePath(const ui::Path& path, const ui::Color& color, double lineWidth, ui::LineCap cap,
                             ui::LineJoin join) {
    canvas_.stroke(path, faded(color), ui::StrokeStyle::centered(lineWidth, cap, join));
}

void DrawContext::drawLine(CPoint from, CPoint to, const ui::Color& color, double lineWidth, ui::LineCap cap) {
    canvas_.drawLine(from, to, faded(color), ui::StrokeStyle::centered(lineWidth, cap));
}

void DrawContext::drawImage(const ui::Image& image, const CRect& dest) {
    canvas_.drawImage(image, dest.rect(), globalAlpha_);
}

void DrawContext::rotate(double degrees, CPoint around) {
    // Degrees are converted to radians, so 90 becomes pi/2.
    canvas_.rotate(degrees * std::numbers::pi / 180.0, around);
}

} // namespace kep::vst3::winui
