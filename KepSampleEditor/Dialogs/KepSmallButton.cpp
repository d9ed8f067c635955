/*
 * Sizes and draws a configurable small button whose content is either a symbol or cached text.
 * Sizing and drawing both measure the content through contentSize, so the frame and the drawn
 * content agree. update replaces the whole config, restyles the base button and asks for a new
 * layout and redraw.
 */
#include "KepSampleEditor/Dialogs/KepSmallButton.h"

#include "ui/Canvas.h"
#include "ui/Symbols.h"
#include "ui/TextLayout.h"

#include <algorithm>

namespace kep {

// The action is set first, and then update stores the config and applies its style. The base
// constructor already received the same style.
KepSmallButton::KepSmallButton(Config config, std::function<void()> action) : KepButton(config.style) {
  setAction(std::move(action));
  update(std::move(config));
}

// The whole Config is replaced at once, so any field the caller leaves at its default resets the
// earlier value.
void KepSmallButton::update(Config config) {
  config_ = std::move(config);
  setStyle(config_.style);
  setNeedsLayout();
  setNeedsDisplay();
}

ui::Size KepSmallButton::contentSize() const {
  if (config_.isSymbol) return ui::Symbols::naturalSize(config_.text, config_.fontSize);
  const ui::TextStyle style{ui::Font::system(config_.fontSize, config_.weight), config_.color, config_.tracking};
  return ui::TextLayout::cached(config_.text, style)->size();
}

// The frame only grows past minSize. For example, minSize 0x30 with padding 6 and text 50x11 gives
// 62x30. With fixedSize the content is not measured at all.
ui::Size KepSmallButton::sizeThatFits(const ui::ProposedSize&) {
  if (config_.fixedSize) return config_.minSize;
  const ui::Size content = contentSize();
  return {std::max(config_.minSize.width, content.width + 2 * config_.horizontalPadding),
          std::max(config_.minSize.height, content.height)};
}

// Drawing goes fill, then content, then outline, so the outline lies over the content. The content
// is aligned inside the frame inset by the horizontal padding on both sides.
void KepSmallButton::drawButton(ui::Canvas& canvas) {
  const ui::Rect box = bounds();
  if (config_.fill) canvas.fillRoundedRect(box, config_.cornerRadius, *config_.fill, ui::CornerStyle::continuous);
  const ui::Rect inner = box.inset(config_.horizontalPadding, 0);
  const ui::Size content = contentSize();
  const ui::Point origin = config_.alignment.place(content, inner);
  if (config_.isSymbol) {
    canvas.drawSymbol(config_.text, ui::Rect::fromOriginSize(origin, content), config_.color, config_.weight);
  } else {
    const ui::TextStyle style{ui::Font::system(config_.fontSize, config_.weight), config_.color, config_.tracking};
    ui::TextLayout::cached(config_.text, style)->draw(canvas, origin);
  }
  if (config_.outline) {
    canvas.strokeRoundedRect(box, config_.cornerRadius, *config_.outline, ui::StrokeStyle::inside(1),
                             ui::CornerStyle::continuous);
  }
}

}  // namespace kep
