#pragma once
// Drawing operations, colour rules and fonts that many widgets and dialogs share.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ui/Color.h"
#include "ui/Font.h"
#include "vst3/winui/Widgets/CRect.h"
#include "vst3/winui/Widgets/Caption.h"
#include "vst3/winui/Widgets/DrawContext.h"
#include "vst3/winui/Widgets/TextLabel.h"

namespace kep::vst3::winui {

class Control;
struct MouseWheel;
struct ThemePalette;

// #RRGGBBAA.
constexpr ui::Color rgba(uint32_t value) { return ui::Color::fromRGBA32(value); }
// A colour from bytes, alpha included (0-255).
inline ui::Color colorBytes(int r, int g, int b, int a) { return ui::Color::fromBytes(r, g, b, a / 255.0); }
// The colour's alpha byte times f, at most 255, rounded half away from zero.
ui::Color alphaTimes(const ui::Color& color, double f);
// Red, green and blue bytes times f, rounded and held to 0..255; alpha unchanged.
ui::Color rgbTimes(const ui::Color& color, double f);
// Alpha times factor, in whole steps of 1/255 as the theme stores it.
ui::Color scaledAlpha(ui::Color color, double factor);

// The widgets' type faces.
ui::Font segoeFont(double size);           // "Segoe UI"
ui::Font segoeBoldFont(double size);       // "Segoe UI", bold
ui::Font segoeSemiboldFont(double size);   // "Segoe UI Semibold"
ui::Font michromaFont(double size);        // "Michroma"
ui::Font segmentFont(double size);         // "DSEG7 Classic"

// Text drawn one character at a time with `tracking` extra units between characters, in the
// context's font and font colour. Characters are whole UTF-8 sequences, so a multi-byte character
// is never split.
void DrawTrackedTextCentered(DrawContext& context, std::string_view text, const CRect& rect, double tracking);
void DrawTrackedText(DrawContext& context, std::string_view text, const CRect& rect, int align, double tracking);
// Sum of the character widths plus the tracking between them (0 for an empty text).
double TrackedTextWidth(DrawContext& context, std::string_view text, double tracking);

// A rounded-rectangle border that lies wholly inside the rectangle.
void StrokeRoundRectInset(DrawContext& context, const CRect& rect, const ui::Color& color, double radius,
                          double lineWidth);
// A rounded rectangle filled with a vertical gradient.
void FillGradientRoundRect(DrawContext& context, const CRect& rect, const ui::Color& topColor,
                           const ui::Color& bottomColor, double radius);
// The wheel rule of knobs, sliders and displays: range/48 per wheel unit (range/144 with Shift),
// fractions carried in `remainder`; any event with a vertical delta is consumed.
void StepByWheel(Control& control, MouseWheel& event, double& remainder);
// The undo arrow (head on the left) or the mirrored redo arrow.
void DrawUndoRedoArrow(DrawContext& context, const CRect& rect, bool undo, const ui::Color& color, double lineWidth);
// The text, or its longest prefix ending at a character boundary followed by "…", that fits the
// width in the context's font.
std::string FitTextWithEllipsis(DrawContext& context, const std::string& text, double maxWidth);

// A static text of the panels: transparent, left-aligned, not taking the mouse.
std::unique_ptr<TextLabel> MakeTextLabel(const CRect& rect, const std::string& text, const ui::Font& font,
                                         const ui::Color& color);
// The caption over a slider; rectSpec is {x, y, width, height}.
std::unique_ptr<Caption> MakeSliderCaption(const ui::Rect& rectSpec, const std::string& text,
                                           const ThemePalette& palette);

} // namespace kep::vst3::winui
