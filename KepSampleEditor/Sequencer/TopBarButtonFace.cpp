/*
 * Shared face geometry and drawing for the top bar's buttons. The face is the control's bounds
 * shrunk vertically by the margin, drawn as a continuous-corner rounded rectangle. Text sizes come
 * from cached text layouts.
 */
#include "KepSampleEditor/Sequencer/TopBarButtonFace.h"

#include "ui/Canvas.h"
#include "ui/TextLayout.h"

namespace kep {

ui::Rect topBarButtonFace(const ui::Rect& bounds) {
  // The height is floored at 0, so bounds shorter than two margins give an empty face. For
  // example, 41 points high gives 33.
  return {bounds.x, bounds.y + kTopBarButtonMargin, bounds.width, std::max(0.0, bounds.height - 2 * kTopBarButtonMargin)};
}

void fillTopBarButtonFace(ui::Canvas& canvas, const ui::Rect& face, ui::Color fill) {
  canvas.fillRoundedRect(face, kTopBarButtonRadius, fill, ui::CornerStyle::continuous);
}

void strokeTopBarButtonFace(ui::Canvas& canvas, const ui::Rect& face, ui::Color border) {
  canvas.strokeRoundedRect(face, kTopBarButtonRadius, border, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
}

ui::Size singleLineTextSize(std::string_view text, const ui::TextStyle& style) {
  return ui::TextLayout::cached(text, style)->size();
}

}  // namespace kep
