/*
 * Paints and drives the small knob. It is centred in its view with a radius of half the shorter
 * side. Its pointer angle uses the same −140..140 mapping as the labelled knob. Presses, drags and
 * the wheel go through KnobDrag and StepByWheel, and all are ignored while dimmed.
 */
#include "vst3/winui/Widgets/MiniKnob.h"

#include <algorithm>

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

MiniKnob::MiniKnob(const CRect& size, ControlListener* listener, int32_t tag) : Control(size, listener, tag) {}

double MiniKnob::PointerAngle() const {
    const double min = getMin(), max = getMax();
    // An empty or inverted range gives the start angle and avoids dividing by zero.
    if (!(max > min)) return -140;
    return (getValue() - min) / (max - min) * 280.0 - 140.0;
}

void MiniKnob::paint(DrawContext& context) {
    const CRect v = getViewSize();
    const CPoint c = v.getCenter();
    const double r = std::min(v.getWidth(), v.getHeight()) / 2;
    // Dimming uses a fixed 0.35 alpha, and the end of paint resets it to 1.
    if (dimmed) context.setGlobalAlpha(0.35);
    auto circle = [c](double radius) { return CRect{c.x - radius, c.y - radius, c.x + radius, c.y + radius}; };
    context.fillEllipse(circle(r), paletteColor(PaletteKey::miniKnobBody));
    context.strokeEllipse(circle(r - 0.5), paletteColor(PaletteKey::miniKnobBorder), 1);
    context.strokeEllipse(circle(r - 1.5), rgba(0x20272DFF), 1);
    context.save();
    context.rotate(PointerAngle(), c);
    // The pointer is a 4-long bar starting 2.6 in from the rim. It is drawn upright and rotated
    // about the centre.
    context.fillRoundRect({c.x - 0.6, c.y - r + 2.6, c.x + 0.6, c.y - r + 6.6}, 1, paletteColor(PaletteKey::miniKnobDial));
    context.restore();
    if (dimmed) context.setGlobalAlpha(1.0);
}

void MiniKnob::onMouseWheelEvent(MouseWheel& event) {
    if (!dimmed) StepByWheel(*this, event, wheelRemainder);
}

MouseResult MiniKnob::onMouseDown(const MouseEvent& event) { return drag.MouseDown(*this, event, dimmed, defaultValue); }

MouseResult MiniKnob::onMouseMoved(const MouseEvent& event) { return drag.MouseMoved(*this, event, dimmed); }

} // namespace kep::vst3::winui
