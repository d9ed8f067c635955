/*
 * Draws one 1-point bar per given height, each centred vertically, with the whole row centred
 * horizontally.
 */
#include "KepSampleEditor/Dialogs/KepWaveformRowIcon.h"

#include "ui/Canvas.h"

namespace kep {

KepWaveformRowIcon::KepWaveformRowIcon(ui::Color color, std::vector<double> barHeights)
    : color_(color), barHeights_(std::move(barHeights)) {
  setHitTestMode(ui::HitTestMode::none);
}

void KepWaveformRowIcon::draw(ui::Canvas& canvas) {
  const double count = static_cast<double>(barHeights_.size());
  // The bars and their gaps span count*2-1 points; seven bars give 13, so x starts at 0 in a
  // 13-point frame.
  const double total = count > 0 ? count * 2 - 1 : 0;
  double x = (size().width - total) / 2;
  for (double height : barHeights_) {
    canvas.fillRect({x, (size().height - height) / 2, 1, height}, color_);
    x += 2;
  }
}

}  // namespace kep
