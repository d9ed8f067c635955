/*
 * Draws the dialog close control in a rounded box: the xmark glyph, optionally followed by the
 * word close. A TapButton over the bounds runs the action. sizeThatFits and draw share the glyph
 * size, the spacing and the leading padding (12 with the label, 10 without), so the measured width
 * fits the drawn content. Pointer watching switches to the pressed look: the accent fill at 75%
 * with black content.
 */
#include "KepSampleEditor/Sequencer/StepsModalCloseButton.h"

#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "ui/Canvas.h"
#include "ui/Symbols.h"
#include "ui/TextLayout.h"

namespace kep {
namespace {
constexpr ui::Color kStepsModalCloseButtonMuted = ui::Color::fromRGB24(0x6B6B70);
constexpr ui::Color kStepsModalCloseButtonFill = ui::Color::fromRGB24(0x1C1C20);
constexpr ui::Color kStepsModalCloseButtonLine = ui::Color::fromRGB24(0x232323);
constexpr double kStepsModalCloseButtonHeight = 30;
constexpr double kStepsModalCloseButtonSpacing = 6;
constexpr double kStepsModalCloseButtonGlyphSize = 12;
// The same word is both measured and drawn, keeping width and drawing consistent.
const char* const kWord = "close";

ui::TextStyle wordStyle(ui::Color color) { return {ui::Font::system(13, ui::FontWeight::semibold), color}; }
}  // namespace

StepsModalCloseButton::StepsModalCloseButton(bool allowSecondaryTouches, bool showsLabel, std::function<void()> action)
    : showsLabel_(showsLabel) {
  setIdentifier("modal-close");
  // The TapButton gets an empty content view and serves only as the hit area.
  button_ = add(std::make_unique<TapButton>(std::make_unique<ui::View>()));
  button_->setAllowSecondaryTouches(allowSecondaryTouches);
  button_->setAction(std::move(action));
  setWatchesPointer(true);
}

ui::Size StepsModalCloseButton::sizeThatFits(const ui::ProposedSize&) {
  double width = ui::Symbols::naturalSize("xmark", kStepsModalCloseButtonGlyphSize).width;
  if (showsLabel_) width += kStepsModalCloseButtonSpacing + ui::TextLayout::measureWidth(kWord, wordStyle(kStepsModalCloseButtonMuted));
  // With glyph width w and label width L, the width is w + 6 + L + 24; without the label it is w +
  // 20. The height is fixed at 30.
  return {width + 2 * (showsLabel_ ? 12 : 10), kStepsModalCloseButtonHeight};
}

void StepsModalCloseButton::layout() { button_->setFrame(bounds()); }

void StepsModalCloseButton::draw(ui::Canvas& canvas) {
  const ui::Rect b = bounds();
  canvas.fillRoundedRect(b, 4, pressing_ ? environment(KepAccentKey).opacity(0.75) : kStepsModalCloseButtonFill, ui::CornerStyle::continuous);
  canvas.strokeRoundedRect(b, 4, kStepsModalCloseButtonLine, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
  const ui::Color content = pressing_ ? ui::Color::black() : kStepsModalCloseButtonMuted;
  const ui::Size glyph = ui::Symbols::naturalSize("xmark", kStepsModalCloseButtonGlyphSize);
  // The same leading padding as in sizeThatFits.
  double x = b.x + (showsLabel_ ? 12 : 10);
  ui::Symbols::draw(canvas, "xmark", {x, b.midY() - glyph.height / 2, glyph.width, glyph.height}, content, ui::FontWeight::bold);
  if (showsLabel_) {
    x += glyph.width + kStepsModalCloseButtonSpacing;
    // The text rectangle ends 11 points before the trailing edge.
    canvas.drawText(kWord, wordStyle(content), ui::Rect::fromEdges(x, b.y, b.maxX() - 11, b.maxY()));
  }
}

void StepsModalCloseButton::onPointerWatch(const ui::PointerEvent&, ui::PointerPhase phase) {
  // Down and drag count as pressing; any other phase releases. Only a change redraws.
  const bool pressing = phase == ui::PointerPhase::down || phase == ui::PointerPhase::drag;
  if (pressing == pressing_) return;
  pressing_ = pressing;
  setNeedsDisplay();
}

}  // namespace kep
