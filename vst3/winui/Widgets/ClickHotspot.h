#pragma once
// An invisible area that runs a callback on a left click and keeps the click from the views beneath.

#include <functional>

#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

class ClickHotspot : public Widget {
public:
    ClickHotspot(const CRect& size, std::function<void()> onClick = {});

    MouseResult onMouseDown(const MouseEvent& event) override;

    std::function<void()> onClick;
};

} // namespace kep::vst3::winui
