/*
 * Wraps content in a view that can float a hint bubble above it. The content fills the bounds and
 * takes input, while this view passes hits through and paints the bubble as an overlay. Every
 * change of text, visibility or layout goes through update(). update() recomputes the bubble,
 * raises the z-index and widens the visual overflow, so the part of the bubble outside the bounds
 * is drawn.
 */
#include "KepSampleEditor/Sequencer/ArmedTooltipModifier.h"

#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"
#include "ui/TextLayout.h"

namespace kep {
namespace {
ui::TextStyle bubbleStyle(ui::Color color) { return {ui::Font::system(11, ui::FontWeight::semibold), color}; }
const ui::Shadow kArmedTooltipModifierShadow{ui::Color::black(0.45), 6, {0, 2}};
}  // namespace

ArmedTooltipModifier::ArmedTooltipModifier(std::unique_ptr<ui::View> content, std::string text, bool visible, double yOffset)
    : text_(std::move(text)), visible_(visible), yOffset_(yOffset) {
  setHitTestMode(ui::HitTestMode::passThrough);
  content_ = addChild(std::move(content));
  update();
}

void ArmedTooltipModifier::setVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  update();
}

void ArmedTooltipModifier::setText(std::string text) {
  text_ = std::move(text);
  update();
}

void ArmedTooltipModifier::update() {
  // A visible bubble draws above the neighbouring rows.
  setZIndex(visible_ ? 1 : 0);
  const ui::Rect bubble = bubbleRect();
  // The overflow covers how far the bubble passes the top, left and right edges, plus 10 or 8
  // points for the shadow; e.g. yOffset 30 gives bubble.y −30 and a top overflow of 40. When
  // hidden, the overflow is none.
  setVisualOverflow(visible_ ? ui::Insets{std::max(0.0, -bubble.y) + 10, std::max(0.0, -bubble.x) + 8, 8,
                                          std::max(0.0, bubble.maxX() - size().width) + 8}
                             : ui::Insets{});
  setNeedsDisplay();
}

ui::Rect ArmedTooltipModifier::bubbleRect() const {
  const ui::Size text = ui::TextLayout::cached(text_, bubbleStyle(ui::Color::black()))->size();
  const double w = text.width + 20, h = text.height + 10;
  // The bubble is the text size plus 20 by 10 of padding, centred horizontally, with its top
  // yOffset above the content's top; e.g. width 100 and text 40×14 give a 60×24 bubble at x 20.
  return {size().width / 2 - w / 2, -yOffset_, w, h};
}

void ArmedTooltipModifier::layout() {
  content_->setFrame(bounds());
  // bubbleRect depends on size(), so the overflow is recomputed after every layout.
  update();
}

void ArmedTooltipModifier::drawOverlay(ui::Canvas& canvas) {
  if (!visible_) return;
  const KepKnobTheme& theme = environment(KepThemeKey);
  const ui::Rect r = bubbleRect();
  const ui::Path shape = ui::Path::roundedRect(r, 6, ui::CornerStyle::continuous);
  // The shadow goes first so the opaque fill covers its inner part.
  canvas.drawShadow(shape, kArmedTooltipModifierShadow);
  canvas.fill(shape, ui::Color::black());
  canvas.strokeRoundedRect(r, 6, sequencerThemeColor(theme, KepThemeColor::stepsBorder, 0x232323FF), ui::StrokeStyle::inside(1),
                           ui::CornerStyle::continuous);
  canvas.drawText(text_, bubbleStyle(sequencerThemeColor(theme, KepThemeColor::stepsText, 0xD0D0D3FF)), r.inset(10, 5),
                  ui::TextAlignment::center);
}

}  // namespace kep
