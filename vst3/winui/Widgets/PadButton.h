#pragma once
// A slot pad or REC pad: a rounded body with its label, a brighter border while selected,
// highlighted or held. A momentary pad reports 1 on the press and 0 on the release; any other pad
// reports a click.

#include <string>

#include "vst3/winui/Widgets/Control.h"

namespace kep::vst3::winui {

class PadButton : public Control {
public:
    PadButton(const CRect& size, ControlListener* listener, int32_t tag);

    void paint(DrawContext& context) override;
    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseUp(const MouseEvent& event) override;
    MouseResult onMouseMoved(const MouseEvent& event) override;
    MouseResult onMouseCancel() override;

    std::string label;
    ui::Color fillColor;
    ui::Color borderColor;
    ui::Color activeBorderColor;
    bool selected = false;
    bool highlighted = false;
    bool disabled = false;
    bool dimmed = false;
    bool momentary = false;
    bool pressed = false;

private:
    void releaseMomentary();
};

} // namespace kep::vst3::winui
