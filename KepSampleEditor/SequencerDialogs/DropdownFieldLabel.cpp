/*
 * Measures and draws the face of a menu field; the view takes no hit tests, so taps reach whatever
 * holds it. Its height is always 32, and update() asks for both a new layout and a redraw on every
 * call.
 */
#include "KepSampleEditor/SequencerDialogs/DropdownFieldLabel.h"

#include "KepSampleEditor/SequencerDialogs/SequencerDialogColors.h"
#include "ui/Canvas.h"
#include "ui/Symbols.h"
#include "ui/TextLayout.h"

namespace kep {
namespace {
constexpr double kDropdownFieldLabelHeight = 32;
constexpr double kDropdownFieldLabelPadding = 10;
constexpr double kDropdownFieldLabelGap = 8;
}  // namespace

DropdownFieldLabel::DropdownFieldLabel(Config config) : config_(std::move(config)) {
  setHitTestMode(ui::HitTestMode::none);
}

void DropdownFieldLabel::update(Config config) {
  config_ = std::move(config);
  setNeedsLayout();
  setNeedsDisplay();
}

ui::Size DropdownFieldLabel::sizeThatFits(const ui::ProposedSize& proposal) {
  // A configured width wins over any proposed width.
  if (config_.width) return {*config_.width, kDropdownFieldLabelHeight};
  const ui::TextStyle style{ui::Font::system(config_.fontSize, ui::FontWeight::semibold)};
  // For example, 60-point text and a 10-point chevron give 20 + 60 + 8 + 10 = 98, used only when
  // no width is proposed.
  const double natural = 2 * kDropdownFieldLabelPadding + ui::TextLayout::measureWidth(config_.text, style) + kDropdownFieldLabelGap +
                         ui::Symbols::naturalSize("chevron.down", config_.chevronSize).width;
  return {proposal.width.value_or(natural), kDropdownFieldLabelHeight};
}

void DropdownFieldLabel::draw(ui::Canvas& canvas) {
  const ui::Rect b = bounds();
  {
    ui::Canvas::Scope scope(canvas);
    canvas.clipRoundedRect(b, 4, ui::CornerStyle::continuous);
    canvas.fillRect(b, config_.background);
    const ui::Size chevron = ui::Symbols::naturalSize("chevron.down", config_.chevronSize);
    // The chevron sits 10 points from the right edge, centred vertically.
    const ui::Rect chevronBox{b.maxX() - kDropdownFieldLabelPadding - chevron.width, b.midY() - chevron.height / 2, chevron.width, chevron.height};
    canvas.drawSymbol("chevron.down", chevronBox, config_.chevronColor, ui::FontWeight::semibold);
    const ui::TextStyle style{ui::Font::system(config_.fontSize, ui::FontWeight::semibold), config_.textColor};
    // The text fills the space from the left padding to 8 points before the chevron, never a
    // negative width.
    canvas.drawText(config_.text, style, {b.x + kDropdownFieldLabelPadding, b.y, std::max(0.0, chevronBox.x - kDropdownFieldLabelGap - b.x - kDropdownFieldLabelPadding), b.height});
  }
  canvas.strokeRoundedRect(b, 4, seqColors::border, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
}

}  // namespace kep
