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

} // namespace kep
