/*
 * Draws one option button from its Config and the environment. look() turns the configuration, the
 * pressed state and the theme, accent and button-colours keys into a Look of colours and flags,
 * and draw() paints that Look with the centred symbol and label. Pointer input reaches the option
 * only through a TapCaptureView child, which wireCapture() creates while the option is enabled and
 * has an action. The capture's press callbacks flip pressing_, which look() reads on the next
 * draw. update() swaps in the new configuration and rewires the capture on every call.
 */
#include "KepSampleEditor/SequencerDialogs/DialogOption.h"

#include "KepSampleEditor/Sequencer/DotTexture.h"
#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"
#include "KepSampleEditor/Sequencer/TapCaptureView.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"
#include "ui/Symbols.h"
#include "ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace kep {
namespace {
constexpr double kHorizontalPadding = 12;
constexpr double kVerticalPadding = 13;
constexpr double kMinHeight = 32;
constexpr double kCornerRadius = 4;

ui::TextStyle labelStyle() { return {ui::Font::system(12, ui::FontWeight::semibold)}; }
}  // namespace

DialogOption::DialogOption(Config config) : config_(std::move(config)) {
  setIdentifier("option:" + config_.label);
  wireCapture();
}

void DialogOption::update(Config config) {
  // Only the label and the leading symbol feed contentWidth(), so only their change asks for a new
  // layout; every other change just redraws.
  const bool sizeChanged = config.label != config_.label || config.leadingSystemImage != config_.leadingSystemImage;
  config_ = std::move(config);
  // Options named by their owner keep that name; the others are found by their label.
  if (identifier().rfind("option:", 0) == 0) setIdentifier("option:" + config_.label);
  wireCapture();
  if (sizeChanged) setNeedsLayout();
  setNeedsDisplay();
}

void DialogOption::wireCapture() {
  // A disabled option takes no part in pointer input.
  if (!config_.enabled || !config_.action) {
    // Removing the capture, rather than keeping it, leaves no child to take a press while the
    // option is disabled or has no action.
    if (capture_) {
      capture_->removeFromParent();
      capture_ = nullptr;
    }
    // Clearing pressing_ here keeps a press that was under way when the option lost its action or
    // was disabled from leaving the pressed look behind.
    if (pressing_) {
      pressing_ = false;
      setNeedsDisplay();
    }
    return;
  }
  // An existing capture is kept: its closures read config_ when they fire, so a new configuration
  // needs no new closures.
  if (capture_) return;
  capture_ = emplace<TapCaptureView>();
  // The new child needs a frame, which layout() gives it.
  setNeedsLayout();
  // The callbacks read the latest configuration through copies, so an update made by a callback
  // (the dialog redrawing itself) never replaces a closure while it runs.
  capture_->onPressStart = [this] {
    pressing_ = true;
    setNeedsDisplay();
    if (auto f = config_.onPressStart) f();
  };
  capture_->onPressEnd = [this] {
    pressing_ = false;
    setNeedsDisplay();
    if (auto f = config_.onPressEnd) f();
  };
  capture_->onTap = [this] {
    if (auto f = config_.action) f();
  };
  capture_->onDoubleTap = [this] {
    if (auto f = config_.onDoubleTap) f();
  };
}

void DialogOption::environmentChanged() { setNeedsDisplay(); }

DialogOption::Look DialogOption::look() const {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const ui::Color accent = environment(KepAccentKey);
  const bool buttonColors = environment(DialogOptionButtonColorsKey);
  auto themed = [&](KepThemeColor key, uint32_t fallback) { return sequencerThemeColor(theme, key, fallback); };

  const Config& c = config_;
  const bool hasProgress = c.progress.has_value();
  // The option is filled when enabled and either active, showing progress, or pressed with
  // pressHighlight set; a disabled option never fills.
  const bool filled = c.enabled && (c.active || hasProgress || (c.pressHighlight && pressing_));
  const ui::Color fillColor = (c.active && c.activeColor) ? *c.activeColor : accent;
  // Dots replace the solid fill only for an active option without progress.
  const bool dotted = c.enabled && c.activeUsesDotTexture && c.active && !hasProgress;
  // The armed look exists only in button colours; in the steps colours an armed, active option
  // looks like any active one.
  const bool armedLook = buttonColors && c.active && c.armed && c.enabled;

  Look look;
  // The border is chosen in this order: the dotted fill colour, the armed border, the configured
  // borderColor, then the default of the current colour set. The second argument of each themed()
  // call is the fallback passed to sequencerThemeColor.
  if (dotted) look.border = fillColor;
  else if (armedLook) look.border = themed(KepThemeColor::topbarLitBorder, 0xCB585BCC);
  else if (c.borderColor) look.border = *c.borderColor;
  else look.border = buttonColors ? themed(KepThemeColor::buttonBorder, 0x8A8F981A) : themed(KepThemeColor::stepsBorder, 0x232323FF);

  const ui::Color muted = buttonColors ? themed(KepThemeColor::buttonText, 0x6E7480FF) : themed(KepThemeColor::stepsMuted, 0x6B6B70FF);
  const ui::Color onFill = armedLook      ? themed(KepThemeColor::topbarLitText, 0xF2DEDEFF)
                           : buttonColors ? themed(KepThemeColor::sceneActiveText, 0x000000FF)
                                          : ui::Color::black();
  const ui::Color base = buttonColors ? themed(KepThemeColor::buttonBg, 0x16181CFF) : themed(KepThemeColor::stepsStep, 0x1C1C20FF);
  const ui::Color fillBackground = armedLook      ? themed(KepThemeColor::topbarLitBg, 0x632926FF)
                                   : buttonColors ? themed(KepThemeColor::sceneActiveBg, 0x416F7DFF)
                                                  : fillColor.opacity(0.7);

  look.base = c.enabled ? base : base.opacity(0.55);
  look.showsProgress = c.enabled && hasProgress;
  look.progressColor = buttonColors ? themed(KepThemeColor::sceneActiveBg, 0x416F7DFF) : accent.opacity(0.7);
  // Progress is clamped to 0...1, and NaN or infinity draws as empty: 1.5 gives 1, -0.2 gives 0.
  const double p = c.progress.value_or(0);
  look.progressFraction = std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 0.0;
  // Progress takes the place of both fills: an active option at progress 0.4 paints the base, then
  // 40% of its width in progressColor, and no fill.
  if (!look.showsProgress && filled) {
    if (dotted) {
      look.dotted = true;
      look.dotColor = fillColor;
    } else {
      look.fill = fillBackground;
    }
  }
  // The steps text colour goes on dots, onFill on any fill (progress included, since filled counts
  // it), the muted colour when enabled and a fainter one when disabled.
  if (dotted) look.content = themed(KepThemeColor::stepsText, 0xD0D0D3FF);
  else if (filled) look.content = onFill;
  else if (c.enabled) look.content = muted;
  else look.content = muted.opacity(0.4);
  return look;
}

double DialogOption::contentWidth() const {
  // The width is the symbol's natural width, plus a 6-point gap only when a label follows, plus
  // the label's width; with neither it is 0.
  double width = 0;
  if (config_.leadingSystemImage)
    width += ui::Symbols::naturalSize(*config_.leadingSystemImage, config_.leadingSystemImageSize).width;
  if (!config_.label.empty()) {
    if (width > 0) width += 6;
    width += ui::TextLayout::measureWidth(config_.label, labelStyle());
  }
  return width;
}

ui::Size DialogOption::sizeThatFits(const ui::ProposedSize& proposal) {
  const bool fillHeight = environment(DialogOptionFillHeightKey);
  // A proposed width is used as given; without one the option asks for its content plus 12 points
  // each side.
  const double width = proposal.width.value_or(contentWidth() + 2 * kHorizontalPadding);
  // With no proposed height the option asks for 41 points (15 plus 13 above and below, over the 32
  // minimum); a proposed height is raised to at least 32. Under the fill-height key it takes any
  // proposed height, or 15 without one.
  const double natural = fillHeight ? 15 : std::max(kMinHeight, 15 + 2 * kVerticalPadding);
  double height = natural;
  if (proposal.height) height = fillHeight ? *proposal.height : std::max(kMinHeight, *proposal.height);
  return {width, height};
}

void DialogOption::layout() {
  // The capture covers the whole option, so any point of it takes taps.
  if (capture_) capture_->setFrame(bounds());
}

void DialogOption::draw(ui::Canvas& canvas) {
  const ui::Rect b = bounds();
  const Look l = look();
  {
    // The scope limits the rounded clip to the fills and content, so the border stroked after it
    // is not clipped.
    ui::Canvas::Scope scope(canvas);
    canvas.clipRoundedRect(b, kCornerRadius, ui::CornerStyle::continuous);
    canvas.fillRect(b, l.base);
    if (l.showsProgress) {
      canvas.fillRect({b.x, b.y, b.width * l.progressFraction, b.height}, l.progressColor);
    } else if (l.dotted) {
      DotTexture::drawDots(canvas, b, l.dotColor, 3, 1.3);
    } else if (l.fill) {
      canvas.fillRect(b, *l.fill);
    }
    // Content, centred.
    const double width = contentWidth();
    // Content starts half its measured width left of the centre: a 10-point symbol, 6-point gap
    // and 40-point label in a 100-wide option put the symbol at 22 and the label at 38.
    double x = b.midX() - width / 2;
    if (config_.leadingSystemImage) {
      const ui::Size s = ui::Symbols::naturalSize(*config_.leadingSystemImage, config_.leadingSystemImageSize);
      canvas.drawSymbol(*config_.leadingSystemImage, {x, b.midY() - s.height / 2, s.width, s.height}, l.content,
                        ui::FontWeight::semibold);
      x += s.width + (config_.label.empty() ? 0 : 6);
    }
    if (!config_.label.empty()) {
      ui::TextStyle style = labelStyle();
      style.color = l.content;
      // The label's box runs from its start to the option's right edge.
      canvas.drawText(config_.label, style, {x, b.y, b.maxX() - x, b.height});
    }
  }
  canvas.strokeRoundedRect(b, kCornerRadius, l.border, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
  // The presence indicator is a 1-point line along the bottom edge, 3 points in from each end,
  // drawn over the border.
  if (config_.presenceIndicatorColor) canvas.fillRect({b.x + 3, b.maxY() - 1, b.width - 6, 1}, *config_.presenceIndicatorColor);
}

}  // namespace kep
