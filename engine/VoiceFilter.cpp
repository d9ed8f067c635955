/*
 * The filter stage of one voice: update turns a block's parameters into high-pass coefficients, a
 * drive target and a low-pass target, and process runs each frame through high-pass, clipped drive
 * and low-pass. Each stage fades in or out by mixStep_ per frame. While the low-pass cutoff glides
 * or is pushed by the LFO or velocity, its coefficients are recomputed every 16 frames, from the
 * shared FilterCurves table when its rate matches and directly otherwise. After restart, the next
 * update jumps every smoothed value to its target instead of gliding.
 */
#include "engine/VoiceFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kep {

namespace {

// Zero, negative and NaN rates all take the fallback, since NaN > 0 is false.
double positiveRateOr(double fs, double fallback) { return fs > 0.0 ? fs : fallback; }

} // namespace

void VoiceFilter::update(const Parameters& p) {
    // Unchanged parameters skip all coefficient work, but a restart since the last call must still
    // settle the smoothed values.
    if (valid_ && p == params_) {
        if (firstUse_) {
            firstUseStep();
            refreshLowpass();
        }
        return;
    }
    params_ = p;
    valid_ = true;
    const double fs = positiveRateOr(p.sampleRate, 44100.0);

    hpOn_ = p.hpf > 0;
    if (hpOn_) {
        // Exponential cutoff: hpf 50 gives 20 * 20 = 400 Hz and hpf 100 gives 8000 Hz, never above
        // 0.45 of the rate.
        const double fc = std::min(20.0 * std::pow(400.0, std::min(p.hpf, 100) / 100.0), 0.45 * fs);
        const double w = 2.0 * std::numbers::pi * std::max(1.0, fc) / fs;
        const double cw = std::cos(w);
        const double sw = std::sin(w);
        const double q2 = std::max(1.3065629648763766 *
                                       std::pow(7.653668647301795, std::clamp(p.hpfReso, 0, 100) / 100.0),
                                   0.01);
        const double alphas[2] = {sw / 1.082392200292394, sw / (2.0 * q2)};
        for (size_t i = 0; i < 2; ++i) {
            const double a0 = 1.0 + alphas[i];
            Biquad& b = hp_[i];
            b.b0 = (1.0 + cw) / 2.0 / a0;
            b.b2 = b.b0;
            b.b1 = -(1.0 + cw) / a0;
            b.a1 = -2.0 * cw / a0;
            b.a2 = (1.0 - alphas[i]) / a0;
        }
    }

    driveOn_ = p.gain > 0;
    // Up to +24 dB: gain 50 gives 10^0.6, about 3.98, and gain 100 about 15.85.
    driveTarget_ = static_cast<float>(std::pow(10.0, std::clamp(p.gain, 0, 100) / 100.0 * 24.0 / 20.0));
    driveSmoothing_ = p.sampleRate > 0.0 ? static_cast<float>(1.0 - std::exp(-1.0 / (0.003 * p.sampleRate))) : 1.0f;

    lpResonanceDivisor_ =
        2.0 * std::max(1.9318516525781366 * std::pow(5.176380902050415, std::clamp(p.lpfReso, 0, 100) / 100.0), 0.01);
    lpTarget_ = std::clamp(p.lpf, 0, 100);
    cutoffSmoothing_ = p.sampleRate > 0.0 ? 1.0 - std::exp(-16.0 / (0.003 * p.sampleRate)) : 1.0;
    lfoDrivesLp_ = p.lfoTarget == 1;
    // Forces the low-pass cutoff to be recomputed at the next frame.
    framesUntilUpdate_ = 0;
    // A fade of about 4 ms: at 44100 Hz that is 176.4 frames, so each frame moves a mix by about
    // 0.0057.
    const double mixFrames = p.sampleRate > 0.0 ? 0.004 * p.sampleRate : 176.4;
    mixStep_ = mixFrames > 1.0 ? static_cast<float>(1.0 / mixFrames) : 1.0f;

    if (firstUse_) firstUseStep();
    refreshLowpass();
}

void VoiceFilter::firstUseStep() {
    lpSmoothed_ = lpTarget_;
    lpInUse_ = lpTarget_;
    hpMix_ = hpOn_ ? 1.0f : 0.0f;
    // The low-pass starts fully in only when its set cutoff is below 100; otherwise it fades in
    // when modulation engages it.
    lpMix_ = params_.lpf < 100 ? 1.0f : 0.0f;
    driveCurrent_ = driveTarget_;
    firstUse_ = false;
}

void VoiceFilter::refreshLowpass() {
    // The low-pass runs while anything can pull the cutoff below 100 or the smoothed cutoff has
    // not reached its target.
    lpNeeded_ = params_.lpf < 100 || params_.velToLpf > 0 || (lfoDrivesLp_ && params_.lfoDepth > 0) ||
                lpSmoothed_ != lpTarget_;
    lpInUse_ = lowpassParameter(lpSmoothed_);
    // Coefficients are never built for 100; engagement is decided from lpInUse_ being below 100.
    if (lpNeeded_) computeLowpass(std::min(lpInUse_, 99));
}

void VoiceFilter::computeLowpass(int32_t p) {
    lpCoefficientParam_ = p;
    const double fs = positiveRateOr(params_.sampleRate, 44100.0);
    FilterCurves::Section sections[3];
    // The table is used only when it was built for exactly this rate.
    if (curves_ != nullptr && curves_->sampleRate() == fs) {
        sections[0] = curves_->fixedSection(p, 0);
        sections[1] = curves_->fixedSection(p, 1);
        sections[2] = curves_->resonantSection(p, lpResonanceDivisor_);
    } else {
        const double w = 2.0 * std::numbers::pi * std::max(1.0, FilterCurves::lowpassCutoff(p, fs)) / fs;
        const double cw = std::cos(w);
        const double sw = std::sin(w);
        sections[0] = FilterCurves::lowpassSection(cw, sw, 1.035276180410083);
        sections[1] = FilterCurves::lowpassSection(cw, sw, 1.4142135623730951);
        sections[2] = FilterCurves::lowpassSection(cw, sw, lpResonanceDivisor_);
    }
    for (size_t i = 0; i < 3; ++i) {
        Biquad& b = lp_[i];
        b.b0 = sections[i].b0;
        b.b1 = sections[i].b1;
        b.b2 = sections[i].b2;
        b.a1 = sections[i].a1;
        b.a2 = sections[i].a2;
    }
}

void VoiceFilter::restart() {
    for (Biquad& b : hp_) b.clear();
    for (Biquad& b : lp_) b.clear();
    firstUse_ = true;
    framesUntilUpdate_ = 0;
    lfoModulation_ = 0.0;
}

void VoiceFilter::setVelocityOffset(double offset) {
    if (offset == velocityOffset_) return;
    velocityOffset_ = offset;
    framesUntilUpdate_ = 0;
}

float VoiceFilter::process(float x) {
    float out = x;

    if (hpOn_ || hpMix_ > 0.0f) {
        // A high-pass faded fully out starts again from cleared histories.
        if (hpMix_ <= 0.0f) {
            hp_[0].clear();
            hp_[1].clear();
        }
        const float y1 = static_cast<float>(hp_[0].run(out));
        const float y = static_cast<float>(hp_[1].run(y1));
        hpMix_ = std::clamp(hpMix_ + (hpOn_ ? mixStep_ : -mixStep_), 0.0f, 1.0f);
        out = out + (y - out) * hpMix_;
    }

    if (driveOn_ || driveCurrent_ != 1.0f) {
        driveCurrent_ += (driveTarget_ - driveCurrent_) * driveSmoothing_;
        // Snaps within 0.01% of the target so that, once the target is 1, the stage stops running.
        if (std::fabs(driveTarget_ - driveCurrent_) < 1e-4f * driveTarget_) driveCurrent_ = driveTarget_;
        out = std::clamp(out * driveCurrent_, -1.0f, 1.0f);
    }

    bool engaged = false;
    if (lpNeeded_) {
        if (lfoDrivesLp_ || velocityOffset_ > 0.0 || lpSmoothed_ != lpTarget_) {
            // The cutoff moves only every 16 frames; setVelocityOffset zeroes the counter to apply
            // a change at once.
            if (framesUntilUpdate_ < 1) {
                framesUntilUpdate_ = 16;
                lpSmoothed_ += (lpTarget_ - lpSmoothed_) * cutoffSmoothing_;
                if (std::fabs(lpTarget_ - lpSmoothed_) < 0.5) lpSmoothed_ = lpTarget_;
                const double wanted = lpSmoothed_ + velocityOffset_ + (lfoDrivesLp_ ? lfoModulation_ : 0.0);
                lpInUse_ = lowpassParameter(wanted);
                const int32_t p = std::min(lpInUse_, 99);
                if (p != lpCoefficientParam_) computeLowpass(p);
            }
            --framesUntilUpdate_;
        }
        engaged = lpInUse_ < 100;
        // Disengaged and faded out: the biquads are skipped, so their states go stale until the
        // fade-in below resets them.
        if (!engaged && lpMix_ <= 0.0f) return out;
    } else if (lpMix_ <= 0.0f) {
        return out;
    }

    if (lpMix_ <= 0.0f) {
        // Start from the steady state of the current input so the fade-in does not thump.
        for (Biquad& b : lp_) {
            // These are the states a constant input would leave if the output had equalled it.
            b.s1 = (b.b1 + b.b2 - b.a1 - b.a2) * out;
            b.s2 = (b.b2 - b.a2) * out;
        }
    }
    float y = out;
    for (Biquad& b : lp_) y = static_cast<float>(b.run(y));
    lpMix_ = std::clamp(lpMix_ + (engaged ? mixStep_ : -mixStep_), 0.0f, 1.0f);
    return out + (y - out) * lpMix_;
}


} // namespace kep
