#pragma once
// A dialog box over the content whose parts (close, links, buttons) light while pressed and act
// when the press is released over them. While shown it takes the wheel from the content below.

#include <cstdint>

#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

class ButtonDialog : public Widget {
public:
    explicit ButtonDialog(const CRect& size);

    void onMouseWheelEvent(MouseWheel& event) override;
    MouseResult onMouseMoved(const MouseEvent& event) override;

    bool shown = false;
    int32_t pressed = 0;  // the dialog's own part, 0 for none
    bool pressInside = true;

protected:
    // Where a part of the dialog is now.
    virtual CRect rectOfPart(int32_t part) const = 0;
    void press(int32_t part);
    // Ends the press and hands back the part it was on.
    int32_t takePress();
};

} // namespace kep::vst3::winui
