/*
 * Adapts the UI layer's view callbacks to the widget mouse and paint model. Pointer and wheel
 * positions arrive relative to the view and are shifted by the frame origin into parent
 * coordinates, and drawing is shifted the same way. The press decides through tracking_ whether
 * later drags, the release and a cancel reach the handlers.
 */
#include "vst3/winui/Widgets/Widget.h"

#include <cmath>

namespace kep::vst3::winui {

Widget::Widget(const CRect& size) { setFrame(size.rect()); }

void Widget::setMouseEnabled(bool enabled) {
    setHitTestMode(enabled ? ui::HitTestMode::normal : ui::HitTestMode::none);
}

const ThemePalette& Widget::palette() const {
    // The key's default is null, so a widget outside a tree that hands a palette down draws with
    // the built-in theme's palette.
    const ThemePalette* p = environment(kThemePaletteKey);
    return p ? *p : defaultThemePalette();
}

MouseResult Widget::onMouseDown(const MouseEvent&) { return kMouseEventNotHandled; }
MouseResult Widget::onMouseMoved(const MouseEvent&) { return kMouseEventNotHandled; }
MouseResult Widget::onMouseUp(const MouseEvent&) { return kMouseEventNotHandled; }

void Widget::draw(ui::Canvas& canvas) {
    ui::Canvas::Scope scope(canvas);
    // Shifting by minus the frame origin lets paint draw in parent coordinates, the same ones
    // makeEvent reports.
    canvas.translate(-frame().x, -frame().y);
    DrawContext context(canvas);
    paint(context);
}

MouseEvent Widget::makeEvent(const ui::PointerEvent& event, bool doubleClick) const {
    MouseEvent e;
    e.where = {event.position.x + frame().x, event.position.y + frame().y};
    // The button comes from the stored press, not the event, so moves and the release report the
    // button that began the press.
    e.left = pressButton_ == ui::PointerButton::left;
    e.right = pressButton_ == ui::PointerButton::right;
    e.doubleClick = doubleClick;
    e.modifiers = event.modifiers;
    // Seconds become whole milliseconds, rounded down: 1.2345 s gives 1234.
    e.timeMs = static_cast<int64_t>(std::floor(event.timestamp * 1000.0));
    return e;
}

bool Widget::onPointerDown(const ui::PointerEvent& event) {
    pressButton_ = event.button;
    // Cleared first, so a press answered with kMouseDownEventHandledButDontNeedMovedOrUpEvents
    // still claims the press but gets no drags or release.
    tracking_ = false;
    const MouseResult result = onMouseDown(makeEvent(event, event.clickCount >= 2));
    if (result == kMouseEventNotHandled) return false;
    tracking_ = result == kMouseEventHandled;
    return true;
}

void Widget::onPointerDrag(const ui::PointerEvent& event) {
    if (tracking_) onMouseMoved(makeEvent(event, false));
}

void Widget::onPointerUp(const ui::PointerEvent& event) {
    if (!tracking_) return;
    tracking_ = false;
    onMouseUp(makeEvent(event, false));
}

void Widget::onPointerCancel() {
    if (!tracking_) return;
    tracking_ = false;
    onMouseCancel();
}

bool Widget::onWheel(const ui::WheelEvent& event) {
    MouseWheel wheel;
    wheel.where = {event.position.x + frame().x, event.position.y + frame().y};
    wheel.deltaX = event.deltaX;
    wheel.deltaY = event.deltaY;
    wheel.precise = event.precise;
    wheel.modifiers = event.modifiers;
    onMouseWheelEvent(wheel);
    return wheel.consumed;
}

} // namespace kep::vst3::winui
