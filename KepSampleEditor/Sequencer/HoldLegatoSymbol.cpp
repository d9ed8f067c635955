/*
 * Draws the legato arc from legatoArcPath for the frame's size, moved to the frame's origin, as a
 * round-capped stroke in the accent; the view takes no hits.
 */
#include "KepSampleEditor/Sequencer/HoldLegatoSymbol.h"

#include "KepSampleEditor/Sequencer/LegatoArc.h"
#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "ui/Canvas.h"

#include <algorithm>

namespace kep {

HoldLegatoSymbol::HoldLegatoSymbol() { setHitTestMode(ui::HitTestMode::none); }

void HoldLegatoSymbol::drawSymbol(ui::Canvas& canvas, const ui::Rect& frame, const ui::Color& accent) {
  if (frame.isEmpty()) return;
  const ui::Path arc = legatoArcPath(frame.size()).transformed(ui::Transform::translation(frame.x, frame.y));
  // Stroke width is 14% of the height, but at least 1.25: a 20-point frame gives 2.8, and a
  // 6-point frame gives 1.25.
  const double width = std::max(0.14 * frame.height, 1.25);
  canvas.stroke(arc, accent.opacity(0.8), ui::StrokeStyle::centered(width, ui::LineCap::round, ui::LineJoin::round));
}

void HoldLegatoSymbol::draw(ui::Canvas& canvas) { drawSymbol(canvas, bounds(), environment(KepAccentKey)); }

}  // namespace kep
