#pragma once
// A value change spread over a fixed time, stepped by a repeating timer on a run loop.

#include <functional>
#include <memory>

#include "platform/RunLoop.h"

namespace kep::ui {

enum class Curve { linear, easeIn, easeOut, easeInOut };

// Progress 0..1 through the timing curve (the usual cubic Bézier easings).
double applyCurve(Curve curve, double t);

class Animation {
public:
    static constexpr double kFrameInterval = 1.0 / 60.0;

    Animation() = default;
    ~Animation() { cancel(); }
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // Calls onStep with eased progress: at once with 0, on every frame, and finally with 1, after
    // which onDone runs. A duration of 0 or less steps straight to 1. Starting again replaces a
    // running animation (its onDone is not called).
    void start(platform::RunLoop& loop, double duration, Curve curve, std::function<void(double)> onStep,
               std::function<void()> onDone = {});
    void cancel();
    bool isRunning() const { return timer_.active(); }

private:
    void tick();

    platform::RunLoop* loop_ = nullptr;
    platform::RunLoopHandle timer_;
    double startTime_ = 0;
    double duration_ = 0;
    Curve curve_ = Curve::linear;
    std::shared_ptr<std::function<void(double)>> onStep_;
    std::function<void()> onDone_;
};

} // namespace kep::ui
