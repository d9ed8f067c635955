#include "engine/SampleVoice.h"

namespace kep {

void SampleVoice::start(const Start& s) {
    data = s.data;
    frameCount = s.frameCount;
    sampleRate = s.sampleRate;
    window = s.window;
    loopMode = (s.loopMode >= 0 && s.loopMode <= 2) ? s.loopMode : 0;
    direction = window.reversed ? -1.0 : 1.0;
    increment = std::max(s.increment, 0.0);
    position = s.startPosition;

    playState = increment == 0.0 ? kStopped : kPlaying;
    if (s.startPosition == window.end) playState = loopUsable() ? kLooping : kStopped;

    if (s.attackFrames < 1.0) {
        level = 1.0;
        envelopeState = kSustain;
    } else {
        level = 0.0;
        envelopeState = kAttack;
        attackStep = 1.0 / s.attackFrames;
    }
    releaseFrames = s.releaseFrames;
    releaseStep = 0.0;

    sampleGain = s.sampleGain;
    currentLeft = targetLeft = s.left;
    currentRight = targetRight = s.right;
    smoothing = 1.0f;

    lfoPhase = 0.0;
    lfoFrames = 0.0;
    filter.restart();
    glideOffset = 0.0;
    glideMultiplier = 1.0;
    glideCoefficient = 0.0;
    glideCounter = 0;

    active = playState != kStopped && data != nullptr && frameCount > 0;
}

void SampleVoice::takeWindow(const PlaybackWindow& w, int32_t newLoopMode) {
    newLoopMode = (newLoopMode >= 0 && newLoopMode <= 2) ? newLoopMode : 0;
    const bool keepsAlternating = playState == kLooping && loopMode == 2 && newLoopMode == 2;
    window = w;
    loopMode = newLoopMode;
    if (!keepsAlternating) direction = w.reversed ? -1.0 : 1.0;
    if (playState == kLooping && !loopUsable()) playState = kPlaying;
}

int32_t SampleVoice::plainFrames(double stepMax, int32_t limit) const {
    if (playState == kStopped || data == nullptr || frameCount < 2 || !(stepMax > 0.0) || limit < 1) return 0;
    const double low = window.loopLow;
    const double high = window.loopHigh;
    const bool up = direction > 0.0;
    const bool looping = playState == kLooping;
    // Positions stay within [lo, hi]: inside the sample, short of the end or loop boundaries and
    // outside every crossfade zone.
    double lo = 0.0;
    double hi = static_cast<double>(frameCount - 1);
    if (looping) {
        lo = std::max(lo, low);
        hi = std::min(hi, high);
    } else if (up) {
        hi = std::min(hi, window.end);
    } else {
        lo = std::max(lo, window.end);
    }
    if (window.loopEnabled && low < high) {
        if (loopMode == 1 && window.crossfadeLength > 0.0) {
            const double x = window.crossfadeLength;
            if (!window.postLoopCrossfade) {
                if (up)
                    hi = std::min(hi, high - x);
                else
                    lo = std::max(lo, low + x);
            } else if (looping) {
                if (up)
                    lo = std::max(lo, low + x);
                else
                    hi = std::min(hi, high - x);
            }
        } else if (loopMode == 2) {
            const bool approachHigh = up && (looping || high == window.end);
            const bool approachLow = !up && (looping || low == window.end);
            if (approachHigh || (!up && looping)) hi = std::min(hi, high - window.alternateFadeHigh);
            if (approachLow || (up && looping)) lo = std::max(lo, low + window.alternateFadeLow);
        }
    }
    if (!(position >= lo && position <= hi)) return 0;
    const double room = up ? hi - position : position - lo;
    const double steps = std::floor(room / stepMax) - 1.0;
    if (!(steps >= 1.0)) return 0;
    return steps >= limit ? limit : static_cast<int32_t>(steps);
}

} // namespace kep
