/*
 * Draws a caption between two one-point rules, all measured from the text width and the current
 * size each time they are needed. When the two minimum rules, the two gaps and the text together
 * are wider than the frame, updateOverflow widens the visual overflow on both sides. It reruns on
 * every label change and size change.
 */
#include "KepSampleEditor/Controls/KepGroupLabel.h"

#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"

#include <algorithm>

namespace kep {
namespace {

ui::TextStyle groupLabelTextStyle(const KepKnobTheme& theme) {
  ui::TextStyle style{ui::Font::system(7.2, ui::FontWeight::semibold), theme.color(KepThemeColor::groupLabel)};
  style.tracking = 1.15;
  return style;
}

}  // namespace

KepGroupLabel::KepGroupLabel(std::string label) {
  setHitTestMode(ui::HitTestMode::none);
  update(std::move(label));
}

void KepGroupLabel::update(std::string label) {
  if (label == label_) return;
  label_ = std::move(label);
  updateOverflow();
  setNeedsLayout();
  setNeedsDisplay();
}

double KepGroupLabel::textWidth() const {
  return ui::TextLayout::cached(label_, groupLabelTextStyle(environment(KepThemeKey)))->size().width;
}

double KepGroupLabel::ruleWidth() const {
  // At width 100 with a 30-point text this gives (100 - 30 - 12.8) / 2 = 28.6. At width 40 it
  // gives -1.4, which is raised to 7.
  return std::max(kMinRule, (size().width - textWidth() - 2 * kGap) / 2);
}

std::pair<ui::Rect, ui::Rect> KepGroupLabel::ruleRects() const {
  const double rule = ruleWidth();
  const double total = 2 * rule + 2 * kGap + textWidth();
  // With minimum rules the row can be wider than the view: a 56.8-point row in a 40-point view
  // starts at -8.4, centred on the view.
  const double left = (size().width - total) / 2;
  const double y = (size().height - 1) / 2;
  return {ui::Rect{left, y, rule, 1}, ui::Rect{left + total - rule, y, rule, 1}};
}

void KepGroupLabel::updateOverflow() {
  const double total = 2 * kMinRule + 2 * kGap + textWidth();
  // For that row, (56.8 - 40) / 2 + 1 = 9.4 per side, and the one extra point is always added.
  const double side = std::max(0.0, (total - size().width) / 2) + 1;
  setVisualOverflow({0, side, 0, side});
}

ui::Size KepGroupLabel::sizeThatFits(const ui::ProposedSize& proposal) {
  auto text = ui::TextLayout::cached(label_, groupLabelTextStyle(environment(KepThemeKey)));
  const double natural = text->size().width + 2 * kGap + 2 * kMinRule;
  return {proposal.width ? *proposal.width : natural, text->size().height};
}

void KepGroupLabel::draw(ui::Canvas& canvas) {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const ui::Color color = theme.color(KepThemeColor::groupLabel);
  const auto [left, right] = ruleRects();
  canvas.fillRect(left, color);
  canvas.fillRect(right, color);
  auto text = ui::TextLayout::cached(label_, groupLabelTextStyle(theme));
  text->draw(canvas, {left.maxX() + kGap, (size().height - text->size().height) / 2});
}

}  // namespace kep
