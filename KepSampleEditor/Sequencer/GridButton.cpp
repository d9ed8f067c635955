/*
 * Draws one grid cell from a Config and hands taps to a child TapButton that always covers the
 * cell's bounds, while the cell watches the pointer itself to track whether it is pressed.
 * setConfig stores the config, sets the identifier and the child's action, and asks for layout and
 * a redraw. draw reads colors(), which depends on isLit(), which combines active, progress and the
 * press state kept by onPointerWatch. Sizing and drawing use the same 12-point semibold font, and
 * both prefer the icon over the label when both are set.
 */
#include "KepSampleEditor/Sequencer/GridButton.h"

#include "KepSampleEditor/Sequencer/SequencerControlKeys.h"
#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"
#include "ui/Symbols.h"

#include <algorithm>
#include <cmath>

namespace kep {
namespace {
// Shared by sizeThatFits and draw, so the measured content and the drawn content have the same
// size.
constexpr double kFontSize = 12;
}

GridButton::GridButton(Config config) {
  // The TapButton wraps an empty view, so it draws nothing and all visuals come from draw; layout
  // keeps it at the full bounds.
  button_ = add(std::make_unique<TapButton>(std::make_unique<ui::View>()));
  button_->setAllowSecondaryTouches(true);
  // The highlight follows every press on the cell, whether or not it has an action.
  setWatchesPointer(true);
  // Construction goes through setConfig, so the identifier, the action and the relayout are set
  // the same way as on later updates.
  setConfig(std::move(config));
}

void GridButton::setConfig(Config config) {
  config_ = std::move(config);
  // The label wins over the icon; with neither set, the earlier identifier is left as it is.
  if (config_.label) setIdentifier(*config_.label);
  else if (config_.systemIcon) setIdentifier(*config_.systemIcon);
  button_->setAction(config_.action);
  setNeedsLayout();
  setNeedsDisplay();
}

// Only the presence of progress is tested, so a progress of 0 also lights the cell; the press
// lights it only when pressHighlight is set.
bool GridButton::isLit() const { return config_.active || config_.progress || (config_.pressHighlight && pressing_); }

GridButton::Colors GridButton::colors() const {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const bool buttonColors = environment(KepUsesThemeButtonColorsKey);
  // activeColor only selects the lit palette here; its value is not used for any themed colour.
  const bool themedLit = buttonColors && config_.active && config_.activeColor;
  const ui::Color accent = environment(KepAccentKey);
  Colors c;
  if (!buttonColors) {
    // Without themed button colours, an active cell with activeColor fills with that colour at
    // 0.7; any other lit case, such as progress or a press, uses the accent at 0.5.
    const ui::Color base = config_.active && config_.activeColor ? config_.activeColor->opacity(0.7) : accent.opacity(0.5);
    c.text = isLit() ? ui::Color::black() : sequencerThemeColor(theme, KepThemeColor::stepsMuted, 0x6B6B70FF);
    c.background = sequencerThemeColor(theme, KepThemeColor::stepsStep, 0x1C1C20FF);
    c.fill = base;
    c.progress = accent.opacity(0.7);
    c.border = sequencerThemeColor(theme, KepThemeColor::stepsBorder, 0x232323FF);
    return c;
  }
  // Background and progress colours are the same in both themed branches, and the progress colour
  // matches the non-lit branch's fill.
  c.background = sequencerThemeColor(theme, KepThemeColor::buttonBg, 0x16181CFF);
  c.progress = sequencerThemeColor(theme, KepThemeColor::sequencerActiveBg, 0x416F7DFF);
  if (themedLit) {
    c.text = isLit() ? sequencerThemeColor(theme, KepThemeColor::topbarLitText, 0xF2DEDEFF)
                     : sequencerThemeColor(theme, KepThemeColor::buttonText, 0x6E7480FF);
    c.fill = sequencerThemeColor(theme, KepThemeColor::topbarLitBg, 0x632926FF);
    c.border = sequencerThemeColor(theme, KepThemeColor::topbarLitBorder, 0xCB585BCC);
  } else {
    c.text = isLit() ? sequencerThemeColor(theme, KepThemeColor::sequencerActiveText, 0x000000FF)
                     : sequencerThemeColor(theme, KepThemeColor::buttonText, 0x6E7480FF);
    c.fill = sequencerThemeColor(theme, KepThemeColor::sequencerActiveBg, 0x416F7DFF);
    c.border = sequencerThemeColor(theme, KepThemeColor::buttonBorder, 0x8A8F981A);
  }
  return c;
}

ui::Size GridButton::sizeThatFits(const ui::ProposedSize& proposal) {
  const ui::TextStyle style{ui::Font::system(kFontSize, ui::FontWeight::semibold), ui::Color::black()};
  double naturalWidth = 0, naturalHeight = 0;
  if (config_.systemIcon) {
    const ui::Size s = ui::Symbols::naturalSize(*config_.systemIcon, kFontSize);
    naturalWidth = s.width;
    naturalHeight = s.height;
  } else {
    const ui::Size s = ui::TextLayout::cached(config_.label.value_or(""), style)->size();
    naturalWidth = s.width;
    naturalHeight = s.height;
  }
  // An explicit config width beats the proposal; the height always follows the proposal and falls
  // back to the natural height.
  const double width = config_.width ? *config_.width : proposal.width.value_or(naturalWidth);
  return {width, proposal.height.value_or(naturalHeight)};
}

void GridButton::layout() { button_->setFrame(bounds()); }

void GridButton::draw(ui::Canvas& canvas) {
  const Colors c = colors();
  const ui::Rect b = bounds();
  canvas.fillRect(b, c.background);
  if (config_.progress) {
    const double p = *config_.progress;
    // Examples: 1.4 gives 1, -0.2 gives 0, +infinity gives 1, and NaN gives 0 because NaN > 0 is
    // false.
    const double fraction = std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : (p > 0 ? 1.0 : 0.0);
    if (fraction > 0) canvas.fillRect({b.x, b.y, b.width * fraction, b.height}, c.progress);
  } else if (isLit()) {
    canvas.fillRect(b, c.fill);
  }
  // The border is stroked after the fills so that they cannot cover it.
  canvas.strokeRect(b, c.border, ui::StrokeStyle::centered(1));
  // A 1-point line at the top, inset one point on each side; the max keeps the width at zero or
  // above for cells under 2 points wide.
  if (config_.topIndicatorColor) canvas.fillRect({b.x + 1, b.y, std::max(0.0, b.width - 2), 1}, *config_.topIndicatorColor);
  if (config_.presenceIndicatorColor)
    canvas.fillRect({b.x + 3, b.maxY() - 1, std::max(0.0, b.width - 6), 1}, *config_.presenceIndicatorColor);
  // The symbol is centred at its natural size and is not scaled to fit the cell.
  if (config_.systemIcon) {
    const ui::Size s = ui::Symbols::naturalSize(*config_.systemIcon, kFontSize);
    ui::Symbols::draw(canvas, *config_.systemIcon, {b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height},
                      c.text, ui::FontWeight::semibold);
  } else {
    const ui::TextStyle style{ui::Font::system(kFontSize, ui::FontWeight::semibold), c.text};
    canvas.drawText(config_.label.value_or(""), style, b, ui::TextAlignment::center);
  }
}

// Only the left button is taken; other buttons return false.
bool GridButton::onPointerDown(const ui::PointerEvent& event) {
  // Without an action the cell still takes the press, so its highlight lasts until the release.
  return event.button == ui::PointerButton::left;
}

void GridButton::onPointerWatch(const ui::PointerEvent&, ui::PointerPhase phase) {
  // Down and drag count as pressing and any other phase clears it; the redraw happens only on a
  // change, so a drag does not repaint on every move.
  const bool pressing = phase == ui::PointerPhase::down || phase == ui::PointerPhase::drag;
  if (pressing == pressing_) return;
  pressing_ = pressing;
  setNeedsDisplay();
}

}  // namespace kep
