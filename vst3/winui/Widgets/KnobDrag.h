#pragma once
// The press and drag rules that the labelled knob and the mini knob share: a drag is relative to
// the press (240 units up cover the whole range), and a double click sets the default value.

#include <cstdint>
#include <optional>

#include "vst3/winui/Widgets/Control.h"

namespace kep::vst3::winui {

struct KnobDrag {
    double dragStartY = 0;
    int32_t dragStartValue = 0;

    MouseResult MouseDown(Control& control, const MouseEvent& event, bool dimmed,
                          const std::optional<int32_t>& defaultValue);
    MouseResult MouseMoved(Control& control, const MouseEvent& event, bool dimmed) const;
};

// Writes a whole value, redraws and reports it, unless it equals the current rounded value.
void ReportIntegerValue(Control& control, double value);

} // namespace kep::vst3::winui
