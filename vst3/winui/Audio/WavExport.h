#pragma once
// Slot audio prepared for a WAV export: low rates raised to 44100 Hz (sample and hold), the slot's
// gain applied.

#include <cstdint>
#include <span>
#include <vector>

namespace kep::vst3::winui {

struct WavExport {
    std::vector<int16_t> samples;
    int32_t sampleRate = 0;

    bool operator==(const WavExport&) const = default;
};

inline constexpr int32_t kExportSampleRate = 44100;
// Rates below this are exported as they are: raising a rate of a few hertz to 44100 Hz would ask
// for an output of unbounded length.
inline constexpr int32_t kMinRaisedExportRate = 1000;

// Rates from 1000 to 44099 Hz become 44100 Hz with round(count * 44100 / rate) samples (at least
// 1), each the input sample at trunc(i * rate / 44100). Other rates are kept. A gain other than 0
// multiplies by 10^(gain / 20), rounding halves away from zero and clamping to 16 bits.
WavExport prepareWavExport(std::span<const int16_t> samples, int32_t sampleRate, int32_t gainDb);

} // namespace kep::vst3::winui
