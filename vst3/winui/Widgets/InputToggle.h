#pragma once
// The recording-input switch: a dot and "INPUT OFF", "INPUT ON" or "RESAMPLE". It reports a click;
// the editor decides the new mode and writes it back.

#include <string>

#include "vst3/winui/Widgets/ClickButton.h"

namespace kep::vst3::winui {

class InputToggle : public ClickButton {
public:
    InputToggle(const CRect& size, ControlListener* listener, int32_t tag);

    static const char* ModeText(int32_t mode);

    void paint(DrawContext& context) override;

    int32_t mode = 0;
};

} // namespace kep::vst3::winui
