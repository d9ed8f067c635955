#pragma once
// The small unlabelled knob (top-bar volume and the small knobs of the sampler panel): body, two
// rings and a short pointer, with the knob's drag, wheel and double-click rules.

#include <optional>

#include "vst3/winui/Widgets/Control.h"
#include "vst3/winui/Widgets/KnobDrag.h"

namespace kep::vst3::winui {

class MiniKnob : public Control {
public:
    MiniKnob(const CRect& size, ControlListener* listener, int32_t tag);

    double PointerAngle() const;

    void paint(DrawContext& context) override;
    void onMouseWheelEvent(MouseWheel& event) override;
    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseMoved(const MouseEvent& event) override;

    bool dimmed = false;
    KnobDrag drag;
    double wheelRemainder = 0;
    std::optional<int32_t> defaultValue;
};

} // namespace kep::vst3::winui
