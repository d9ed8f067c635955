#pragma once
// The slot's model title: a small triangle, then the title in wide-spaced letter outlines. It is
// also a press-and-hold button: value 1 while held, 0 on release.

#include <string>

#include "vst3/winui/Widgets/Control.h"

namespace kep::vst3::winui {

class ModelTitle : public Control {
public:
    ModelTitle(const CRect& size, ControlListener* listener, int32_t tag);

    // Redraws only when the text changes.
    void SetText(const std::string& newText);

    void paint(DrawContext& context) override;
    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseUp(const MouseEvent& event) override;
    MouseResult onMouseCancel() override;

    std::string text;
    double fontSize = 26;
    double arrowSize = 9;
    double gap = 6;
    bool pressed = false;

private:
    void release();
};

} // namespace kep::vst3::winui
