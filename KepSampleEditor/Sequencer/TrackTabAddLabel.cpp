/*
 * Draws the "+" tab: the same top-rounded fill and outline as an inactive track tab, at the same
 * 0.55 opacity, with a centred grey plus.
 */
#include "KepSampleEditor/Sequencer/TrackTabAddLabel.h"

#include "KepSampleEditor/Sequencer/RoundedCorners.h"
#include "ui/Canvas.h"

namespace kep {

TrackTabAddLabel::TrackTabAddLabel() {
  setIdentifier("add-track");
  setOpacity(0.55);
}

void TrackTabAddLabel::draw(ui::Canvas& canvas) {
  const ui::Rect b = bounds();
  const RoundedCorners shape{8, {UIRectCorner::topLeft(), UIRectCorner::topRight()}};
  canvas.fill(shape.path(b), ui::Color::fromRGB24(0x1C1C20));
  // The half-point inset keeps the centred 1-point stroke inside the bounds.
  canvas.stroke(shape.path(b.inset(0.5, 0.5)), ui::Color::fromRGB24(0x232323), ui::StrokeStyle::centered(1));
  canvas.drawText("+", {ui::Font::system(16), ui::Color::fromRGB24(0x6B6B70)}, b, ui::TextAlignment::center);
}

}  // namespace kep
