/*
 * Tracks a left-button press as a pressed flag and queues a redraw on every change of it. A
 * release over the view sends a click report through Control. Dragging off and back turns the flag
 * off and on.
 */
#include "vst3/winui/Widgets/ClickButton.h"

namespace kep::vst3::winui {

ClickButton::ClickButton(const CRect& size, ControlListener* listener, int32_t tag) : Control(size, listener, tag) {}

MouseResult ClickButton::onMouseDown(const MouseEvent& event) {
    if (!event.left) return kMouseEventNotHandled;
    if (!pressed) {
        pressed = true;
        invalid();
    }
    return kMouseEventHandled;
}

MouseResult ClickButton::onMouseMoved(const MouseEvent& event) {
    if (!event.left) return kMouseEventNotHandled;
    const bool inside = getViewSize().pointInside(event.where);
    if (inside != pressed) {
        pressed = inside;
        invalid();
    }
    return kMouseEventHandled;
}

MouseResult ClickButton::onMouseUp(const MouseEvent& event) {
    // A release without a matching press is swallowed.
    if (!pressed) return kMouseEventHandled;
    pressed = false;
    invalid();
    // A release outside the view clears the press but reports nothing.
    if (getViewSize().pointInside(event.where)) clickReport();
    return kMouseEventHandled;
}

MouseResult ClickButton::onMouseCancel() {
    if (pressed) {
        pressed = false;
        invalid();
    }
    return kMouseEventHandled;
}

} // namespace kep::vst3::winui
