/*
 * Forwards value reports to the listener when one is set. A click report holds value 1 only while
 * the listener runs.
 */
#include "vst3/winui/Widgets/Control.h"

namespace kep::vst3::winui {

Control::Control(const CRect& size, ControlListener* listener, int32_t tag)
    : Widget(size), listener_(listener), tag_(tag) {}

void Control::valueChanged() {
    if (listener_) listener_->valueChanged(this);
}

void Control::clickReport() {
    setValue(1);
    valueChanged();
    setValue(0);
}

} // namespace kep::vst3::winui
