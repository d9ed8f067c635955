/*
 * A press extends the count when the same button follows within interval seconds and maxDistance
 * points, not earlier in time; otherwise it restarts at 1.
 */
#include "ui/ClickCounter.h"

namespace kep::ui {

int ClickCounter::press(Point at, PointerButton button, double time) {
    const bool continues = count_ > 0 && button == lastButton_ && time >= lastTime_ && time - lastTime_ <= interval_ &&
                           at.distanceTo(lastPoint_) <= maxDistance_;
    count_ = continues ? count_ + 1 : 1;
    lastTime_ = time;
    lastPoint_ = at;
    lastButton_ = button;
    return count_;
}

} // namespace kep::ui
