/*
 * Draws a labelled rounded button whose fill and text colours come from its Config and the
 * environment's accent. A TapButton over the whole bounds runs the action. setConfig rewires that
 * action and the hit testing each time, and pointer watching tracks presses for the
 * press-highlight fill.
 */
#include "KepSampleEditor/Sequencer/StepsModalActionButtonLabeled.h"

#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "ui/Canvas.h"
#include "ui/TextLayout.h"

namespace kep {
namespace {
constexpr ui::Color kStepsModalActionButtonLabeledText = ui::Color::fromRGB24(0xD0D0D3);
constexpr ui::Color kStepsModalActionButtonLabeledFill = ui::Color::fromRGB24(0x1C1C20);
constexpr ui::Color kStepsModalActionButtonLabeledLine = ui::Color::fromRGB24(0x232323);
// sizeThatFits measures with this same font, so the measured width matches the drawn title.
ui::TextStyle actionTitleStyle(ui::Color color) { return {ui::Font::system(12, ui::FontWeight::bold), color}; }
}  // namespace

StepsModalActionButtonLabeled::StepsModalActionButtonLabeled(Config config) {
  // The TapButton's content is an empty view; it supplies only the hit area, and draw paints
  // everything.
  button_ = add(std::make_unique<TapButton>(std::make_unique<ui::View>()));
  button_->setAllowSecondaryTouches(true);
  setWatchesPointer(true);
  setConfig(std::move(config));
}

void StepsModalActionButtonLabeled::setConfig(Config config) {
  config_ = std::move(config);
  setIdentifier(config_.title);
  // The action and the enabled flag are captured by value, because the closure must not read
  // config_, which a later setConfig replaces.
  auto action = config_.action;
  const bool enabled = config_.enabled;
  button_->setAction([action, enabled] {
    if (enabled && action) action();
  });
  // A disabled button takes no hits at all.
  setHitTestMode(config_.enabled ? ui::HitTestMode::normal : ui::HitTestMode::none);
  setNeedsLayout();
  setNeedsDisplay();
}

bool StepsModalActionButtonLabeled::isFilled() const {
  // A confirm button (accentFill) is filled whenever it is enabled. A cancel button
  // (pressHighlight) is filled only while pressed. A disabled button is never filled.
  return config_.enabled && (config_.accentFill || (config_.pressHighlight && pressing_));
}

ui::Color StepsModalActionButtonLabeled::fillColor() const {
  if (isFilled()) return environment(KepAccentKey).opacity(0.85);
  // Unfilled buttons keep the dark fill, at 60% opacity when disabled.
  return kStepsModalActionButtonLabeledFill.opacity(config_.enabled ? 1 : 0.6);
}

ui::Color StepsModalActionButtonLabeled::textColor() const {
  // Black text sits on the accent fill, and the opacity is halved when disabled.
  const ui::Color base = isFilled() ? ui::Color::black() : kStepsModalActionButtonLabeledText;
  return base.opacity(config_.enabled ? 1 : 0.5);
}

ui::Size StepsModalActionButtonLabeled::sizeThatFits(const ui::ProposedSize&) {
  // Adds 16 points on each side, matching the b.inset(16, 0) in draw; the height is fixed at 30.
  return {ui::TextLayout::measureWidth(config_.title, actionTitleStyle(kStepsModalActionButtonLabeledText)) + 32, 30};
}

void StepsModalActionButtonLabeled::layout() { button_->setFrame(bounds()); }

void StepsModalActionButtonLabeled::draw(ui::Canvas& canvas) {
  const ui::Rect b = bounds();
  canvas.fillRoundedRect(b, 4, fillColor(), ui::CornerStyle::continuous);
  canvas.strokeRoundedRect(b, 4, kStepsModalActionButtonLabeledLine, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
  canvas.drawText(config_.title, actionTitleStyle(textColor()), b.inset(16, 0), ui::TextAlignment::center);
}

void StepsModalActionButtonLabeled::onPointerWatch(const ui::PointerEvent&, ui::PointerPhase phase) {
  // Any phase other than down or drag ends the press. A redraw happens only when the state flips.
  const bool pressing = phase == ui::PointerPhase::down || phase == ui::PointerPhase::drag;
  if (pressing == pressing_) return;
  pressing_ = pressing;
  setNeedsDisplay();
}

}  // namespace kep
