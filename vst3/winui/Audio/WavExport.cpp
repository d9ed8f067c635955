/*
 * Prepares int16 slot audio for export: rates from kMinRaisedExportRate up to 44099 Hz are raised
 * to 44100 Hz by repeating samples, then a nonzero gain in decibels scales every sample.
 */
#include "vst3/winui/Audio/WavExport.h"

#include <algorithm>
#include <cmath>

namespace kep::vst3::winui {

namespace {

int16_t applyGain(int16_t value, double factor) {
    const double product = static_cast<double>(value) * factor;
    // 0 times an infinite factor is NaN: that sample stays silent.
    if (std::isnan(product)) return 0;
    // Adding the largest double below one half, then truncating, rounds halves away from zero: 2.5
    // gives 3 and -2.5 gives -3, while 0.49999999999999994 still gives 0.
    const double rounded = std::trunc(product + std::copysign(0.49999999999999994, product));
    // Results beyond 16 bits saturate instead of wrapping.
    return static_cast<int16_t>(std::clamp(rounded, -32768.0, 32767.0));
}

} // namespace

WavExport prepareWavExport(std::span<const int16_t> samples, int32_t sampleRate, int32_t gainDb) {
    WavExport result{{samples.begin(), samples.end()}, sampleRate};

    if (sampleRate >= kMinRaisedExportRate && sampleRate < kExportSampleRate && !samples.empty()) {
        const double ratio = static_cast<double>(sampleRate) / static_cast<double>(kExportSampleRate);
        const size_t count = samples.size();
        // Example: 100 samples at 8000 Hz give a ratio of about 0.1814, and 100 / 0.1814 rounds to
        // 551 samples.
        long length = std::lround(static_cast<double>(count) / ratio);
        // Any length below 2 becomes 1, so the output always keeps at least one sample.
        if (length < 2) length = 1;
        result.samples.resize(static_cast<size_t>(length));
        for (size_t i = 0; i < result.samples.size(); ++i) {
            // Each output sample repeats the input sample at or before its time, clamped to the
            // last one.
            const size_t source = std::min(count - 1, static_cast<size_t>(std::trunc(static_cast<double>(i) * ratio)));
            result.samples[i] = samples[source];
        }
        result.sampleRate = kExportSampleRate;
    }

    if (gainDb != 0) {
        // Example: +6 dB gives a factor of about 1.995, and -6 dB about 0.501.
        const double factor = std::pow(10.0, static_cast<double>(gainDb) / 20.0);
        for (int16_t& value : result.samples) value = applyGain(value, factor);
    }
    return result;
}

} // namespace kep::vst3::winui
