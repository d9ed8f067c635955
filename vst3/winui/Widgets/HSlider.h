#pragma once
// The horizontal per-mille slider of the sample window (start, end, loop): track, ruler, handle
// with its light and a bar for the live modulation. The handle jumps to the pointer.

#include "vst3/winui/Widgets/Control.h"

namespace kep::vst3::winui {

class HSlider : public Control {
public:
    HSlider(const CRect& size, ControlListener* listener, int32_t tag, double trackHeight = 0);

    // Width of the handle's travel and the handle's rectangle for the current value.
    double Travel() const;
    CRect HandleRect() const;

    void paint(DrawContext& context) override;
    void onMouseWheelEvent(MouseWheel& event) override;
    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseMoved(const MouseEvent& event) override;

    double trackHeight = 0;
    bool dimmed = false;
    double wheelRemainder = 0;
    int32_t modulation = 0;

private:
    MouseResult follow(const MouseEvent& event);
};

} // namespace kep::vst3::winui
