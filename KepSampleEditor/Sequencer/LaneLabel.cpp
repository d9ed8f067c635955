/*
 * Draws a fixed sidebar row title and takes no hits, so presses go to the views beneath it.
 */
#include "KepSampleEditor/Sequencer/LaneLabel.h"

#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"

namespace kep {

LaneLabel::LaneLabel(std::string text) : text_(std::move(text)) { setHitTestMode(ui::HitTestMode::none); }

void LaneLabel::draw(ui::Canvas& canvas) {
  ui::TextStyle style;
  style.font = ui::Font::system(13, ui::FontWeight::semibold);
  style.tracking = 1.2;
  // The colour is read from the environment's theme, which is why environmentChanged asks for a
  // redraw.
  style.color = sequencerThemeColor(environment(KepThemeKey), KepThemeColor::stepsMuted, 0x6B6B70FF);
  canvas.drawText(text_, style, bounds().inset(8, 0), ui::TextAlignment::leading);
}

}  // namespace kep
