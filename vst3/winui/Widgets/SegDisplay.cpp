/*
 * Shows the control's value as rounded digits in a segment font. The user changes it by vertical
 * drag or by wheel, except while dimmed. Mouse down remembers the start y and the rounded start
 * value. Each move then reports the start plus whole steps, clamped to the control's range.
 */
#include "vst3/winui/Widgets/SegDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "vst3/winui/Widgets/KnobDrag.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

SegDisplay::SegDisplay(const CRect& size, ControlListener* listener, int32_t tag, bool large_)
    : Control(size, listener, tag), large(large_) {}

std::string SegDisplay::DisplayText() const {
    // At most 7 characters; a value that is no number shows 00.
    const double raw = static_cast<double>(getValue());
    // The clamp keeps the text to seven characters at most, so it fits the eight-byte buffer with
    // its terminator.
    const double v = std::isfinite(raw) ? std::clamp(std::round(raw), -999999.0, 9999999.0) : 0.0;
    char text[8];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(v));
    return text;
}

void SegDisplay::paint(DrawContext& context) {
    const CRect r = getViewSize();
    if (dimmed) context.setGlobalAlpha(0.35);
    context.fillRoundRect(r, 1.6, paletteColor(PaletteKey::segBg));
    StrokeRoundRectInset(context, r, paletteColor(PaletteKey::segBorder), 1.6, 1);
    const double tracking = large ? 1.8 : 1.0;
    context.setFont(segmentFont(large ? 16.6 : 9.1));
    context.setFontColor(paletteColor(PaletteKey::segText));
    DrawTrackedTextCentered(context, DisplayText(), r.offset(tracking / 2, 0), tracking);
    context.setGlobalAlpha(1.0);
}

void SegDisplay::onMouseWheelEvent(MouseWheel& event) {
    if (!dimmed) StepByWheel(*this, event, wheelRemainder);
}

MouseResult SegDisplay::onMouseDown(const MouseEvent& event) {
    if (!event.left || dimmed) return kMouseEventNotHandled;
    dragStartY = event.where.y;
    dragStartValue = static_cast<int32_t>(std::lround(getValue()));
    return kMouseEventHandled;
}

MouseResult SegDisplay::onMouseMoved(const MouseEvent& event) {
    if (!event.left || dimmed) return kMouseEventNotHandled;
    // One step per 11 units upward, rounded. From 5, a drag up of 30 units gives 2.7, which rounds
    // to 3, so 8.
    const double steps = std::round((dragStartY - event.where.y) / 11.0);
    const double min = getMin(), max = getMax();
    // Min and max are ordered first so the clamp also holds for a reversed range.
    ReportIntegerValue(*this, std::clamp(dragStartValue + steps, std::min(min, max), std::max(min, max)));
    return kMouseEventHandled;
}

} // namespace kep::vst3::winui
