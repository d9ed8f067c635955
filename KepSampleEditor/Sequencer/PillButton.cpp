/*
 * Draws a top-bar pill with a centred label, an optional record dot and an optional progress bar.
 * A TapButton laid over the whole pill runs the action. setConfig is the single place where config
 * values reach the dot, the button and the hit-test mode, and it also asks for new layout and
 * display. colors picks the theme's button set or the steps set, and in the steps set the active
 * fill comes from the config's accent colour. layout places the dot and draw places the text from
 * the same measured group, so the dot and the label stay next to each other.
 */
#include "KepSampleEditor/Sequencer/PillButton.h"

#include "KepSampleEditor/Sequencer/RecordOutlineIcon.h"
#include "KepSampleEditor/Sequencer/SequencerControlKeys.h"
#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/Sequencer/TopBarButtonFace.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"

#include <algorithm>
#include <cmath>

namespace kep {
namespace {
constexpr double kPillButtonPadX = 20;
constexpr double kDotSide = 9;
constexpr double kPillButtonSpacing = 8;

ui::TextStyle pillStyle(ui::Color color) { return {ui::Font::system(12, ui::FontWeight::semibold), color}; }
}  // namespace

PillButton::PillButton(Config config) {
  // The dot gets its colour here and again in setConfig, so the constructor and later setConfig
  // calls give the same result.
  dot_ = emplace<RecordOutlineIcon>(config.recordIconFillColor, config.recordIconFillOpacity);
  button_ = add(std::make_unique<TapButton>(std::make_unique<ui::View>()));
  setConfig(std::move(config));
}

void PillButton::setConfig(Config config) {
  config_ = std::move(config);
  dot_->set(config_.recordIconFillColor, config_.recordIconFillOpacity);
  dot_->setHidden(!config_.showsRecordIcon);
  button_->setAllowSecondaryTouches(config_.allowSecondaryTouches);
  button_->setAction(config_.action);
  // A label-only pill lets presses through to whatever lies beneath.
  setHitTestMode(config_.action ? ui::HitTestMode::normal : ui::HitTestMode::none);
  setNeedsLayout();
  setNeedsDisplay();
}

PillButton::Colors PillButton::colors() const {
  const KepKnobTheme& theme = environment(KepThemeKey);
  if (environment(KepUsesThemeButtonColorsKey)) {
    return {sequencerThemeColor(theme, KepThemeColor::buttonBg, 0x16181CFF),
            sequencerThemeColor(theme, KepThemeColor::sceneActiveBg, 0x416F7DFF),
            sequencerThemeColor(theme, KepThemeColor::buttonBorder, 0x8A8F981A),
            sequencerThemeColor(theme, KepThemeColor::buttonText, 0x6E7480FF),
            sequencerThemeColor(theme, KepThemeColor::sceneActiveText, 0x000000FF)};
  }
  return {sequencerThemeColor(theme, KepThemeColor::stepsStep, 0x1C1C20FF), config_.accentColor,
          sequencerThemeColor(theme, KepThemeColor::stepsBorder, 0x232323FF),
          sequencerThemeColor(theme, KepThemeColor::stepsMuted, 0x6B6B70FF),
          sequencerThemeColor(theme, KepThemeColor::stepsText, 0xD0D0D3FF)};
}

ui::Color PillButton::textColor() const {
  const Colors c = colors();
  // The bright text is used while a progress value exists or the pill is active. The muted text is
  // used otherwise.
  return !config_.progress && !config_.active ? c.mutedText : c.brightText;
}

std::optional<ui::Rect> PillButton::progressBar(const ui::Rect& face) const {
  if (!config_.progress) return std::nullopt;
  const double p = *config_.progress;
  // A value that is not finite still gives a fraction: NaN and negative infinity give 0, and
  // positive infinity gives 1. With a face 100 wide, p = 0.25 gives a 25-point bar.
  // progressFromTrailing starts that bar at maxX - 25 instead.
  const double fraction = std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : (p > 0 ? 1.0 : 0.0);
  const double width = face.width * fraction;
  const double x = config_.progressFromTrailing ? face.maxX() - width : face.x;
  return ui::Rect{x, face.y, width, face.height};
}

ui::Size PillButton::sizeThatFits(const ui::ProposedSize&) {
  // The text is measured with black because the colour does not change its size. The width is the
  // text, plus 9 + 8 when the dot is shown, plus 40 points of padding. The height is always
  // kTopBarControlHeight.
  double width = singleLineTextSize(config_.text, pillStyle(ui::Color::black())).width;
  if (config_.showsRecordIcon) width += kDotSide + kPillButtonSpacing;
  return {width + 2 * kPillButtonPadX, kTopBarControlHeight};
}

void PillButton::layout() {
  button_->setFrame(bounds());
  const ui::Rect face = topBarButtonFace(bounds());
  const double textWidth = singleLineTextSize(config_.text, pillStyle(ui::Color::black())).width;
  const double group = textWidth + (config_.showsRecordIcon ? kDotSide + kPillButtonSpacing : 0);
  // The group is centred in the face, but its width is capped at the face minus the padding. For a
  // face 100 wide at x 0 with an 80-point group, the cap is 60, so the dot starts at 50 - 30 = 20,
  // right on the padding edge.
  const double x = face.midX() - std::min(group, std::max(0.0, face.width - 2 * kPillButtonPadX)) / 2;
  dot_->setFrame({x, face.midY() - kDotSide / 2, kDotSide, kDotSide});
}

void PillButton::draw(ui::Canvas& canvas) {
  const Colors c = colors();
  const ui::Rect face = topBarButtonFace(bounds());
  drawTopBarButtonFace(canvas, face, c.base, c.border, [&] {
    // A progress bar replaces the active fill, and a zero-width bar is skipped.
    if (auto bar = progressBar(face)) {
      if (bar->width > 0) canvas.fillRect(*bar, c.activeFill);
    } else if (config_.active) {
      canvas.fillRect(face, c.activeFill);
    }
  });
  ui::Rect text = face.inset(ui::Insets{0, kPillButtonPadX, 0, kPillButtonPadX});
  // With the dot shown, the text starts 8 points right of the dot and is leading-aligned, so it
  // stays next to the dot that layout centred. Without the dot, the text is centred inside the
  // padded face.
  if (config_.showsRecordIcon) text = ui::Rect::fromEdges(dot_->frame().maxX() + kPillButtonSpacing, text.y, text.maxX(), text.maxY());
  const auto alignment = config_.showsRecordIcon ? ui::TextAlignment::leading : ui::TextAlignment::center;
  canvas.drawText(config_.text, pillStyle(textColor()), text, alignment);
}

}  // namespace kep
