/*
 * Turns a slot's settings into a voice's playback window: start, end and loop point each sit at a
 * per-mille position of the sample range plus a frame offset, clamped into that range. Loop
 * bounds, playing direction and crossfade lengths then follow from those three points.
 */
#include "engine/PlaybackWindow.h"

#include <algorithm>
#include <cmath>

namespace kep {

namespace {

// Example: perMille 250, offset 0, first 100, last 500 gives round(0.25 * 400) + 100 = 200.
double pointInRange(int32_t perMille, int32_t offset, double first, double last) {
    const double range = last - first;
    const double at = std::round(perMille / 1000.0 * range) + first + offset;
    return std::clamp(at, first, last);
}

} // namespace

PlaybackWindow PlaybackWindow::compute(const SlotSettings& s) {
    PlaybackWindow w;
    const double first = s.sampleStartSmpl;
    // Raising last to at least first keeps the clamp bounds ordered, as std::clamp requires.
    const double last = std::max<double>(s.sampleEndSmpl, first);
    w.start = pointInRange(s.sampleStartPm, s.sampleStartOffsetSmpl, first, last);
    w.end = pointInRange(s.sampleEndPm, s.sampleEndOffsetSmpl, first, last);
    w.loopPoint = pointInRange(s.sampleLoopPm, s.sampleLoopOffsetSmpl, first, last);
    w.reversed = w.start > w.end;
    w.loopLow = std::min(w.end, w.loopPoint);
    w.loopHigh = std::max(w.end, w.loopPoint);
    w.loopEnabled = s.loopMode != 0 && w.loopHigh > w.loopLow;
    if (!w.loopEnabled) return w;

    // The crossfade is capped at half the loop and at the given percentage of the played span.
    const double x = std::min((w.loopHigh - w.loopLow) / 2.0, s.loopCrossfadePerc / 100.0 * std::fabs(w.end - w.start));
    // Mode 2 with a crossfade of at least one percent sets a fade at each loop end, each bounded
    // by the sample frames beyond that end.
    if (s.loopMode == 2 && s.loopCrossfadePerc >= 1) {
        w.alternateFadeLow = std::min(std::max(w.loopLow, 0.0), x);
        w.alternateFadeHigh = std::min(std::max(s.sampleLengthSmpl - w.loopHigh, 0.0), x);
        return w;
    }
    if (s.loopCrossfadePerc < 1) return w;

    const double roomBefore = std::max(w.loopLow, 0.0);
    const double roomAfter = std::max(s.sampleLengthSmpl - w.loopHigh, 0.0);
    const double leading = w.reversed ? roomAfter : roomBefore;
    const double trailing = w.reversed ? roomBefore : roomAfter;
    // The crossfade normally uses room on the leading side; when that is too short and the
    // trailing side has more, it moves after the loop.
    if (x > leading && leading < trailing) {
        w.postLoopCrossfade = true;
        w.crossfadeLength = std::min(x, trailing);
    } else {
        w.crossfadeLength = std::min(x, leading);
    }
    return w;
}

} // namespace kep
