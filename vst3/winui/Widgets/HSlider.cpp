/*
 * Draws and drives a horizontal slider whose value runs from 0 to 1000. The value sets the
 * handle's left edge across the view width less the handle width. Painting draws the track, a
 * 21-tick ruler below it, an optional modulation bar from the handle's centre to the modulated
 * position, and then the handle with its light. A press or a drag sets the value straight from the
 * pointer's x. The wheel steps the value through StepByWheel, which carries a remainder between
 * events.
 */
#include "vst3/winui/Widgets/HSlider.h"

#include <algorithm>
#include <cmath>

#include "vst3/winui/Widgets/KnobDrag.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

namespace {
constexpr double kHandleWidth = 20.8;
}

HSlider::HSlider(const CRect& size, ControlListener* listener, int32_t tag, double trackHeight_)
    : Control(size, listener, tag), trackHeight(trackHeight_) {}

// The travel is clamped at zero, so a view narrower than the handle keeps the handle at the left
// edge instead of pushing it leftwards.
double HSlider::Travel() const { return std::max(0.0, getViewSize().getWidth() - kHandleWidth); }

CRect HSlider::HandleRect() const {
    const CRect r = getViewSize();
    // The value is per mille of the travel. Value 500 on a 120-wide view gives left + 0.5 × 99.2 =
    // left + 49.6.
    const double hx = r.left + getValue() / 1000.0 * Travel();
    // The 8-high handle is centred vertically on the track. With the default trackHeight of 0 it
    // sits 4 above the view's top.
    const double top = r.top + (trackHeight - 8) / 2;
    return {hx, top, hx + kHandleWidth, top + 8};
}

void HSlider::paint(DrawContext& context) {
    const CRect r = getViewSize();
    const double L = r.left, T = r.top, width = r.getWidth();
    const double cy = T + trackHeight / 2;
    // Dimmed drawing runs at 0.7 global alpha, and the end of paint resets it to 1 so later
    // widgets paint at full opacity.
    if (dimmed) context.setGlobalAlpha(0.7);

    const CRect track{L, T, r.right, T + trackHeight};
    context.fillRoundRect(track, 1, paletteColor(PaletteKey::sliderTrack));
    StrokeRoundRectInset(context, track, paletteColor(PaletteKey::sliderTrackBorder), 1, 1);
    context.fillRect({L, cy - 0.5, r.right, cy + 0.5}, paletteColor(PaletteKey::sliderTrackLine));

    const ui::Color ruler = paletteColor(PaletteKey::sliderRuler);
    for (int i = 0; i <= 20; ++i) {
        // Ticks start 3.4 in from each edge and split the remaining width into 20 equal gaps. Even
        // ticks are longer and darker than odd ones.
        const double x = L + 3.4 + std::max(0.0, width - 6.8 + 0.02) * i / 20.0;
        const bool even = i % 2 == 0;
        const double y0 = T + trackHeight + 2.59;
        context.drawLine({x, y0}, {x, y0 + (even ? 6.39 : 3.5145)}, alphaTimes(ruler, even ? 0.35 : 0.16), 1);
    }

    const CRect handle = HandleRect();
    const double hx = handle.left;
    if (modulation != 0) {
        // The modulated value is clamped to 0..1000 and mapped to x the same way as the handle.
        // The added 10.4 is half the handle width, so the bar runs from centre to centre.
        const double mx = L + Travel() * std::clamp(static_cast<double>(getValue()) + modulation, 0.0, 1000.0) / 1000.0 + 10.4;
        const double a = std::min(mx, hx + 10.4), b = std::max(mx, hx + 10.4);
        context.fillRoundRect({a, T + (trackHeight - 2) / 2, b, T + (trackHeight + 2) / 2}, 1,
                              paletteColor(PaletteKey::knobModulation));
    }
    context.fillRoundRect(handle, 1, paletteColor(PaletteKey::sliderHandle));
    StrokeRoundRectInset(context, handle, paletteColor(PaletteKey::sliderHandleBorder), 1, 1);
    const ui::Color led = paletteColor(PaletteKey::sliderLed);
    // When dimmed, the light's own alpha is cut to 30%, on top of the 0.7 global alpha.
    context.fillRoundRect({hx + 7.8, handle.top + 1, hx + 13, handle.bottom - 1}, 1, dimmed ? alphaTimes(led, 0.3) : led);
    if (dimmed) context.setGlobalAlpha(1.0);
}

void HSlider::onMouseWheelEvent(MouseWheel& event) { StepByWheel(*this, event, wheelRemainder); }

MouseResult HSlider::follow(const MouseEvent& event) {
    // Only left-button presses and drags move the value; other buttons are passed on.
    if (!event.left) return kMouseEventNotHandled;
    const CRect r = getViewSize();
    // The pointer's x becomes a fraction of the whole view width, with the width floored at 1 to
    // avoid dividing by zero. A pointer 30 into a 120-wide view gives 0.25, which becomes value
    // 250.
    const double f = std::clamp((event.where.x - r.left) / std::max(1.0, r.getWidth()), 0.0, 1.0);
    ReportIntegerValue(*this, std::round(f * 1000.0));
    return kMouseEventHandled;
}

MouseResult HSlider::onMouseDown(const MouseEvent& event) { return follow(event); }

MouseResult HSlider::onMouseMoved(const MouseEvent& event) { return follow(event); }

} // namespace kep::vst3::winui
