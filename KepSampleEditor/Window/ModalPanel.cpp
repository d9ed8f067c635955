/*
 * Builds a dialog panel around a vertical stack that holds its content. The panel's width is fixed
 * by the caller, and its height comes from measuring the stack at that width. layout fits the
 * stack to the bounds and sets the rounded clip, draw fills the background, and drawOverlay adds
 * the border.
 */
#include "KepSampleEditor/Window/ModalPanel.h"

#include "KepSampleEditor/Window/KepModalColors.h"
#include "ui/Canvas.h"

namespace kep {

ModalPanel::ModalPanel(double width, ui::Color background, ui::Color borderColor)
    : width_(width), background_(background), border_(borderColor) {
  stack_ = emplace<ui::StackView>(ui::Axis::vertical, kSpacing, ui::StackAlignment::start);
  stack_->setPadding(ui::Insets::all(kPadding));
  stack_->setHitTestMode(ui::HitTestMode::passThrough);
}

// An unchanged width returns early, avoiding relayout.
void ModalPanel::setWidth(double width) {
  if (width == width_) return;
  width_ = width;
  setNeedsLayout();
  // The panel's own size changes, so the parent must lay out again too.
  if (parent()) parent()->setNeedsLayout();
}

ui::Size ModalPanel::sizeThatFits(const ui::ProposedSize&) {
  // The stack is measured at the fixed width with unbounded height, so the panel is exactly as
  // high as its content.
  const ui::Size content = stack_->measure({width_, std::nullopt});
  return {width_, content.height};
}

void ModalPanel::layout() {
  stack_->setFrame(bounds());
  // The clip shape depends on the bounds, so it is rebuilt on each layout.
  setClipShape(ui::Path::roundedRect(bounds(), kCornerRadius, ui::CornerStyle::continuous));
}

void ModalPanel::draw(ui::Canvas& canvas) { canvas.fillRect(bounds(), background_); }

void ModalPanel::drawOverlay(ui::Canvas& canvas) {
  // Centred on the edge and clipped, so the inner half of the line remains.
  canvas.strokeRoundedRect(bounds(), kCornerRadius, border_, ui::StrokeStyle::centered(1), ui::CornerStyle::continuous);
}

std::unique_ptr<ModalPanel> makeModalPanel(double width) {
  return std::make_unique<ModalPanel>(width, modalColors::panelBackground, modalColors::panelBorder);
}

}  // namespace kep
