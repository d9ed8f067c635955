#pragma once
// The labelled rotary knob of the sampler panel: label, scale dots, body, ring, pointer and an arc
// that shows the live modulation. Dragging, the wheel and a double click (to the default) set it.

#include <optional>
#include <string>

#include "vst3/winui/Widgets/Control.h"
#include "vst3/winui/Widgets/KnobDrag.h"

namespace kep::vst3::winui {

class Knob : public Control {
public:
    Knob(const CRect& size, ControlListener* listener, int32_t tag, const ui::Color& bodyColor,
         const ui::Color& pointerColor, int32_t min, int32_t max, const std::string& label, int32_t tickCount);

    // The pointer's angle in degrees clockwise from straight up (−140 .. 140).
    double PointerAngle() const { return AngleOf(getValue()); }
    double AngleOf(double value) const;
    // Centre of the dial in the parent's coordinates.
    CPoint Centre() const;

    void paint(DrawContext& context) override;
    void onMouseWheelEvent(MouseWheel& event) override;
    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseUp(const MouseEvent& event) override;
    MouseResult onMouseMoved(const MouseEvent& event) override;

    ui::Color bodyColor;
    ui::Color pointerColor;
    std::string label;
    int32_t tickCount = 2;
    bool dimmed = false;
    double dimAlpha = 0.35;
    KnobDrag drag;
    double wheelRemainder = 0;
    int32_t modulation = 0;
    std::optional<int32_t> defaultValue;
};

} // namespace kep::vst3::winui
