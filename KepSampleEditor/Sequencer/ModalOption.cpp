/*
 * A dialog option button. A TapButton child covering the whole view receives taps and the config's
 * callbacks, while this view draws the background, fill or progress, border and a centred symbol
 * and label. look derives every colour from the config, theme, button-colours switch and accent.
 * It also reads pressing_, which onPointerWatch keeps current so a press highlight can show.
 * setConfig reapplies the callbacks and invalidates layout and drawing.
 */
#include "KepSampleEditor/Sequencer/ModalOption.h"

#include "KepSampleEditor/Sequencer/DotTexture.h"
#include "KepSampleEditor/Sequencer/SequencerControlKeys.h"
#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"
#include "ui/Symbols.h"
#include "ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace kep {
namespace {
// Padding around the content; 32 is the least height whenever the proposed height is not filled.
constexpr double kModalOptionPadX = 12;
constexpr double kModalOptionPadY = 13;
constexpr double kModalOptionMinHeight = 32;
constexpr double kModalOptionRadius = 4;
constexpr double kModalOptionSpacing = 6;

// Only the drawn colour varies; measuring passes black.
ui::TextStyle optionStyle(ui::Color color) { return {ui::Font::system(12, ui::FontWeight::semibold), color}; }
}  // namespace

ModalOption::ModalOption(Config config) {
  // The child gets an empty view as its content, since this view draws everything itself.
  button_ = add(std::make_unique<TapButton>(std::make_unique<ui::View>()));
  // Watching the pointer lets this view see presses that the button child handles, which drives
  // the press highlight.
  setWatchesPointer(true);
  setConfig(std::move(config));
}

void ModalOption::setConfig(Config config) {
  config_ = std::move(config);
  // An empty label keeps the previous identifier.
  if (!config_.label.empty()) setIdentifier(config_.label);
  updateButton();
  setNeedsLayout();
  setNeedsDisplay();
}

void ModalOption::environmentChanged() {
  setNeedsLayout();
  setNeedsDisplay();
}

void ModalOption::updateButton() {
  button_->setAllowSecondaryTouches(config_.allowSecondaryTouches);
  button_->setOnPressStart(config_.onPressStart);
  button_->setOnPressEnd(config_.onPressEnd);
  button_->setOnDoubleTap(config_.onDoubleTap);
  button_->setAction(config_.action);
  button_->setEnabled(config_.enabled);
}

ModalOption::Look ModalOption::look() const {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const bool buttonColors = environment(KepUsesThemeButtonColorsKey);
  const ui::Color accent = environment(KepAccentKey);
  auto color = [&](KepThemeColor key, uint32_t fallback) { return sequencerThemeColor(theme, key, fallback); };
  const Config& c = config_;
  Look l;
  const bool hasProgress = c.progress.has_value();
  // Filled when enabled and also active, showing progress, or pressed with pressHighlight on; a
  // disabled option is never filled.
  l.filled = c.enabled && (c.active || hasProgress || (c.pressHighlight && pressing_));
  l.showsProgress = c.enabled && hasProgress;
  const ui::Color fillColor = c.active && c.activeColor ? *c.activeColor : accent;
  // Dots replace the solid fill only for an active option without progress, and the fill colour is
  // then used for the border too.
  l.dotted = c.enabled && c.activeUsesDotTexture && c.active && !hasProgress;
  l.armedLook = buttonColors && c.active && c.armed && c.enabled;
  // The border is chosen in this order: dotted, then the armed theme colour, then an explicit
  // borderColor, then the theme's button or step border.
  if (l.dotted) l.border = fillColor;
  else if (l.armedLook) l.border = color(KepThemeColor::topbarLitBorder, 0xCB585BCC);
  else if (c.borderColor) l.border = *c.borderColor;
  else l.border = buttonColors ? color(KepThemeColor::buttonBorder, 0x8A8F981A) : color(KepThemeColor::stepsBorder, 0x232323FF);
  const ui::Color muted = buttonColors ? color(KepThemeColor::buttonText, 0x6E7480FF) : color(KepThemeColor::stepsMuted, 0x6B6B70FF);
  const ui::Color onFill = l.armedLook ? color(KepThemeColor::topbarLitText, 0xF2DEDEFF)
                           : buttonColors ? color(KepThemeColor::sceneActiveText, 0x000000FF)
                                          : ui::Color::black();
  const ui::Color base = buttonColors ? color(KepThemeColor::buttonBg, 0x16181CFF) : color(KepThemeColor::stepsStep, 0x1C1C20FF);
  // A disabled option dims its background to 55% and, further down, its content to 40%.
  l.background = c.enabled ? base : base.opacity(0.55);
  l.fill = l.dotted ? fillColor
           : l.armedLook ? color(KepThemeColor::topbarLitBg, 0x632926FF)
           : buttonColors ? color(KepThemeColor::sceneActiveBg, 0x416F7DFF)
                          : fillColor.opacity(0.7);
  l.progress = buttonColors ? color(KepThemeColor::sceneActiveBg, 0x416F7DFF) : accent.opacity(0.7);
  const double p = c.progress.value_or(0);
  // For non-finite progress, positive infinity fills completely while NaN and negative infinity
  // show nothing; finite values are clamped to 0 to 1.
  l.progressFraction = std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : (p > 0 ? 1.0 : 0.0);
  if (l.dotted) l.content = color(KepThemeColor::stepsText, 0xD0D0D3FF);
  else if (l.filled) l.content = onFill;
  else l.content = c.enabled ? muted : muted.opacity(0.4);
  return l;
}

// Width is symbol plus 6 plus label when both exist; height is the taller of the two. A 14 by 14
// symbol and a 40 by 15 label give 60 by 15.
ui::Size ModalOption::contentSize() const {
  double width = 0, height = 0;
  if (config_.leadingSystemImage) {
    const ui::Size s = ui::Symbols::naturalSize(*config_.leadingSystemImage, config_.leadingSystemImageSize);
    width += s.width;
    height = s.height;
  }
  if (!config_.label.empty()) {
    const ui::Size s = ui::TextLayout::cached(config_.label, optionStyle(ui::Color::black()))->size();
    if (config_.leadingSystemImage) width += kModalOptionSpacing;
    width += s.width;
    height = std::max(height, s.height);
  }
  return {width, height};
}

ui::Size ModalOption::sizeThatFits(const ui::ProposedSize& proposal) {
  const ui::Size content = contentSize();
  // With that content and no proposal the option is 84 wide and max(32, 15 + 26) = 41 high.
  const double width = proposal.width.value_or(content.width + 2 * kModalOptionPadX);
  // When the environment asks to fill the height, the padding and minimum height are dropped and
  // the proposed height is taken.
  if (environment(KepModalOptionFillHeightKey)) return {width, proposal.height.value_or(content.height)};
  return {width, std::max(kModalOptionMinHeight, content.height + 2 * kModalOptionPadY)};
}

void ModalOption::layout() { button_->setFrame(bounds()); }

void ModalOption::draw(ui::Canvas& canvas) {
  const Look l = look();
  const ui::Rect b = bounds();
  {
    ui::Canvas::Scope scope(canvas);
    // Clipping makes the background, progress and dots follow the rounded corners; the border is
    // stroked after the scope ends, outside the clip.
    canvas.clipRoundedRect(b, kModalOptionRadius, ui::CornerStyle::continuous);
    canvas.fillRect(b, l.background);
    if (l.showsProgress) {
      if (l.progressFraction > 0) canvas.fillRect({b.x, b.y, b.width * l.progressFraction, b.height}, l.progress);
    } else if (l.filled) {
      if (l.dotted) DotTexture::drawDots(canvas, b, l.fill, 3, 1.3);
      else canvas.fillRect(b, l.fill);
    }
  }
  canvas.strokeRoundedRect(b, kModalOptionRadius, l.border, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
  // A 1-point bar along the bottom edge, inset 3 points from each side.
  if (config_.presenceIndicatorColor)
    canvas.fillRect({b.x + 3, b.maxY() - 1, std::max(0.0, b.width - 6), 1}, *config_.presenceIndicatorColor);

  const ui::Size content = contentSize();
  // The content is centred, with its width capped at the padded width so wide content starts at
  // the left padding; an 84-point option with 60 points of content starts at x 12.
  double x = b.midX() - std::min(content.width, std::max(0.0, b.width - 2 * kModalOptionPadX)) / 2;
  if (config_.leadingSystemImage) {
    const ui::Size s = ui::Symbols::naturalSize(*config_.leadingSystemImage, config_.leadingSystemImageSize);
    ui::Symbols::draw(canvas, *config_.leadingSystemImage, {x, b.midY() - s.height / 2, s.width, s.height}, l.content,
                      ui::FontWeight::semibold);
    x += s.width + (config_.label.empty() ? 0 : kModalOptionSpacing);
  }
  // The label's rectangle runs to the right padding; max keeps its width non-negative when the
  // symbol already passes that point.
  if (!config_.label.empty())
    canvas.drawText(config_.label, optionStyle(l.content), ui::Rect::fromEdges(x, b.y, std::max(x, b.maxX() - kModalOptionPadX), b.maxY()));
}

void ModalOption::onPointerWatch(const ui::PointerEvent&, ui::PointerPhase phase) {
  // Up and every other phase end the press; the option redraws only when the state flips.
  const bool pressing = phase == ui::PointerPhase::down || phase == ui::PointerPhase::drag;
  if (pressing == pressing_) return;
  pressing_ = pressing;
  setNeedsDisplay();
}

}  // namespace kep
