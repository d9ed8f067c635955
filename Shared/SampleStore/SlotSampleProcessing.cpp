/*
 * Holds the number work behind the waveform editor and the sample export. Rounding is a single
 * helper that every conversion here uses, so float-to-integer steps saturate instead of
 * overflowing. cutWindow turns an editor window into a frame range that keeps at least one frame.
 * Linear resampling re-quantises each output frame to the 12-bit grid, and the export path first
 * raises low rates to 44100 Hz by picking frames, then applies gain with 16-bit clipping.
 */
#include "Shared/SampleStore/SlotSampleProcessing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kep {

namespace {
constexpr int64_t kExportRate = 44100;
}

int64_t roundHalfAwayFromZero(double value) {
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);  // halves away from zero
    // 9223372036854775807.0 is rounded to 2^63 as a double, which int64_t cannot hold, so that
    // value and anything above it saturate rather than being cast.
    if (rounded >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (rounded <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(rounded);
}

std::optional<FrameCut> cutWindow(int64_t frameCount, int64_t start, int64_t end) {
    if (frameCount <= 0) return std::nullopt;
    // A start past the end becomes the last frame. Example: frameCount 10, start 12 gives first 9;
    // start -3 gives 0.
    const int64_t first = std::min(std::max<int64_t>(start, 0), std::max<int64_t>(frameCount - 1, 0));
    // The lower bound first + 1 keeps at least one frame. Example: frameCount 10, first 0, end 20
    // gives last 10.
    const int64_t last = std::clamp(end, std::min(first + 1, frameCount), frameCount);
    if (first >= last) return std::nullopt;
    return FrameCut{first, last};
}

std::vector<int16_t> resampleLinear12Bit(std::span<const int16_t> frames, double step) {
    const auto n = static_cast<int64_t>(frames.size());
    // !(step > 0) also catches NaN.
    if (!(step > 0) || n <= 1) return {frames.begin(), frames.end()};
    // Output length is n / step, truncated, and at least 1. Example: n 4, step 0.5 gives m 8.
    const int64_t m = std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(n) / step));
    std::vector<int16_t> out(static_cast<size_t>(m));
    for (int64_t i = 0; i < m; ++i) {
        const double p = static_cast<double>(i) * step;
        // Past the last frame, a and b are both n - 1, so the output repeats the last frame
        // however large f gets.
        const int64_t a = std::min(static_cast<int64_t>(p), n - 1);
        const int64_t b = std::min(a + 1, n - 1);
        const double f = p - static_cast<double>(a);
        // Example: p 1.5 gives a 1, b 2, f 0.5, the mean of frames 1 and 2. The factor 0.0625
        // moves the value onto the 12-bit scale, and the * 16 below moves it back.
        const double v = (frames[b] * f + (1.0 - f) * frames[a]) * 0.0625;
        out[i] = static_cast<int16_t>(std::clamp<int64_t>(roundHalfAwayFromZero(v), -2048, 2047) * 16);
    }
    return out;
}

RateAndFrames resampleAndGain(std::span<const int16_t> frames, int64_t sampleRate, int64_t gainDb) {
    RateAndFrames result{{frames.begin(), frames.end()}, sampleRate};
    const auto n = static_cast<int64_t>(frames.size());
    if (sampleRate >= 1 && sampleRate < kExportRate && n > 0) {
        const double c = static_cast<double>(sampleRate) / static_cast<double>(kExportRate);
        // Example: rate 22050 and n 3 give c 0.5 and m 6. Output frame 3 reads position 1.5,
        // truncated to frame 1.
        const int64_t m = std::max<int64_t>(1, roundHalfAwayFromZero(static_cast<double>(n) / c));
        result.frames.resize(static_cast<size_t>(m));
        for (int64_t i = 0; i < m; ++i) {
            result.frames[i] = frames[std::min(static_cast<int64_t>(static_cast<double>(i) * c), n - 1)];
        }
        result.sampleRate = kExportRate;
    }
    // Gain is applied after resampling, whether or not the rate changed. +6 dB is a factor of
    // about 1.995, clipped to 16 bits.
    if (gainDb != 0) {
        const double factor = std::pow(10.0, static_cast<double>(gainDb) / 20.0);
        for (int16_t& frame : result.frames) {
            frame = static_cast<int16_t>(std::clamp<int64_t>(roundHalfAwayFromZero(frame * factor), -32768, 32767));
        }
    }
    return result;
}

} // namespace kep
