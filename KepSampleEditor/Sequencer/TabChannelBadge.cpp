/*
 * Draws a channel number centred in a rounded capsule, with the font and size scaled by a factor.
 * set skips calls that change nothing. Otherwise it asks this badge and its parent to lay out
 * again and redraws, because the size depends on the text and the scale.
 */
#include "KepSampleEditor/Sequencer/TabChannelBadge.h"

#include "ui/Canvas.h"
#include "ui/TextLayout.h"

#include <algorithm>

namespace kep {
namespace {
// Tabular digits give every digit the same width.
ui::TextStyle badgeStyle(double scale) {
  ui::TextStyle style{ui::Font::system(9 * scale, ui::FontWeight::semibold), ui::Color::fromRGB24(0xD0D0D3)};
  style.tabularDigits = true;
  return style;
}
}  // namespace

// The badge takes no presses and is drawn at 0.6 opacity.
TabChannelBadge::TabChannelBadge(int64_t channel, double scale) : channel_(channel), scale_(scale) {
  setHitTestMode(ui::HitTestMode::none);
  setOpacity(0.6);
}

void TabChannelBadge::set(int64_t channel, double scale) {
  if (channel_ == channel && scale_ == scale) return;
  channel_ = channel;
  scale_ = scale;
  setNeedsLayout();
  if (parent()) parent()->setNeedsLayout();
  setNeedsDisplay();
}

ui::Size TabChannelBadge::sizeThatFits(const ui::ProposedSize&) {
  const ui::Size text = ui::TextLayout::cached(this->text(), badgeStyle(scale_))->size();
  // Both sides are at least 15 points times scale, and the width adds 4 points times scale on each
  // side of the text. At scale 1, text 10 wide gives width max(15, 18) = 18.
  return {std::max(15 * scale_, text.width + 8 * scale_), std::max(15 * scale_, text.height)};
}

void TabChannelBadge::draw(ui::Canvas& canvas) {
  const ui::Rect b = bounds();
  // A radius of half the shorter side gives full round ends.
  canvas.fillRoundedRect(b, std::min(b.width, b.height) / 2, ui::Color::fromRGB24(0x26262B), ui::CornerStyle::continuous);
  canvas.drawText(text(), badgeStyle(scale_), b, ui::TextAlignment::center);
}

}  // namespace kep
