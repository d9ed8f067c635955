/*
 * Draws a round clear symbol centred in a hit area of at least 30 points and forwards taps to the
 * given action through a full-size TapButton, but only while the button is visible. Hiding it
 * fades it out and turns off hit testing, so clicks fall through to the field beneath.
 */
#include "KepSampleEditor/Sequencer/PromptClearButton.h"

#include "KepSampleEditor/Sequencer/TapButton.h"
#include "ui/Canvas.h"
#include "ui/Symbols.h"

#include <algorithm>

namespace kep {

PromptClearButton::PromptClearButton(double diameter, bool isVisible, std::function<void()> action)
    : diameter_(diameter), visible_(!isVisible) {
  setIdentifier("prompt-clear");
  button_ = add(std::make_unique<TapButton>(std::make_unique<ui::View>()));
  button_->setAllowSecondaryTouches(true);
  button_->setAction([this, action = std::move(action)] {
    // A tap is ignored while the button is hidden, even if one reaches the TapButton.
    if (visible_ && action) action();
  });
  setVisible(isVisible);
}

void PromptClearButton::setVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  setOpacity(visible ? 1 : 0);
  // Invisible, a click at its place reaches the field beneath.
  setHitTestMode(visible ? ui::HitTestMode::normal : ui::HitTestMode::none);
}

ui::Size PromptClearButton::sizeThatFits(const ui::ProposedSize&) {
  // The hit area never shrinks below 30 points; a diameter of 18 still gives a 30×30 target, with
  // the symbol drawn at 18 in its middle.
  const double side = std::max(30.0, diameter_);
  return {side, side};
}

void PromptClearButton::layout() { button_->setFrame(bounds()); }

void PromptClearButton::draw(ui::Canvas& canvas) {
  const ui::Size s = ui::Symbols::naturalSize("xmark.circle.fill", diameter_);
  const ui::Rect b = bounds();
  ui::Symbols::draw(canvas, "xmark.circle.fill", {b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height},
                    ui::Color::fromRGB24(0x6B6B70), ui::FontWeight::regular);
}

}  // namespace kep
