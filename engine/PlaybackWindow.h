#pragma once
// Where a voice plays in its sample: start, end, loop and crossfade lengths, in frames.

#include "engine/SlotSettings.h"

namespace kep {

struct PlaybackWindow {
    double start = 0.0;
    double end = 0.0;
    double loopPoint = 0.0;
    bool reversed = false;
    bool loopEnabled = false;
    double loopLow = 0.0;
    double loopHigh = 0.0;
    double crossfadeLength = 0.0;
    bool postLoopCrossfade = false;
    double alternateFadeLow = 0.0;
    double alternateFadeHigh = 0.0;

    // The window of a slot's (modulated) settings.
    static PlaybackWindow compute(const SlotSettings& settings);
};

} // namespace kep
