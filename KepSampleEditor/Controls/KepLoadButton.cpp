/*
 * Draws an action button entirely from the caller's config. update sets the action, the enabled
 * state and the fade, then redraws. drawButton lays down the fill, the armed veil, the inset
 * border and the bold centred label.
 */
#include "KepSampleEditor/Controls/KepLoadButton.h"

#include "ui/Canvas.h"

namespace kep {

KepLoadButton::KepLoadButton() : KepLoadButton(Config{}) {}

KepLoadButton::KepLoadButton(Config config) : KepButton(KepButtonStyle::plain) {
  // The clip is set again in sizeChanged, so it follows the button's size.
  clipToRoundedBounds(kCornerRadius);
  update(std::move(config));
}

void KepLoadButton::update(Config config) {
  config_ = std::move(config);
  setAction(config_.action);
  setEnabled(config_.enabled);
  // Disabling both blocks clicks and fades the whole button to 0.42.
  setOpacity(config_.enabled ? 1 : kDisabledOpacity);
  setNeedsDisplay();
}

void KepLoadButton::drawButton(ui::Canvas& canvas) {
  const ui::Rect b = bounds();
  canvas.fillRect(b, config_.fill);
  // When not armed the veil is fully transparent, so the same call covers both states.
  canvas.fillRoundedRect(b, kCornerRadius, ui::Color::white(config_.isArmed ? 0.08 : 0), ui::CornerStyle::continuous);
  canvas.strokeRoundedRect(b, kCornerRadius, config_.stroke, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
  ui::TextStyle style{ui::Font::system(7.9, ui::FontWeight::bold),
                      config_.enabled ? config_.textColor : kDisabledTextColor};
  style.tracking = 0.6;
  drawCenteredText(canvas, config_.label, style, b, true);
}

}  // namespace kep
