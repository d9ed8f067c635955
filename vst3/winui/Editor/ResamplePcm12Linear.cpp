/*
 * Changes a sample rate by linear interpolation and rounds each output to a 12-bit step stored as
 * a multiple of 16.
 */
#include "vst3/winui/Editor/ResamplePcm12Linear.h"

#include <algorithm>
#include <cmath>

namespace kep::vst3::winui {

std::vector<int16_t> resamplePcm12Linear(std::span<const int16_t> samples, double ratio) {
    const size_t n = samples.size();
    if (!(ratio > 0) || !std::isfinite(ratio) || n < 2) return std::vector<int16_t>(samples.begin(), samples.end());
    // For example, 1000 samples at ratio 2 give 500, and at ratio 0.5 give 2000.
    const auto count = std::max<size_t>(1, static_cast<size_t>(std::trunc(static_cast<double>(n) / ratio)));
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        const double p = static_cast<double>(i) * ratio;
        // Both indices are clamped to the last sample, so positions at or past the end repeat it
        // instead of reading out of range.
        const size_t k = std::min(static_cast<size_t>(p), n - 1);
        const size_t k2 = std::min(k + 1, n - 1);
        const double t = p - static_cast<double>(k);
        // Dividing by 16 moves the value to 12-bit units before rounding: mixing 32 and 48 at t =
        // 0.5 gives 40 / 16 = 2.5, which rounds to 3 and is stored as 48.
        const double mixed = (samples[k2] * t + samples[k] * (1 - t)) / 16;
        const long v = std::clamp(std::lround(mixed), -2048L, 2047L);
        out[i] = static_cast<int16_t>(v * 16);
    }
    return out;
}

} // namespace kep::vst3::winui
