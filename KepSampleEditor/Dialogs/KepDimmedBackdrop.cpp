/*
 * Dims the whole layer under the panel and turns a left-button release inside it into the dismiss
 * action.
 */
#include "KepSampleEditor/Dialogs/KepDimmedBackdrop.h"

#include "ui/Canvas.h"

namespace kep {

KepDimmedBackdrop::KepDimmedBackdrop(std::function<void()> onDismiss) : onDismiss_(std::move(onDismiss)) {
  setIdentifier("backdrop");
}

void KepDimmedBackdrop::draw(ui::Canvas& canvas) { canvas.fillRect(bounds(), ui::Color::black(0.8)); }

bool KepDimmedBackdrop::onPointerDown(const ui::PointerEvent& event) {
  return event.button == ui::PointerButton::left;
}

void KepDimmedBackdrop::onPointerUp(const ui::PointerEvent& event) {
  if (!containsPoint(event.position) || !onDismiss_) return;
  // The copy keeps the function alive while it runs, because the call removes this view and its
  // member along with it.
  auto dismiss = onDismiss_;  // dismissing removes this view
  dismiss();
}

}  // namespace kep
