#pragma once
// The sequencer's swing knob: an arc from −135° to +135° filled to the swing amount, a pointer and
// the word "swing" while the swing is on. The amount lives in `swing` (50 to 75), shown as 0..100 %.

#include "vst3/winui/Widgets/Control.h"

namespace kep::vst3::winui {

class SwingKnob : public Control {
public:
    SwingKnob(const CRect& size, ControlListener* listener, int32_t tag, double sizeUnit = 1);

    // 0 for 50 and below, 1 % for 51 up to 100 % for 75.
    static double Percent(int32_t swing);
    // The pointer's angle in degrees clockwise from straight up.
    double PointerAngle() const;
    CPoint Centre() const;

    void paint(DrawContext& context) override;
    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseUp(const MouseEvent& event) override;
    MouseResult onMouseMoved(const MouseEvent& event) override;

    double sizeUnit = 1;
    int32_t swing = 50;
    double dragStartY = 0;
    double dragStartPercent = -1;
};

} // namespace kep::vst3::winui
