#pragma once
// Follows a press as a drag that starts once the pointer has moved a minimum distance from where
// it went down (with 0, the press itself starts the drag). Views feed it their pointer events.

#include <optional>

#include "ui/Geometry.h"

namespace kep::ui {

struct DragValue {
    Point start;        // where the press went down
    Point location;     // where the pointer is
    Point translation;  // location - start
};

class DragGesture {
public:
    explicit DragGesture(double minimumDistance = 10) : minimumDistance_(minimumDistance) {}

    // The value when the drag starts with the press (minimum distance 0).
    std::optional<DragValue> begin(Point at);
    // The value while dragging, from the move that crosses the minimum distance on.
    std::optional<DragValue> move(Point at);
    // The final value when a drag had started; the gesture is idle afterwards.
    std::optional<DragValue> end(Point at);
    void cancel() { pressed_ = dragging_ = false; }

    bool isPressed() const { return pressed_; }
    bool isDragging() const { return dragging_; }

private:
    DragValue value(Point at) const { return {start_, at, at - start_}; }

    double minimumDistance_;
    bool pressed_ = false;
    bool dragging_ = false;
    Point start_;
};

} // namespace kep::ui
