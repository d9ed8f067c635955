/*
 * Draws one line of text that takes whatever frame it is offered, and shortens the text to the
 * current width with ellipsizeText at draw time. The view ignores hit testing, and update always
 * asks for both layout and redraw.
 */
#include "KepSampleEditor/Controls/KepEllipsizedRowText.h"

#include "KepSampleEditor/Controls/KepTextFitting.h"
#include "ui/Canvas.h"

namespace kep {

KepEllipsizedRowText::KepEllipsizedRowText() : KepEllipsizedRowText(Config{}) {}

KepEllipsizedRowText::KepEllipsizedRowText(Config config) {
  setHitTestMode(ui::HitTestMode::none);
  update(std::move(config));
}

void KepEllipsizedRowText::update(Config config) {
  config_ = std::move(config);
  setNeedsLayout();
  setNeedsDisplay();
}

std::string KepEllipsizedRowText::shownText() const {
  return ellipsizeText(config_.text, size().width, config_.fontSize, config_.weight);
}

ui::Size KepEllipsizedRowText::sizeThatFits(const ui::ProposedSize& proposal) {
  // Takes whatever it is offered; asked for its ideal size, the whole line.
  const ui::TextStyle style{ui::Font::system(config_.fontSize, config_.weight)};
  // The extra point above the measured width lets the whole line fit the width less one point, so
  // the ideal size shows the text without shortening.
  const double width = proposal.width ? *proposal.width : ui::TextLayout::measureWidth(config_.text, style) + 1;
  const double height = proposal.height ? *proposal.height : ui::TextLayout::cached(config_.text, style)->size().height;
  return {width, height};
}

void KepEllipsizedRowText::draw(ui::Canvas& canvas) {
  const std::string shown = shownText();
  // An empty result draws nothing.
  if (shown.empty()) return;
  const ui::TextStyle style{ui::Font::system(config_.fontSize, config_.weight), config_.color};
  ui::TextLayoutOptions options;
  options.width = size().width;
  options.lineBreak = ui::LineBreak::truncateTail;
  auto layout = ui::TextLayout::cached(shown, style, options);
  // Drawn at the leading edge and centred vertically in the frame.
  layout->draw(canvas, {0, (size().height - layout->size().height) / 2});
}

}  // namespace kep
