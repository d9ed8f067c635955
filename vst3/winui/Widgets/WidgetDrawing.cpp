/*
 * Holds shared drawing helpers for the widgets: byte-based colour scaling, named fonts,
 * letter-spaced and ellipsis-fitted text, rounded-rectangle strokes and fills, the undo/redo
 * arrow, the wheel stepping rule for controls, and factories for plain labels and slider captions.
 * Text is split by characters() into whole UTF-8 sequences, so measuring and drawing treat a
 * multi-byte character as one unit. The tracked drawers measure with TrackedTextWidth first and
 * then place characters one by one from the resulting start.
 */
#include "vst3/winui/Widgets/WidgetDrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "ui/Paint.h"
#include "vst3/winui/Widgets/Caption.h"
#include "vst3/winui/Widgets/Control.h"
#include "vst3/winui/Widgets/TextLabel.h"
#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

namespace {

int colourByte(double channel) { return static_cast<int>(std::lround(std::clamp(channel, 0.0, 1.0) * 255.0)); }

// Whole UTF-8 sequences, so tracking never splits a character; a stray continuation byte stays
// with the character before it.
std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> out;
    size_t start = 0;
    // A sequence ends where the next byte is not a continuation byte (top bits 10) or at the end.
    // An empty text yields no pieces, and a leading continuation byte begins the first piece.
    for (size_t i = 1; i <= text.size(); ++i) {
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            out.push_back(text.substr(start, i - start));
            start = i;
        }
    }
    return out;
}

constexpr double degrees(double d) { return d * std::numbers::pi / 180.0; }

} // namespace

ui::Color alphaTimes(const ui::Color& color, double f) {
    // Works on the byte value, so the result lands on a 1/255 step. The max keeps a negative
    // factor from giving negative alpha.
    const double a = std::min(255.0, std::round(colourByte(color.alpha) * f));
    return color.withAlpha(std::max(0.0, a) / 255.0);
}

ui::Color scaledAlpha(ui::Color color, double factor) {
    // Unlike alphaTimes, this scales the unrounded alpha and rounds only the product.
    color.alpha = std::min(255.0, std::round(color.alpha * 255.0 * factor)) / 255.0;
    return color;
}

ui::Color rgbTimes(const ui::Color& color, double f) {
    auto scale = [f](double channel) {
        // Example: channel 0.5 is byte 128; times 1.5 gives 192, stored as 192/255.
        return std::clamp(std::round(colourByte(channel) * f), 0.0, 255.0) / 255.0;
    };
    return {scale(color.red), scale(color.green), scale(color.blue), color.alpha};
}

ui::Font segoeFont(double size) { return ui::Font::named("Segoe UI", size); }
ui::Font segoeBoldFont(double size) { return ui::Font::named("Segoe UI", size, ui::FontWeight::bold); }
ui::Font segoeSemiboldFont(double size) { return ui::Font::named("Segoe UI Semibold", size); }
ui::Font michromaFont(double size) { return ui::Font::named("Michroma", size); }
ui::Font segmentFont(double size) { return ui::Font::named("DSEG7 Classic", size); }

double TrackedTextWidth(DrawContext& context, std::string_view text, double tracking) {
    const auto chars = characters(text);
    if (chars.empty()) return 0;
    double total = 0;
    for (std::string_view c : chars) total += context.getStringWidth(c);
    // Tracking falls only between characters: three characters of width 5 with tracking 2 give 15
    // + 2*2 = 19.
    return total + static_cast<double>(chars.size() - 1) * tracking;
}

namespace {

void drawTrackedFrom(DrawContext& context, const std::vector<std::string_view>& chars, const CRect& rect, double x,
                     double tracking) {
    for (std::string_view c : chars) x += context.drawStringFrom(c, x, rect.top, rect.bottom) + tracking;
}

} // namespace

void DrawTrackedTextCentered(DrawContext& context, std::string_view text, const CRect& rect, double tracking) {
    if (text.empty()) return;
    const auto chars = characters(text);
    const double total = TrackedTextWidth(context, text, tracking);
    // Starts half the leftover width in from the left edge. A text wider than rect starts left of
    // rect.left.
    drawTrackedFrom(context, chars, rect, rect.left + (rect.getWidth() - total) * 0.5, tracking);
}

void DrawTrackedText(DrawContext& context, std::string_view text, const CRect& rect, int align, double tracking) {
    if (text.empty()) return;
    if (align == kCenterText) {
        DrawTrackedTextCentered(context, text, rect, tracking);
        return;
    }
    const auto chars = characters(text);
    const double total = TrackedTextWidth(context, text, tracking);
    // Right-aligned text ends at the right edge; any alignment other than centre or right starts
    // at the left edge.
    drawTrackedFrom(context, chars, rect, align == kRightText ? rect.right - total : rect.left, tracking);
}

void StrokeRoundRectInset(DrawContext& context, const CRect& rect, const ui::Color& color, double radius,
                          double lineWidth) {
    // Insetting by half the line width keeps the stroke, which straddles the path, inside rect. A
    // rect narrower than the line draws nothing.
    const CRect r = rect.inset(lineWidth * 0.5, lineWidth * 0.5);
    if (r.right < r.left || r.bottom < r.top) return;
    context.strokePath(ui::Path::roundedRect(r.rect(), std::max(0.0, radius)), color, lineWidth);
}

void FillGradientRoundRect(DrawContext& context, const CRect& rect, const ui::Color& topColor,
                           const ui::Color& bottomColor, double radius) {
    if (rect.isEmpty()) return;
    context.fillPath(ui::Path::roundedRect(rect.rect(), std::max(0.0, radius)),
                     ui::LinearGradient{{rect.left, rect.top}, {rect.left, rect.bottom}, {{0, topColor}, {1, bottomColor}}});
}

void StepByWheel(Control& control, MouseWheel& event, double& remainder) {
    double d = event.deltaY;
    // Zero or non-finite deltas stay unconsumed, so they go on to the views behind.
    if (d == 0 || !std::isfinite(d)) return;
    event.consumed = true;
    const double range = std::round(static_cast<double>(control.getMax()) - control.getMin());
    // A range under one whole step consumes the event but changes nothing. The negated test also
    // rejects NaN.
    if (!(range >= 1)) return;
    if (event.precise) d /= 3;
    const double divisor = event.modifiers.has(ui::kShift) ? 6 : 2;
    // range/720/2*30 is range/48 per unit, or range/144 with Shift, and touchpad deltas count a
    // third. Example: range 96 gives 2 per notch; with Shift, 0.667 per notch carries in remainder
    // until a whole step builds up.
    remainder += range / 720.0 / divisor * 30.0 * d;
    // trunc moves toward zero, so the leftover keeps the sign of the turn, and a turn the other
    // way eats it first.
    const double whole = std::trunc(remainder);
    remainder -= whole;
    if (whole == 0) return;
    // Steps are whole values counted from the rounded current value and held to min..max. A
    // clamped no-op sends no redraw or notification.
    const double current = std::round(control.getValue());
    const double next = std::clamp(whole + current, static_cast<double>(control.getMin()),
                                   static_cast<double>(control.getMax()));
    if (next == current) return;
    control.setValue(static_cast<float>(next));
    control.invalid();
    control.valueChanged();
}

void DrawUndoRedoArrow(DrawContext& context, const CRect& rect, bool undo, const ui::Color& color, double lineWidth) {
    const double s = undo ? 1 : -1;
    const double headX = undo ? rect.left : rect.right;
    const double farX = undo ? rect.right : rect.left;
    // The hook's radius follows the height but is capped at 3.6. y0 is the level of the upper
    // stroke and of the arrow tip.
    const double r = std::min(rect.getHeight() / 3, 3.6);
    const double y0 = rect.top + 1.6;
    // s mirrors every x offset. The arc's centre sits r in from the far edge, so the bend reaches
    // that edge.
    const double c = farX - s * r;
    ui::Path hook;
    // The lower stroke starts with a short tail toward the head side, arcs from the bottom of the
    // circle up to its top, then runs along y0 to the head's base, 4.4 from the tip.
    hook.moveTo({c - 3 * s, y0 + 2 * r}).lineTo({c, y0 + 2 * r});
    if (undo) hook.arc({c, y0 + r}, r, degrees(90), degrees(-90), false);
    else hook.arc({c, y0 + r}, r, degrees(90), degrees(270), true);
    hook.lineTo({headX + 4.4 * s, y0});
    context.strokePath(hook, color, lineWidth);
    ui::Path head;
    head.moveTo({headX, y0}).lineTo({headX + 4.4 * s, y0 - 3.2}).lineTo({headX + 4.4 * s, y0 + 3.2}).close();
    context.fillPath(head, color);
}

std::string FitTextWithEllipsis(DrawContext& context, const std::string& text, double maxWidth) {
    // An empty text, or one that already fits, comes back unchanged.
    if (text.empty() || context.getStringWidth(text) <= maxWidth) return text;
    static const std::string ellipsis = "\xE2\x80\xA6";
    std::vector<size_t> ends;  // prefix lengths that end on a character boundary
    // Starting at 1 and stopping before the end leaves out the empty prefix and the full text,
    // which is already known not to fit.
    for (size_t i = 1; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ends.push_back(i);
    }
    size_t lo = 0, hi = ends.size();  // ends[0 .. lo) known to fit
    // Binary search for the longest prefix whose width with the ellipsis fits. It relies on width
    // growing with prefix length.
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (context.getStringWidth(text.substr(0, ends[mid]) + ellipsis) <= maxWidth) lo = mid + 1;
        else hi = mid;
    }
    // When not even one character fits, the ellipsis alone is returned, even if it is wider than
    // maxWidth.
    if (lo == 0) return ellipsis;
    return text.substr(0, ends[lo - 1]) + ellipsis;
}

std::unique_ptr<TextLabel> MakeTextLabel(const CRect& rect, const std::string& text, const ui::Font& font,
                                         const ui::Color& color) {
    auto label = std::make_unique<TextLabel>(rect, text);
    label->setFont(font);
    label->setFontColor(color);
    label->setBackColor(rgba(0xFFFFFF00));
    label->setFrameColor(rgba(0xFFFFFF00));
    label->setHoriAlign(kLeftText);
    label->setMouseEnabled(false);
    return label;
}

std::unique_ptr<Caption> MakeSliderCaption(const ui::Rect& rectSpec, const std::string& text,
                                           const ThemePalette& palette) {
    return std::make_unique<Caption>(CRect::fromSize(rectSpec.x, rectSpec.y, rectSpec.width, rectSpec.height), text,
                                     segoeBoldFont(8.9), palette.color(PaletteKey::sliderLabel), kLeftText, 0.7);
}

} // namespace kep::vst3::winui
