/*
 * Wraps a content view and, while visible, paints a rounded black bubble with one line of text,
 * centred over the content and lifted yOffset points above its top. The constructor sets layering
 * and how far drawing may spill, bubbleRect sizes the bubble from the measured text, layout
 * stretches the content over the whole view, and drawOverlay paints shadow, fill, text and then
 * the outline on top.
 */
#include "KepSampleEditor/SequencerDialogs/SceneArmTooltip.h"

#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"
#include "ui/TextLayout.h"

namespace kep {

namespace {

const ui::Font kFont = ui::Font::system(11, ui::FontWeight::semibold);

}  // namespace

SceneArmTooltip::SceneArmTooltip(std::unique_ptr<ui::View> content, std::string text, bool visible, double yOffset)
    : content_(addChild(std::move(content))), text_(std::move(text)), visible_(visible), yOffset_(yOffset) {
  // Drawn above the neighbouring rows while shown.
  setZIndex(visible_ ? 1 : 0);
  // The first inset, yOffset plus 12, leaves room for the lifted bubble and its shadow; the
  // 120-point insets leave room for a bubble wider than the content.
  setVisualOverflow(ui::Insets{yOffset_ + 12, 120, 0, 120});
}

ui::Rect SceneArmTooltip::bubbleRect() const {
  const ui::TextStyle style{kFont, ui::Color::white()};
  const ui::Size text = ui::TextLayout(text_, style).size();
  const double w = text.width + 20;
  const double h = text.height + 10;
  // Pads the text by 10 on each side and 5 above and below, with the top at -yOffset; e.g. 40×14
  // text in an 80-wide view gives {10, -yOffset, 60, 24}.
  return {size().width / 2 - w / 2, -yOffset_, w, h};
}

void SceneArmTooltip::layout() { content_->setFrame(bounds()); }

void SceneArmTooltip::drawOverlay(ui::Canvas& canvas) {
  if (!visible_) return;
  const KepKnobTheme& theme = environment(KepThemeKey);
  const ui::Rect r = bubbleRect();
  const ui::Path shape = ui::Path::roundedRect(r, 6, ui::CornerStyle::continuous);
  canvas.drawShadow(shape, ui::Shadow{ui::Color::black(0.45), 6, {0, 2}});
  canvas.fill(shape, ui::Color::black());
  const ui::TextStyle style{kFont, sequencerThemeColor(theme, KepThemeColor::stepsText, 0xD0D0D3FF)};
  canvas.drawText(text_, style, r.inset(10, 5), ui::TextAlignment::center);
  canvas.strokeRoundedRect(r, 6, sequencerThemeColor(theme, KepThemeColor::stepsBorder, 0x232323FF),
                           ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
}

}  // namespace kep
