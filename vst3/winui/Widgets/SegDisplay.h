#pragma once
// A seven-segment read-out (MIDI channel, root key) that is dragged up and down, 11 units a step,
// or turned with the wheel.

#include <string>

#include "vst3/winui/Widgets/Control.h"

namespace kep::vst3::winui {

class SegDisplay : public Control {
public:
    SegDisplay(const CRect& size, ControlListener* listener, int32_t tag, bool large = false);

    // The digits shown for the current value ("01", "16", "-5").
    std::string DisplayText() const;

    void paint(DrawContext& context) override;
    void onMouseWheelEvent(MouseWheel& event) override;
    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseMoved(const MouseEvent& event) override;

    double wheelRemainder = 0;
    bool large = false;
    bool dimmed = false;
    double dragStartY = 0;
    int32_t dragStartValue = 0;
};

} // namespace kep::vst3::winui
