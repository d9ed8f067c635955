/*
 * Draws a fixed 30-point-high pattern cell. A clipped rounded fill carries the centred number and
 * an inside border, and a presence bar is drawn after the clip is lifted.
 */
#include "KepSampleEditor/SequencerDialogs/ScenePatternButtonLabel.h"

#include "KepSampleEditor/SequencerDialogs/SequencerDialogPalette.h"
#include "ui/Canvas.h"

#include <string>

namespace kep {

ScenePatternButtonLabel::ScenePatternButtonLabel(int64_t pattern, bool selected, ui::Color accent, ui::Color presence,
                                                 double width)
    : pattern_(pattern), selected_(selected), accent_(accent), presence_(presence) {
  setFixedSize({width, 30});
}

void ScenePatternButtonLabel::draw(ui::Canvas& canvas) {
  const ui::Rect r = bounds();
  {
    // The scope restores the canvas when it closes, so the presence bar below is drawn without the
    // rounded clip.
    ui::Canvas::Scope scope(canvas);
    canvas.clipRoundedRect(r, 4, ui::CornerStyle::continuous);
    canvas.fillRect(r, selected_ ? accent_.opacity(0.7) : SequencerDialogPalette::controlFill());
    const ui::TextStyle style{ui::Font::system(12, ui::FontWeight::semibold),
                              selected_ ? ui::Color::black() : SequencerDialogPalette::mutedText()};
    canvas.drawText(std::to_string(pattern_), style, r, ui::TextAlignment::center);
    canvas.strokeRoundedRect(r, 4, SequencerDialogPalette::border(), ui::StrokeStyle::inside(1),
                             ui::CornerStyle::continuous);
  }
  // A 1-point bar on the bottom row, 3 points in from each side; max keeps the width at zero for
  // cells narrower than 6 points.
  canvas.fillRect({r.x + 3, r.maxY() - 1, std::max(0.0, r.width - 6), 1}, presence_);
}

}  // namespace kep
