#pragma once
// A control that works as a plain button: it shows itself pressed while the left button is held
// over it and reports a click when released there.

#include "vst3/winui/Widgets/Control.h"

namespace kep::vst3::winui {

class ClickButton : public Control {
public:
    ClickButton(const CRect& size, ControlListener* listener, int32_t tag);

    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseUp(const MouseEvent& event) override;
    MouseResult onMouseMoved(const MouseEvent& event) override;
    MouseResult onMouseCancel() override;

    bool pressed = false;
};

} // namespace kep::vst3::winui
