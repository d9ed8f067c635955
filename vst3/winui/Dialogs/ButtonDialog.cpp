/*
 * Keeps the press state for the dialogs built on it. press sets the pressed part, takePress clears
 * it, and onMouseMoved relights it through the subclass's rectOfPart while the left button is
 * held. The dialog starts hidden.
 */
#include "vst3/winui/Dialogs/ButtonDialog.h"

namespace kep::vst3::winui {

ButtonDialog::ButtonDialog(const CRect& size) : Widget(size) { setVisible(false); }

void ButtonDialog::onMouseWheelEvent(MouseWheel& event) {
    // While shown, the dialog marks every wheel event consumed, so nothing underneath scrolls.
    if (shown) event.consumed = true;
}

MouseResult ButtonDialog::onMouseMoved(const MouseEvent& event) {
    if (!shown || pressed == 0 || !event.left) return kMouseEventNotHandled;
    const bool inside = rectOfPart(pressed).pointInside(event.where);
    if (inside != pressInside) {
        pressInside = inside;
        invalid();
    }
    return kMouseEventHandled;
}

void ButtonDialog::press(int32_t part) {
    pressed = part;
    pressInside = true;
    invalid();
}

int32_t ButtonDialog::takePress() {
    const int32_t part = pressed;
    pressed = 0;
    pressInside = true;
    invalid();
    return part;
}

} // namespace kep::vst3::winui
