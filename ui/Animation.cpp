#include "ui/Animation.h"

#include <algorithm>
#include <cmath>

namespace kep::ui {

namespace {

// y of the Bézier (0,0) (x1,y1) (x2,y2) (1,1) at the parameter whose x is t.
double cubicBezier(double x1, double y1, double x2, double y2, double t) {
    auto coord = [](double p1, double p2, double s) {
        const double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    double lo = 0, hi = 1, s = t;
    for (int i = 0; i < 40; ++i) {
        const double x = coord(x1, x2, s);
        if (std::fabs(x - t) < 1e-7) break;
        if (x < t) lo = s;
        else hi = s;
        s = (lo + hi) / 2;
    }
    return coord(y1, y2, s);
}

} // namespace

double applyCurve(Curve curve, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case Curve::linear: return t;
    case Curve::easeIn: return cubicBezier(0.42, 0, 1, 1, t);
    case Curve::easeOut: return cubicBezier(0, 0, 0.58, 1, t);
    case Curve::easeInOut: return cubicBezier(0.42, 0, 0.58, 1, t);
    }
    return t;
}

void Animation::start(platform::RunLoop& loop, double duration, Curve curve, std::function<void(double)> onStep,
                      std::function<void()> onDone) {
    cancel();
    loop_ = &loop;
    startTime_ = loop.now();
    duration_ = duration;
    curve_ = curve;
    if (!(duration > 0)) {
        if (onStep) onStep(1);
        if (onDone) onDone();
        return;
    }
    onStep_ = std::make_shared<std::function<void(double)>>(std::move(onStep));
    onDone_ = std::move(onDone);
    // Held by a local copy: the step may cancel or restart this animation.
    if (auto step = onStep_; *step) (*step)(0);
    if (!onStep_) return;
    timer_ = loop.scheduleRepeating(kFrameInterval, [this] { tick(); });
}

void Animation::cancel() {
    timer_.cancel();
    onStep_ = nullptr;
    onDone_ = nullptr;
}

void Animation::tick() {
    const double t = (loop_->now() - startTime_) / duration_;
    if (t < 1) {
        if (auto step = onStep_; step && *step) (*step)(applyCurve(curve_, t));
        return;
    }
    timer_.cancel();
    // Moved out first: the callbacks may start this animation again or destroy its owner.
    auto step = std::move(onStep_);
    auto done = std::move(onDone_);
    onStep_ = nullptr;
    onDone_ = nullptr;
    if (step && *step) (*step)(1);
    if (done) done();
}

} // namespace kep::ui
