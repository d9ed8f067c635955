#pragma once
// The filter stage of one voice: a 4-pole high-pass, a drive gain with clipping and a 6-pole
// low-pass, each switched in and out with a short crossfade so that nothing clicks.

#include <array>
#include <cstdint>

#include "engine/FilterCurves.h"

namespace kep {

class VoiceFilter {
public:
    struct Parameters {
        int32_t hpf = 0;
        int32_t gain = 0;
        int32_t lpf = 100;
        int32_t velToLpf = 0;
        int32_t lfoDepth = 0;
        int32_t lfoTarget = 0;
        int32_t hpfReso = 0;
        int32_t lpfReso = 0;
        double sampleRate = 44100.0;
        bool operator==(const Parameters&) const = default;
    };

    // Once per block: recomputes coefficients only when a parameter changed.
    void update(const Parameters& parameters);

    // At a voice start: clears the histories and lets the next update settle every smoothed value.
    void restart();

    float process(float x);

    // Shared cutoff table for the voice's sample rate (may be null).
    void setCurves(FilterCurves* curves) { curves_ = curves; }

    // Low-pass modulation of the LFO (-100..100), written per frame by the voice.
    void setLfoModulation(double modulation) { lfoModulation_ = modulation; }

    // Velocity's push on the low-pass cutoff (0..100); a change is applied at the next frame.
    void setVelocityOffset(double offset);

    double velocityOffset() const { return velocityOffset_; }
    int32_t lowpassInUse() const { return lpInUse_; }
    bool lowpassNeeded() const { return lpNeeded_; }
    float highpassMix() const { return hpMix_; }
    float lowpassMix() const { return lpMix_; }
    float driveGain() const { return driveCurrent_; }
    // Frames until the low-pass cutoff is next recomputed (0 or less: at the next frame).
    int32_t framesUntilUpdate() const { return framesUntilUpdate_; }

    // The low-pass parameter (0..100) for a wanted cutoff value: the nearest integer, halves away
    // from zero, without a library call (the frame loops run it every 16 frames per voice).
    static int32_t lowpassParameter(double wanted) {
        if (!(wanted > -1000.0 && wanted < 1000.0)) return wanted > 0.0 ? 100 : 0; // NaN counts as 0
        const auto whole = static_cast<int32_t>(wanted);
        const double rest = wanted - whole;
        const int32_t rounded = whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
        return rounded < 0 ? 0 : (rounded > 100 ? 100 : rounded);
    }

private:
    friend struct FilterLaneAccess;

    struct Biquad {
        double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double s1 = 0.0, s2 = 0.0;

        double run(double x) {
            const double y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            return y;
        }
        void clear() { s1 = s2 = 0.0; }
    };

    void firstUseStep();
    void refreshLowpass();
    void computeLowpass(int32_t p);

    Parameters params_{};
    FilterCurves* curves_ = nullptr;
    double lpResonanceDivisor_ = 2.0 * 1.9318516525781366;
    bool valid_ = false;
    std::array<Biquad, 2> hp_{};
    std::array<Biquad, 3> lp_{};
    float hpMix_ = 0.0f;
    float mixStep_ = 1.0f;
    float lpMix_ = 0.0f;
    float driveCurrent_ = 1.0f;
    float driveTarget_ = 1.0f;
    float driveSmoothing_ = 1.0f;
    int32_t lpTarget_ = 100;
    int32_t lpInUse_ = 100;
    int32_t lpCoefficientParam_ = -1;
    int32_t framesUntilUpdate_ = 0;
    double lfoModulation_ = 0.0;
    double velocityOffset_ = 0.0;
    double lpSmoothed_ = 100.0;
    double cutoffSmoothing_ = 1.0;
    bool firstUse_ = true;
    bool hpOn_ = false;
    bool driveOn_ = false;
    bool lpNeeded_ = false;
    bool lfoDrivesLp_ = false;
};

} // namespace kep
