/*
 * Holds the cutoff curve and biquad low-pass coefficients of each parameter step: build fills
 * cosine, sine and two fixed sections per step for one sample rate, and resonantSection adds a
 * third section per resonance divisor, computed at first use and cached. Call build before any
 * look-up, and again when the rate changes.
 */
#include "engine/FilterCurves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kep {

double FilterCurves::lowpassCutoff(int32_t p, double sampleRate) {
    // For example, p = 0 gives 200 Hz and p = 50 gives 200 × √80 ≈ 1789 Hz.
    return std::min(200.0 * std::pow(80.0, p / 100.0), 0.45 * sampleRate);
}

FilterCurves::Section FilterCurves::lowpassSection(double cw, double sw, double divisor) {
    const double alpha = sw / divisor;
    const double a0 = 1.0 + alpha;
    Section s;
    s.b0 = (1.0 - cw) / 2.0 / a0;
    s.b2 = s.b0;
    s.b1 = (1.0 - cw) / a0;
    s.a1 = -2.0 * cw / a0;
    s.a2 = (1.0 - alpha) / a0;
    return s;
}

void FilterCurves::build(double sampleRate) {
    sampleRate_ = sampleRate;
    for (int32_t p = 0; p < kLowpassSteps; ++p) {
        const auto i = static_cast<size_t>(p);
        const double w = 2.0 * std::numbers::pi * std::max(1.0, lowpassCutoff(p, sampleRate)) / sampleRate;
        cos_[i] = std::cos(w);
        sin_[i] = std::sin(w);
        fixed_[i][0] = lowpassSection(cos_[i], sin_[i], 1.035276180410083);
        fixed_[i][1] = lowpassSection(cos_[i], sin_[i], 1.4142135623730951);
    }
    // A divisor of -1 matches no real resonance, so every cached row is refilled at the new rate.
    for (ResonanceRow& row : rows_) row.divisor = -1.0;
}

const FilterCurves::Section& FilterCurves::resonantSection(int32_t p, double divisor) {
    ResonanceRow* row = nullptr;
    for (ResonanceRow& r : rows_)
        if (r.divisor == divisor) row = &r;
    // With no row for this divisor, the next row in turn is taken over and its cached sections
    // cleared.
    if (row == nullptr) {
        row = &rows_[nextRow_];
        nextRow_ = (nextRow_ + 1) % rows_.size();
        row->divisor = divisor;
        row->filled.fill(false);
    }
    const auto i = static_cast<size_t>(p);
    if (!row->filled[i]) {
        row->sections[i] = lowpassSection(cos_[i], sin_[i], divisor);
        row->filled[i] = true;
    }
    return row->sections[i];
}

} // namespace kep
