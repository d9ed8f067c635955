/*
 * A press records its start; moves report values only once the pointer has gone minimumDistance
 * from it, and end reports one more only if dragging had begun.
 */
#include "ui/DragGesture.h"

namespace kep::ui {

std::optional<DragValue> DragGesture::begin(Point at) {
    pressed_ = true;
    start_ = at;
    dragging_ = minimumDistance_ <= 0;
    if (dragging_) return value(at);
    return std::nullopt;
}

std::optional<DragValue> DragGesture::move(Point at) {
    if (!pressed_) return std::nullopt;
    if (!dragging_ && at.distanceTo(start_) >= minimumDistance_) dragging_ = true;
    if (!dragging_) return std::nullopt;
    return value(at);
}

std::optional<DragValue> DragGesture::end(Point at) {
    // An end without a started drag still resets both flags.
    const bool wasDragging = pressed_ && dragging_;
    pressed_ = dragging_ = false;
    if (!wasDragging) return std::nullopt;
    return value(at);
}

} // namespace kep::ui
