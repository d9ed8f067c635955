#pragma once
// Counts presses that follow one another closely in time and place: 1, then 2 for a double click,
// 3 for a triple click, and so on.

#include "ui/Events.h"
#include "ui/Geometry.h"

namespace kep::ui {

class ClickCounter {
public:
    // The desktop's usual double-click time and a few points of hand movement.
    static constexpr double kDefaultInterval = 0.5;
    static constexpr double kDefaultDistance = 4;

    void setInterval(double seconds) { interval_ = seconds; }
    double interval() const { return interval_; }
    void setMaxDistance(double points) { maxDistance_ = points; }

    // The count of a press at this time and place.
    int press(Point at, PointerButton button, double time);
    void reset() { count_ = 0; }

private:
    double interval_ = kDefaultInterval;
    double maxDistance_ = kDefaultDistance;
    int count_ = 0;
    double lastTime_ = 0;
    Point lastPoint_;
    PointerButton lastButton_ = PointerButton::left;
};

} // namespace kep::ui
