/*
 * Draws the dimmed backdrop and places one dialog on it. placeDialog centres the dialog and shifts
 * it by keyboardAwareDialogOffset, and it runs again whenever the keyboard height changes, because
 * that change requests layout. Pointer-downs and wheel events are claimed, and a single click
 * released inside the host calls the subclass's dismissFromBackdrop.
 */
#include "KepSampleEditor/Window/BackdropDialogHost.h"

#include "ui/Canvas.h"

#include <algorithm>

namespace kep {

double keyboardAwareDialogOffset(double container, double dialog, double keyboard) {
  if (container <= 0 || dialog <= 0 || keyboard <= 0) return 0;
  const double centredTop = (container - dialog) * 0.5;
  // Example: container 800, dialog 300, keyboard 400. The centred top is 250 and the max top is
  // 88, so top = max(min(88, 80), 12) = 80 and the offset is -170.
  const double maxTop = container - keyboard - 12 - dialog;
  if (centredTop <= maxTop) return 0;
  const double tenth = 0.1 * container;
  const double top = tenth >= 12 ? std::max(std::min(maxTop, tenth), 12.0) : 12.0;
  return top - centredTop;
}

BackdropDialogHost::BackdropDialogHost(std::shared_ptr<KepKeyboardObserver> keyboard, double dialogHeight)
    : keyboard_(keyboard ? std::move(keyboard) : std::make_shared<KepKeyboardObserver>()),
      dialogHeight_(dialogHeight) {
  keyboardSubscription_ = keyboard_->height.observe([this](double) { setNeedsLayout(); });
}

void BackdropDialogHost::placeDialog(ui::View& dialog, std::optional<double> width) {
  const ui::Rect b = bounds();
  const ui::Size size = dialog.measure({width, std::nullopt});
  // A measured height of zero keeps the previous height, or the one passed to the constructor.
  if (size.height > 0) dialogHeight_ = size.height;
  const double offset = keyboardAwareDialogOffset(b.height, dialogHeight_, keyboard_->height());
  dialog.setFrame({b.midX() - size.width / 2, b.midY() - size.height / 2 + offset, size.width, size.height});
}

void BackdropDialogHost::draw(ui::Canvas& canvas) { canvas.fillRect(bounds(), ui::Color::black(0.55)); }

bool BackdropDialogHost::onPointerDown(const ui::PointerEvent&) { return true; }

void BackdropDialogHost::onPointerUp(const ui::PointerEvent& event) {
  if (containsPoint(event.position) && event.clickCount == 1) dismissFromBackdrop();
}

}  // namespace kep
