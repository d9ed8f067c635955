/*
 * Makes a top-bar label clickable. The font colour switches to the pressed colour while the left
 * button is held over it, and a click is reported only when a press ends inside the view. Cancel
 * restores the text colour without a click.
 */
#include "vst3/winui/Widgets/TextButton.h"

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

TextButton::TextButton(const CRect& size, ControlListener* listener, int32_t tag, const ThemePalette& p)
    : TextLabel(size, "", listener, tag), textColor(p.color(PaletteKey::topbarText)),
      pressedTextColor(p.color(PaletteKey::topbarLogo)) {
    setBackColor(rgba(0xFFFFFF00));
    setFrameColor(rgba(0xFFFFFF00));
    // TextLabel turns mouse input off, so it is turned back on here.
    setMouseEnabled(true);
}

MouseResult TextButton::onMouseDown(const MouseEvent& event) {
    if (!event.left) return kMouseEventNotHandled;
    if (!pressed) {
        pressed = true;
        setFontColor(pressedTextColor);
    }
    return kMouseEventHandled;
}

MouseResult TextButton::onMouseMoved(const MouseEvent& event) {
    if (!event.left) return kMouseEventNotHandled;
    // pressed follows the pointer during a drag. Leaving the view drops the pressed colour, and a
    // release outside then reports nothing.
    pressed = getViewSize().pointInside(event.where);
    setFontColor(pressed ? pressedTextColor : textColor);
    return kMouseEventHandled;
}

MouseResult TextButton::onMouseUp(const MouseEvent& event) {
    if (pressed) {
        pressed = false;
        setFontColor(textColor);
        if (getViewSize().pointInside(event.where)) clickReport();
    }
    return kMouseEventHandled;
}

MouseResult TextButton::onMouseCancel() {
    if (pressed) {
        pressed = false;
        setFontColor(textColor);
    }
    return kMouseEventHandled;
}

} // namespace kep::vst3::winui
