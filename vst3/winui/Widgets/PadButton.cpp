/*
 * Draws a rounded pad and turns left presses into either a momentary value or a click. A momentary
 * pad sets value 1 and reports it on press, then 0 on release or cancel. Any other pad tracks
 * whether the held pointer is still inside and reports a click only on a release inside. `pressed`
 * drives the brighter border in paint and is cleared on release and on cancel.
 */
#include "vst3/winui/Widgets/PadButton.h"

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

PadButton::PadButton(const CRect& size, ControlListener* listener, int32_t tag) : Control(size, listener, tag) {}

void PadButton::paint(DrawContext& context) {
    const CRect v = getViewSize();
    // Disabled wins over dimmed, and the alpha is set back to 1 at the end so later drawing is not
    // faded.
    if (disabled) context.setGlobalAlpha(0.38);
    else if (dimmed) context.setGlobalAlpha(0.46);
    context.fillRoundRect(v, 3.2, fillColor);
    StrokeRoundRectInset(context, v, selected || highlighted || pressed ? activeBorderColor : borderColor, 3.2, 1);
    if (!label.empty()) {
        context.setFont(segoeSemiboldFont(10));
        context.setFontColor(paletteColor(selected ? PaletteKey::slotPadTextActive : PaletteKey::slotPadText));
        context.drawString(label, v, kCenterText);
    }
    context.setGlobalAlpha(1.0);
}

MouseResult PadButton::onMouseDown(const MouseEvent& event) {
    if (!event.left || disabled) return kMouseEventNotHandled;
    if (!pressed) {
        pressed = true;
        invalid();
    }
    if (momentary) {
        setValue(1);
        valueChanged();
    }
    return kMouseEventHandled;
}

MouseResult PadButton::onMouseMoved(const MouseEvent& event) {
    if (!event.left) return kMouseEventNotHandled;
    // A momentary pad keeps its held look while dragged out, since its value is released only on
    // mouse up or cancel.
    if (momentary) return kMouseEventHandled;
    const bool inside = getViewSize().pointInside(event.where);
    if (inside != pressed) {
        pressed = inside;
        invalid();
    }
    return kMouseEventHandled;
}

void PadButton::releaseMomentary() {
    // The value check means a second release, such as a cancel after an up, sends nothing.
    if (momentary && getValue() > 0.5f) {
        setValue(0);
        valueChanged();
    }
}

MouseResult PadButton::onMouseUp(const MouseEvent& event) {
    const bool wasPressed = pressed;
    if (pressed) {
        pressed = false;
        invalid();
    }
    if (momentary) releaseMomentary();
    else if (wasPressed && !disabled && getViewSize().pointInside(event.where)) clickReport();
    return kMouseEventHandled;
}

MouseResult PadButton::onMouseCancel() {
    if (pressed) {
        pressed = false;
        invalid();
    }
    releaseMomentary();
    return kMouseEventHandled;
}

} // namespace kep::vst3::winui
