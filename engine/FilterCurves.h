#pragma once
// Precomputed low-pass coefficients at one sample rate, so that a moving cutoff (LFO, velocity,
// smoothing) costs table look-ups instead of transcendental functions and divisions. Used on the
// audio thread only; the resonant section is filled in lazily per resonance.

#include <array>
#include <cstddef>
#include <cstdint>

namespace kep {

class FilterCurves {
public:
    static constexpr int32_t kLowpassSteps = 100; // parameter 0..99

    struct Section {
        double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    // Cutoff of the low-pass parameter p (0..99): 200 Hz at 0 up to about 15.4 kHz at 99,
    // never above 0.45 of the sample rate.
    static double lowpassCutoff(int32_t p, double sampleRate);
    // One low-pass section of the cascade for cos and sin of the cutoff angle and a divisor of
    // sin (2 Q).
    static Section lowpassSection(double cosW, double sinW, double divisor);

    void build(double sampleRate);
    double sampleRate() const { return sampleRate_; }
    // The three sections at parameter p (0..99) for the resonant section's divisor.
    const Section& fixedSection(int32_t p, int32_t section) const {
        return fixed_[static_cast<size_t>(p)][static_cast<size_t>(section)];
    }
    const Section& resonantSection(int32_t p, double divisor);

private:
    struct ResonanceRow {
        double divisor = -1.0;
        std::array<bool, kLowpassSteps> filled{};
        std::array<Section, kLowpassSteps> sections{};
    };

    double sampleRate_ = 0.0;
    std::array<double, kLowpassSteps> cos_{};
    std::array<double, kLowpassSteps> sin_{};
    std::array<std::array<Section, 2>, kLowpassSteps> fixed_{};
    // Every voice of a slot shares its resonance: six slots need at most six rows at a time.
    std::array<ResonanceRow, 8> rows_{};
    size_t nextRow_ = 0;
};

} // namespace kep
