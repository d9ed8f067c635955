/*
 * Shows a text wrapped at a fixed width. update wraps it once with wrapTextLines, and both sizing
 * and drawing read the stored lines. Each line is one empty-string layout high in the current
 * style. Lines are drawn top to bottom at that step; empty lines are not drawn but still advance
 * the position.
 */
#include "KepSampleEditor/Controls/KepWrappedText.h"

#include "KepSampleEditor/Controls/KepTextFitting.h"
#include "ui/Canvas.h"

#include <algorithm>

namespace kep {

KepWrappedText::KepWrappedText() : KepWrappedText(Config{}) {}

KepWrappedText::KepWrappedText(Config config) {
  setHitTestMode(ui::HitTestMode::none);
  update(std::move(config));
}

void KepWrappedText::update(Config config) {
  config_ = std::move(config);
  lines_ = wrapTextLines(config_.text, config_.width, config_.fontSize, config_.weight);
  setNeedsLayout();
  setNeedsDisplay();
}

ui::TextStyle KepWrappedText::style() const {
  return {ui::Font::system(config_.fontSize, config_.weight), config_.color};
}

double KepWrappedText::lineHeight() const { return ui::TextLayout::cached("", style())->size().height; }

ui::Size KepWrappedText::sizeThatFits(const ui::ProposedSize&) {
  // Three lines with a line height of 15 report a height of 45. A negative width reports a width
  // of 0.
  return {std::max(0.0, config_.width), lineHeight() * static_cast<double>(lines_.size())};
}

void KepWrappedText::draw(ui::Canvas& canvas) {
  ui::TextLayoutOptions options;
  options.width = std::max(0.0, config_.width);
  // A word wider than the line is shortened by the one-line limit.
  options.lineBreak = ui::LineBreak::truncateTail;
  const double step = lineHeight();
  double y = 0;
  for (const std::string& line : lines_) {
    if (!line.empty()) ui::TextLayout::cached(line, style(), options)->draw(canvas, {0, y});
    y += step;
  }
}

}  // namespace kep
