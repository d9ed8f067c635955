#pragma once
// A text of the top bar that works as a button: its text turns to the pressed colour while held and
// it reports a click when released over it. Font, text and alignment are the label's.

#include "vst3/winui/Widgets/TextLabel.h"

namespace kep::vst3::winui {

class TextButton : public TextLabel {
public:
    TextButton(const CRect& size, ControlListener* listener, int32_t tag,
               const ThemePalette& palette = defaultThemePalette());

    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseUp(const MouseEvent& event) override;
    MouseResult onMouseMoved(const MouseEvent& event) override;
    MouseResult onMouseCancel() override;

    ui::Color textColor;
    ui::Color pressedTextColor;
    bool pressed = false;
};

} // namespace kep::vst3::winui
