/*
 * Tracks a left press: pointer down marks the button pressed and inside, drags update inside, and
 * a release inside runs the action when the button is enabled. draw and drawOverlay together wrap
 * the subclass drawing, with the children drawn between them, in one opacity group. grouped_ and
 * groupOpacity_ carry state from draw to drawOverlay, so the two must run as a pair.
 */
#include "KepSampleEditor/Controls/KepButton.h"

#include "ui/Canvas.h"

namespace kep {

KepButton::KepButton(KepButtonStyle style) : style_(style) {}

ui::View* KepButton::setLabel(std::unique_ptr<ui::View> label) {
  if (label_) removeChild(label_);
  label_ = label ? addChild(std::move(label)) : nullptr;
  // The label ignores hits, so presses on it reach the button.
  if (label_) label_->setHitTestMode(ui::HitTestMode::none);
  setNeedsLayout();
  return label_;
}

void KepButton::layout() {
  if (label_) label_->setFrame(bounds());
}

void KepButton::setStyle(KepButtonStyle style) {
  if (style == style_) return;
  style_ = style;
  setNeedsDisplay();
}

double KepButton::effectiveOpacity() const {
  double opacity = contentOpacity();
  // For example, a held plain button whose contentOpacity is 0.5 draws at 0.375.
  if (style_ == KepButtonStyle::plain && isPressed()) opacity *= kPlainPressedOpacity;
  return opacity;
}

void KepButton::draw(ui::Canvas& canvas) {
  groupOpacity_ = effectiveOpacity();
  // At full opacity no group is opened.
  grouped_ = groupOpacity_ < 1;
  if (grouped_) canvas.beginGroup();
  drawButton(canvas);
}

void KepButton::drawOverlay(ui::Canvas& canvas) {
  drawButtonOverlay(canvas);
  if (grouped_) canvas.endGroup(groupOpacity_);
  grouped_ = false;
}

void KepButton::drawCenteredText(ui::Canvas& canvas, const std::string& text, const ui::TextStyle& style,
                                 const ui::Rect& box, bool oneLine) {
  ui::TextLayoutOptions options;
  if (!oneLine) {
    options.width = box.width;
    options.lineBreak = ui::LineBreak::wrap;
    options.alignment = ui::TextAlignment::center;
  }
  auto layout = ui::TextLayout::cached(text, style, options);
  const ui::Size size = layout->size();
  // A wrapped layout is already as wide as the box and centres its own lines, so it starts at
  // box.x.
  const double x = oneLine ? box.midX() - size.width / 2 : box.x;
  layout->draw(canvas, {x, box.midY() - size.height / 2});
}

void KepButton::clipToRoundedBounds(double radius) {
  ui::Path shape = ui::Path::roundedRect(bounds(), radius, ui::CornerStyle::continuous);
  setHitShape(shape);
  setClipShape(std::move(shape));
}

bool KepButton::isInside(ui::Point local) const {
  return containsPoint(local);
}

void KepButton::setPressedState(bool pressed, bool inside) {
  if (pressed == pressed_ && inside == inside_) return;
  pressed_ = pressed;
  inside_ = inside;
  setNeedsDisplay();
}

bool KepButton::onPointerDown(const ui::PointerEvent& event) {
  if (event.button != ui::PointerButton::left) return false;
  setPressedState(true, true);
  return true;
}

void KepButton::onPointerDrag(const ui::PointerEvent& event) {
  if (pressed_) setPressedState(true, isInside(event.position));
}

void KepButton::onPointerUp(const ui::PointerEvent& event) {
  // Decided before the state is cleared, because clearing sets inside_ to false.
  const bool fire = pressed_ && isInside(event.position);
  setPressedState(false, false);
  // The time is recorded even when a disabled button or a missing action runs nothing.
  if (fire) tapTime_ = event.timestamp;
  if (fire && action_ && isEffectivelyEnabled()) {
    auto action = action_;  // the action may rebuild this button
    action();
  }
}

void KepButton::onPointerCancel() { setPressedState(false, false); }

}  // namespace kep
