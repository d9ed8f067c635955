#include "vst3/winui/Widgets/ClickHotspot.h"

namespace kep::vst3::winui {

ClickHotspot::ClickHotspot(const CRect& size, std::function<void()> onClick_)
    : Widget(size), onClick(std::move(onClick_)) {}

MouseResult ClickHotspot::onMouseDown(const MouseEvent& event) {
    if (!event.left) return kMouseEventNotHandled;
    if (onClick) {
        auto callback = onClick;  // the callback may replace or remove this view
        callback();
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

} // namespace kep::vst3::winui
