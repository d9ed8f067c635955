#pragma once
// The face shared by the sequencer top bar's buttons: 33 points high inside 4 points of
// transparent margin above and below (41 in all), a 1-point border on a slightly rounded rectangle.

#include "ui/Canvas.h"
#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/TextStyle.h"

#include <string_view>

namespace kep {

inline constexpr double kTopBarButtonHeight = 33;
inline constexpr double kTopBarButtonMargin = 4;
inline constexpr double kTopBarControlHeight = kTopBarButtonHeight + 2 * kTopBarButtonMargin;
inline constexpr double kTopBarButtonRadius = 2;

// The face inside a control's bounds.
ui::Rect topBarButtonFace(const ui::Rect& bounds);
// Clips to the face's rounded rectangle, fills it and strokes its border; `paintInside` draws
// between the fill and the border, already clipped.
template <class F>
void drawTopBarButtonFace(ui::Canvas& canvas, const ui::Rect& face, ui::Color fill, ui::Color border, F&& paintInside);
void fillTopBarButtonFace(ui::Canvas& canvas, const ui::Rect& face, ui::Color fill);
void strokeTopBarButtonFace(ui::Canvas& canvas, const ui::Rect& face, ui::Color border);

template <class F>
void drawTopBarButtonFace(ui::Canvas& canvas, const ui::Rect& face, ui::Color fill, ui::Color border, F&& paintInside) {
  {
    ui::Canvas::Scope scope(canvas);
    canvas.clipRoundedRect(face, kTopBarButtonRadius, ui::CornerStyle::continuous);
    canvas.fillRect(face, fill);
    paintInside();
  }
  strokeTopBarButtonFace(canvas, face, border);
}

// A one-line semibold system text's width and height at a size.
ui::Size singleLineTextSize(std::string_view text, const ui::TextStyle& style);

}  // namespace kep
