/*
 * Renders the labelled knob and routes its input. The constructor sets the integer range and
 * starts the value at min. AngleOf maps the value linearly onto a 280-degree sweep from −140 to
 * 140, and both the pointer and the modulation arc use it. Painting stacks the label, the scale
 * dots, the rings and body, the rotated pointer and then the arc. Presses and drags go to the
 * shared KnobDrag and the wheel to StepByWheel, and all three are ignored while dimmed.
 */
#include "vst3/winui/Widgets/Knob.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

namespace {
constexpr double kKnobRadiansPerDegree = std::numbers::pi / 180.0;

// The angle is clockwise from straight up. Screen y grows downward, so y subtracts the cosine. For
// 90 degrees the point is (c.x + radius, c.y).
CPoint onCircle(CPoint c, double radius, double degreesFromUp) {
    const double a = degreesFromUp * kKnobRadiansPerDegree;
    return {c.x + radius * std::sin(a), c.y - radius * std::cos(a)};
}
} // namespace

Knob::Knob(const CRect& size, ControlListener* listener, int32_t tag, const ui::Color& bodyColor_,
           const ui::Color& pointerColor_, int32_t min, int32_t max, const std::string& label_, int32_t tickCount_)
    : Control(size, listener, tag), bodyColor(bodyColor_), pointerColor(pointerColor_), label(label_),
      tickCount(tickCount_ >= 3 ? tickCount_ : 2) {
    setMin(static_cast<float>(min));
    setMax(static_cast<float>(max));
    setValue(static_cast<float>(min));
}

double Knob::AngleOf(double value) const {
    const double min = getMin(), max = getMax();
    // An empty or inverted range parks the pointer at the start angle and keeps the division below
    // from dividing by zero.
    if (!(max > min)) return -140;
    // For range 0..100 and value 25, the angle is 0.25 × 280 − 140 = −70.
    return (value - min) / (max - min) * 280.0 - 140.0;
}

CPoint Knob::Centre() const {
    const CRect r = getViewSize();
    // The dial sits at a fixed offset from the view's top-left, not at the view's centre, which
    // leaves the top 10 for the label.
    return {r.left + 21, r.top + 32.4};
}

void Knob::paint(DrawContext& context) {
    const CRect r = getViewSize();
    const CPoint c = Centre();
    if (dimmed) context.setGlobalAlpha(dimAlpha);

    context.setFont(segoeSemiboldFont(7.9));
    context.setFontColor(paletteColor(PaletteKey::knobLabel));
    DrawTrackedTextCentered(context, label, {r.left, r.top, r.right, r.top + 10}, 0.9);

    const ui::Color ticks = paletteColor(PaletteKey::knobTicks);
    for (int i = 0; i < tickCount; ++i) {
        // The dots are spread evenly over the sweep. With 5 ticks they sit at −140, −70, 0, 70 and
        // 140.
        const CPoint p = onCircle(c, 18.72, i * 280.0 / (tickCount - 1) - 140.0);
        context.fillEllipse({p.x - 0.52, p.y - 0.52, p.x + 0.52, p.y + 0.52}, ticks);
    }
    context.strokeEllipse({c.x - 15.4, c.y - 15.4, c.x + 15.4, c.y + 15.4}, paletteColor(PaletteKey::knobOuterRing), 1);
    context.fillEllipse({c.x - 14.4, c.y - 14.4, c.x + 14.4, c.y + 14.4}, bodyColor);
    context.strokeEllipse({c.x - 13.2, c.y - 13.2, c.x + 13.2, c.y + 13.2}, paletteColor(PaletteKey::knobRing), 2.4);

    const double p = PointerAngle();
    // Saving and restoring keeps the rotation away from the arc and from later drawing.
    context.save();
    context.rotate(p, c);
    context.fillRoundRect({c.x - 0.8, c.y - 10.4, c.x + 0.8, c.y - 3.2}, 1, pointerColor);
    context.restore();

    const double min = getMin(), max = getMax();
    // The arc is skipped for an empty range and for zero modulation.
    if (max > min && modulation != 0) {
        const double m = std::clamp(static_cast<double>(getValue()) + modulation, min, max);
        const double q = AngleOf(m);
        ui::Path arc;
        // The arc's angles subtract 90 because the arc measures from the positive x axis while
        // knob angles measure from up. Taking min and max makes the arc always run from the
        // smaller angle to the larger, whichever way the modulation points.
        arc.arc(c, 18.72, (std::min(p, q) - 90) * kKnobRadiansPerDegree, (std::max(p, q) - 90) * kKnobRadiansPerDegree, true);
        context.strokePath(arc, paletteColor(PaletteKey::knobModulation), 1.6, ui::LineCap::round);
    }
    if (dimmed) context.setGlobalAlpha(1.0);
}

void Knob::onMouseWheelEvent(MouseWheel& event) {
    if (!dimmed) StepByWheel(*this, event, wheelRemainder);
}

MouseResult Knob::onMouseDown(const MouseEvent& event) { return drag.MouseDown(*this, event, dimmed, defaultValue); }

// The release is claimed, and nothing needs resetting because KnobDrag keeps only the start of the
// drag.
MouseResult Knob::onMouseUp(const MouseEvent&) { return kMouseEventHandled; }

MouseResult Knob::onMouseMoved(const MouseEvent& event) { return drag.MouseMoved(*this, event, dimmed); }

} // namespace kep::vst3::winui
