#pragma once
// One playing voice of a slot: where it is in the sample, how it loops, its LFO, filter,
// envelope, gains and glide. The sample is read without interpolation.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/PlaybackWindow.h"
#include "engine/VoiceFilter.h"

namespace kep {

// cos and sin of an angle in 0..pi/2 (crossfade gains), by their series around pi/4: within
// 1e-12 of the library functions at a fraction of their cost.
[[gnu::always_inline]] inline void quarterCosSin(double angle, double& c, double& s) {
    const double x = angle - std::numbers::pi / 4.0;
    const double x2 = x * x;
    // Even and odd parts of the series of cos(x) and sin(x), up to the 14th power.
    const double even =
        1.0 - x2 / 2.0 *
                  (1.0 - x2 / 12.0 *
                             (1.0 - x2 / 30.0 * (1.0 - x2 / 56.0 * (1.0 - x2 / 90.0 * (1.0 - x2 / 132.0 * (1.0 - x2 / 182.0))))));
    const double odd =
        x * (1.0 - x2 / 6.0 *
                       (1.0 - x2 / 20.0 *
                                  (1.0 - x2 / 42.0 * (1.0 - x2 / 72.0 * (1.0 - x2 / 110.0 * (1.0 - x2 / 156.0))))));
    // cos(pi/4 + x) and sin(pi/4 + x).
    constexpr double r = 0.70710678118654752440;
    c = r * (even - odd);
    s = r * (even + odd);
}

struct SampleVoice {
    enum PlayState : int32_t { kStopped = 0, kPlaying = 1, kLooping = 2 };
    enum EnvelopeState : int32_t { kAttack = 0, kSustain = 1, kRelease = 2, kDone = 3 };

    struct Start {
        const float* data = nullptr;
        int32_t frameCount = 0;
        double sampleRate = 0.0;
        PlaybackWindow window{};
        int32_t loopMode = 0;
        double increment = 0.0;
        double startPosition = 0.0;
        double attackFrames = 0.0;
        double releaseFrames = 0.0;
        float sampleGain = 1.0f;
        float left = 0.0f;
        float right = 0.0f;
    };

    // Sample.
    const float* data = nullptr;
    int32_t frameCount = 0;
    double sampleRate = 0.0;
    // Window.
    PlaybackWindow window{};
    // Playback.
    int32_t loopMode = 0;
    double increment = 0.0;
    double direction = 1.0;
    double position = 0.0;
    int32_t playState = kStopped;
    // LFO of trig mode.
    double lfoIncrement = 0.0;
    double lfoDepth = 0.0;
    double lfoDelayFrames = 0.0;
    double lfoPhase = 0.0;
    double lfoFrames = 0.0;
    int32_t lfoTarget = 0;
    int32_t lfoCachedRate = 0;
    int32_t lfoCachedDepth = 0;
    int32_t lfoCachedDelay = 0;
    int32_t lfoCachedTarget = 0;
    double lfoCachedSampleRate = 0.0;
    bool lfoValid = false;
    // On the low-pass the LFO is read every 16 frames: sin and cos of its phase at frame
    // lfoTurnAt (a count of frames like lfoFrames; negative: not set), and the turn by 16 frames.
    double lfoSine = 0.0;
    double lfoCosine = 1.0;
    double lfoTurnAt = -1.0;
    double lfoTurnCos = 1.0;
    double lfoTurnSin = 0.0;
    // Filter.
    VoiceFilter filter{};
    // Envelope.
    int32_t envelopeState = kDone;
    double level = 0.0;
    double attackStep = 0.0;
    double releaseStep = 0.0;
    double releaseFrames = 0.0;
    // Gains.
    float sampleGain = 1.0f;
    float currentLeft = 0.0f;
    float currentRight = 0.0f;
    float targetLeft = 0.0f;
    float targetRight = 0.0f;
    float smoothing = 1.0f;
    // Glide.
    double glideOffset = 0.0;
    double glideMultiplier = 1.0;
    double glideCoefficient = 0.0;
    int32_t glideCounter = 0;
    // Pitch bend of the voice's channel.
    double bendMultiplier = 1.0;
    bool active = false;
    // cos and sin of the last crossfade turn, which stays the same while pitch and window do.
    mutable double crossfadeTurn = 0.0;
    mutable double crossfadeTurnCos = 1.0;
    mutable double crossfadeTurnSin = 0.0;

    void start(const Start& s);

    void silence() {
        active = false;
        playState = kStopped;
    }

    // Releases the envelope from its current level.
    void release() {
        if (envelopeState == kDone) return;
        if (releaseFrames < 1.0) {
            level = 0.0;
            envelopeState = kDone;
        } else {
            releaseStep = 1.0 / releaseFrames;
            envelopeState = kRelease;
        }
    }

    // Takes a new release time while releasing.
    void setReleaseFrames(double frames) {
        releaseFrames = frames;
        if (envelopeState != kRelease) return;
        if (frames < 1.0) {
            level = 0.0;
            envelopeState = kDone;
        } else {
            releaseStep = 1.0 / frames;
        }
    }

    // Follows the slot's current window while the voice plays.
    void takeWindow(const PlaybackWindow& w, int32_t newLoopMode);

    // How many of the next frames (at most limit) read the sample plainly and advance without
    // reaching an end, a loop boundary or a crossfade, with a step of at most stepMax frames.
    int32_t plainFrames(double stepMax, int32_t limit) const;

    // A stretch of frames inside one loop crossfade, moving by a fixed step: the second read
    // position is sign x position + offset, and the gains (first, second) turn by a fixed angle
    // per frame, starting from the exact gains of read() at the first frame.
    struct CrossfadeRun {
        double sign = 1.0;
        double offset = 0.0;
        double first = 1.0;
        double second = 0.0;
        double turnCos = 1.0;
        double turnSin = 0.0;
    };
    // How many of the next frames (at most limit) lie in one crossfade without reaching an end, a
    // loop boundary or the crossfade's edge, when every frame moves by exactly step (> 0) frames;
    // 0 when the voice is not in a crossfade or too close to an edge.
    int32_t crossfadeFrames(double step, int32_t limit, CrossfadeRun& run) const;

    // Where the position may travel before the sample's end, its playback end or the loop's
    // boundaries, in the voice's direction and play state: [lo, hi].
    void boundarySpan(double& lo, double& hi) const;

    bool loopUsable() const {
        return (loopMode == 1 || loopMode == 2) && window.loopEnabled && window.loopHigh > window.loopLow;
    }

    [[gnu::always_inline]] float read() const {
        const int32_t last = frameCount - 1;
        auto index = [last](double x) {
            if (!(x > 0.0)) return 0;
            if (x >= static_cast<double>(last)) return last;
            return static_cast<int32_t>(x);
        };
        const double low = window.loopLow;
        const double high = window.loopHigh;
        if (!window.loopEnabled || !(low < high)) return data[index(position)];
        const bool up = direction > 0.0;
        if (loopMode == 1) {
            const double x = window.crossfadeLength;
            if (x <= 0.0) return data[index(position)];
            double h;
            double second;
            if (!window.postLoopCrossfade) {
                h = up ? high - position : position - low;
                second = up ? position - (high - low) : position + (high - low);
            } else {
                if (playState != kLooping) return data[index(position)];
                h = up ? position - low : high - position;
                second = up ? position + (high - low) : position - (high - low);
            }
            if (h < 0.0 || h >= x) return data[index(position)];
            const double f = (1.0 - h / x) * (std::numbers::pi / 2.0);
            double c = 0.0;
            double sn = 0.0;
            quarterCosSin(f, c, sn);
            return static_cast<float>(c * data[index(position)] + sn * data[index(second)]);
        }
        if (loopMode == 2) {
            const double dLow = position - low;
            const double dHigh = high - position;
            const bool looping = playState == kLooping;
            double boundary = 0.0;
            double d = 0.0;
            double c = 0.0;
            bool approaching = false;
            bool found = false;
            if (up) {
                if ((looping || high == window.end) && dHigh < window.alternateFadeHigh) {
                    approaching = true, boundary = high, d = dHigh, c = window.alternateFadeHigh, found = true;
                } else if (looping && dLow < window.alternateFadeLow) {
                    boundary = low, d = dLow, c = window.alternateFadeLow, found = true;
                }
            } else {
                if ((looping || low == window.end) && dLow < window.alternateFadeLow) {
                    approaching = true, boundary = low, d = dLow, c = window.alternateFadeLow, found = true;
                } else if (looping && dHigh < window.alternateFadeHigh) {
                    boundary = high, d = dHigh, c = window.alternateFadeHigh, found = true;
                }
            }
            if (!found || !(c > 0.0) || d < 0.0) return data[index(position)];
            const double second = 2.0 * boundary - position;
            const double angle = (approaching ? 1.0 - d / c : 1.0 + d / c) * (std::numbers::pi / 4.0);
            double cosine = 0.0;
            double sine = 0.0;
            quarterCosSin(angle, cosine, sine);
            const double g1 = approaching ? cosine : sine;
            const double g2 = approaching ? sine : cosine;
            return static_cast<float>(g1 * data[index(position)] + g2 * data[index(second)]);
        }
        return data[index(position)];
    }

    [[gnu::always_inline]] void advance(double factor) {
        if (playState == kStopped) return;
        position += factor * increment * direction;
        if (playState == kPlaying) {
            const bool reached = direction > 0.0 ? position >= window.end : position <= window.end;
            if (!reached) return;
            if (!loopUsable()) {
                playState = kStopped;
                return;
            }
            playState = kLooping;
        }
        const double low = window.loopLow;
        const double high = window.loopHigh;
        if (loopMode == 2) {
            int32_t reflections = 0;
            while (reflections < 8) {
                if (direction > 0.0 && position > high) {
                    direction = -1.0;
                    position = 2.0 * high - position;
                } else if (direction < 0.0 && position < low) {
                    direction = 1.0;
                    position = 2.0 * low - position;
                } else {
                    return;
                }
                ++reflections;
            }
            position = std::isnan(position) ? low : std::clamp(position, low, high);
        } else if (loopMode == 1) {
            if (direction > 0.0 && position >= high) {
                position = low + std::fmod(position - high, high - low);
            } else if (direction < 0.0 && position <= low) {
                position = high - std::fmod(low - position, high - low);
            }
        }
    }

    [[gnu::always_inline]] void glideStep() {
        if (glideOffset == 0.0) return;
        if (++glideCounter < 16) return;
        glideCounter = 0;
        glideOffset *= glideCoefficient;
        if (std::fabs(glideOffset) < 0.01) {
            glideOffset = 0.0;
            glideMultiplier = 1.0;
        } else {
            glideMultiplier = std::exp2(glideOffset / 12.0);
        }
    }
};

} // namespace kep
