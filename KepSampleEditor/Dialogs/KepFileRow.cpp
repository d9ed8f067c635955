/*
 * Builds a list row from its config. The icon and the ellipsized name become children that ignore
 * hits, so clicks reach the row's button. Trailing accessories are placed right to left in layout.
 * The size text and the bottom line are painted directly. A disabled row never receives its action
 * and takes no hits.
 */
#include "KepSampleEditor/Dialogs/KepFileRow.h"

#include "KepSampleEditor/Controls/KepEllipsizedRowText.h"
#include "ui/Canvas.h"
#include "ui/TextLayout.h"

#include <algorithm>

namespace kep {

KepFileRow::KepFileRow(Config config, std::function<void()> action)
    : KepButton(KepInstantButtonStyle), config_(std::move(config)) {
  if (config_.enabled) setAction(std::move(action));
  if (config_.icon) {
    // Moving the icon empties config_.icon, so from here icon_ is the only handle to it.
    icon_ = addChild(std::move(config_.icon));
    icon_->setHitTestMode(ui::HitTestMode::none);
  }
  nameView_ = emplace<KepEllipsizedRowText>(
      KepEllipsizedRowText::Config{config_.name, config_.nameSize, config_.nameWeight, config_.textColor});
  nameView_->setHitTestMode(ui::HitTestMode::none);
  if (!config_.enabled) {
    setOpacity(config_.disabledOpacity);
    setHitTestMode(ui::HitTestMode::none);
  }
  // The identifier is the name, so rows with the same name share one identifier.
  setIdentifier(config_.name);
}

const std::string& KepFileRow::name() const { return config_.name; }

ui::View* KepFileRow::addAccessory(std::unique_ptr<ui::View> button, double slotWidth) {
  ui::View* view = addChild(std::move(button));
  accessories_.push_back(view);
  accessorySlots_.push_back(slotWidth);
  setNeedsLayout();
  return view;
}

// Takes any width it is offered, 200 when none is given, and is always 36 high.
ui::Size KepFileRow::sizeThatFits(const ui::ProposedSize& proposal) { return {proposal.width.value_or(200), kHeight}; }

void KepFileRow::layout() {
  const double h = size().height;
  double left = config_.padding;
  double right = size().width - config_.padding;
  if (icon_) {
    const ui::Size s = icon_->measure(ui::ProposedSize::unspecified());
    icon_->setFrame({left, (h - s.height) / 2, s.width, s.height});
    left += kIconWidth + config_.spacing;
  }
  // The column is reserved whenever sizeText is set, even if it is empty, although drawButton
  // skips empty text.
  if (config_.sizeText) right -= kSizeWidth + config_.spacing;
  // Goes backwards, so the last accessory added sits rightmost. For example, a 300-wide row with
  // padding 10, spacing 8 and a 16-wide mark in a 16 slot puts the mark at x 274 and leaves the
  // name 266 - left. A view wider than its slot uses its own width.
  for (size_t i = accessories_.size(); i-- > 0;) {
    ui::View* view = accessories_[i];
    const ui::Size s = view->measure(ui::ProposedSize::unspecified());
    const double slot = std::max(accessorySlots_[i], s.width);
    view->setFrame({right - s.width, (h - s.height) / 2, s.width, s.height});
    right -= slot + config_.spacing;
  }
  // Clamped to zero when the accessories and icon leave no room.
  nameView_->setFrame({left, 0, std::max(0.0, right - left), h});
}

void KepFileRow::drawButton(ui::Canvas& canvas) {
  if (config_.background) canvas.fillRect(bounds(), *config_.background);
  if (config_.sizeText && !config_.sizeText->empty()) {
    const ui::TextStyle style{ui::Font::system(11.2), config_.sizeColor};
    const ui::Rect box{size().width - config_.padding - kSizeWidth, 0, kSizeWidth, size().height};
    canvas.drawText(*config_.sizeText, style, box, ui::TextAlignment::trailing);
  }
}

void KepFileRow::drawButtonOverlay(ui::Canvas& canvas) {
  canvas.fillRect({0, size().height - 1, size().width, 1}, config_.lineColor);
}

}  // namespace kep
