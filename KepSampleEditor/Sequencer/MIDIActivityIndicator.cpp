/*
 * Draws the activity light as a scaled bar whose visibility follows the active flag through its
 * opacity.
 */
#include "KepSampleEditor/Sequencer/MIDIActivityIndicator.h"

#include "ui/Canvas.h"

namespace kep {

// The opposite flag is stored first so the set call below never returns early and always applies
// opacity and invalidation.
MIDIActivityIndicator::MIDIActivityIndicator(bool isActive, double scale) : active_(!isActive), scale_(scale) {
  setHitTestMode(ui::HitTestMode::none);
  set(isActive, scale);
}

void MIDIActivityIndicator::set(bool isActive, double scale) {
  if (active_ == isActive && scale_ == scale) return;
  active_ = isActive;
  scale_ = scale;
  setOpacity(active_ ? 0.5 : 0);
  setNeedsLayout();
  setNeedsDisplay();
}

// The size scales a 3 by 10 bar: scale 2 gives 6 by 20, drawn with a 3-point corner radius.
ui::Size MIDIActivityIndicator::sizeThatFits(const ui::ProposedSize&) { return {3 * scale_, 10 * scale_}; }

void MIDIActivityIndicator::draw(ui::Canvas& canvas) {
  const ui::Rect b = bounds();
  // Drawn 3 points (scaled) left of its place in the row.
  canvas.fillRoundedRect(b.offset(-3 * scale_, 0), 1.5 * scale_, ui::Color::fromRGB24(0xD0D0D3), ui::CornerStyle::continuous);
}

}  // namespace kep
