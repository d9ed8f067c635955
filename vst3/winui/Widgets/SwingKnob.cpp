/*
 * Draws the swing knob and changes `swing` by vertical drag. Percent maps swing 51..75 onto 1..100
 * %, and both the arc fill and the pointer use that fraction of a 270° sweep. A drag starts from
 * Percent on mouse down and moves 0.45 % per unit upward; the percentage is mapped back to a swing
 * step. Mouse up sets dragStartPercent to −1, so moves are ignored until the next press.
 */
#include "vst3/winui/Widgets/SwingKnob.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

namespace {
constexpr double kSwingRadiansPerDegree = std::numbers::pi / 180.0;
}

SwingKnob::SwingKnob(const CRect& size, ControlListener* listener, int32_t tag, double sizeUnit_)
    : Control(size, listener, tag), sizeUnit(sizeUnit_) {}

double SwingKnob::Percent(int32_t s) { return s <= 50 ? 0 : (s - 51) / 24.0 * 99.0 + 1; }

double SwingKnob::PointerAngle() const { return 270.0 * std::clamp(Percent(swing) / 100.0, 0.0, 1.0) - 135.0; }

CPoint SwingKnob::Centre() const {
    const CRect r = getViewSize();
    // The knob circle is 28 units across, and its top sits one unit below the view's top.
    return {(r.left + r.right) / 2, r.top + 28 * sizeUnit / 2 + sizeUnit};
}

void SwingKnob::paint(DrawContext& context) {
    const CRect r = getViewSize();
    const double u = sizeUnit, d = 28 * u;
    const CPoint c = Centre();
    const double f = std::clamp(Percent(swing) / 100.0, 0.0, 1.0);
    const double w = 2.1 * u;
    // Subtracting the stroke width keeps the thick arc inside the 28-unit circle.
    const double radius = (d - w) / 2;
    auto arc = [&](double from, double to, const ui::Color& colour) {
        ui::Path path;
        // The −90° shift turns angles counted clockwise from straight up into the path's angles.
        path.arc(c, radius, (from - 90) * kSwingRadiansPerDegree, (to - 90) * kSwingRadiansPerDegree, true);
        context.strokePath(path, colour, w, ui::LineCap::round);
    };
    const ui::Color accent = paletteColor(PaletteKey::sceneActiveBg);
    arc(-135, 135, paletteColor(PaletteKey::buttonBg));
    if (f > 0) arc(-135, 270 * f - 135, accent);
    const double a = (270 * f - 135) * kSwingRadiansPerDegree;
    auto at = [&](double rr) { return CPoint{c.x + rr * std::sin(a), c.y - rr * std::cos(a)}; };
    context.drawLine(at(0.24 * d - 4.5 * u), at(0.24 * d + 4.5 * u), accent, 2 * u);
    if (swing != 50) {
        context.setFont(segoeSemiboldFont(10 * u));
        context.setFontColor(accent);
        context.drawString("swing", {r.left, c.y + d / 2 + u, r.right, r.bottom}, kCenterText);
    }
}

MouseResult SwingKnob::onMouseDown(const MouseEvent& event) {
    if (!event.left) return kMouseEventNotHandled;
    dragStartY = event.where.y;
    dragStartPercent = Percent(swing);
    return kMouseEventHandled;
}

MouseResult SwingKnob::onMouseUp(const MouseEvent&) {
    dragStartPercent = -1;
    return kMouseEventHandled;
}

MouseResult SwingKnob::onMouseMoved(const MouseEvent& event) {
    if (!event.left || dragStartPercent < 0) return kMouseEventNotHandled;
    const double p = std::clamp(dragStartPercent + (dragStartY - event.where.y) * 0.45, 0.0, 100.0);
    // Inverts Percent: 50 % gives round(49 / 99 · 24) = 12, so swing 63. Any percentage above 0
    // gives at least 51.
    const int32_t s = p <= 0 ? 50 : static_cast<int32_t>(std::lround((p - 1) / 99.0 * 24.0)) + 51;
    if (s != swing) {
        swing = std::clamp(s, 50, 75);
        invalid();
        valueChanged();
    }
    return kMouseEventHandled;
}

} // namespace kep::vst3::winui
