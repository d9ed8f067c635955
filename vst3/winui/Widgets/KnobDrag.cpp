/*
 * Holds the shared press-and-drag logic. MouseDown records the pointer's y and the starting whole
 * value, and MouseMoved needs those fields. It sets the value from the vertical distance since the
 * press, not since the previous move. ReportIntegerValue writes each result; the slider also
 * writes through it.
 */
#include "vst3/winui/Widgets/KnobDrag.h"

#include <algorithm>
#include <cmath>

namespace kep::vst3::winui {

void ReportIntegerValue(Control& control, double value) {
    // The comparison is against the rounded current value. A stored 4.6 with a new value of 5
    // counts as unchanged, so it is neither redrawn nor reported.
    if (value == std::round(control.getValue())) return;
    control.setValue(static_cast<float>(value));
    control.invalid();
    control.valueChanged();
}

MouseResult KnobDrag::MouseDown(Control& control, const MouseEvent& event, bool dimmed,
                                const std::optional<int32_t>& defaultValue) {
    if (!event.left || dimmed) return kMouseEventNotHandled;
    dragStartY = event.where.y;
    // A double click with no default behaves as a plain press.
    if (event.doubleClick && defaultValue) {
        dragStartValue = *defaultValue;
        ReportIntegerValue(control, *defaultValue);
    } else {
        dragStartValue = static_cast<int32_t>(std::lround(control.getValue()));
    }
    return kMouseEventHandled;
}

MouseResult KnobDrag::MouseMoved(Control& control, const MouseEvent& event, bool dimmed) const {
    if (!event.left || dimmed) return kMouseEventNotHandled;
    const double min = control.getMin(), max = control.getMax();
    // Upward movement is positive. For range 0..120, moving 60 up gives 60 / 240 × 120 = 30 steps.
    const double delta = (dragStartY - event.where.y) / 240.0 * (max - min);
    const double steps = std::round(delta);
    // Taking min and max of the bounds keeps the clamp valid even for an inverted range.
    const double next = std::clamp(dragStartValue + steps, std::min(min, max), std::max(min, max));
    ReportIntegerValue(control, next);
    return kMouseEventHandled;
}

} // namespace kep::vst3::winui
