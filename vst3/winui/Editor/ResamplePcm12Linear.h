#pragma once
// The waveform dialog's rate change: linear interpolation, quantised to the 12 bits the slots keep
// (every output sample a multiple of 16).

#include <cstdint>
#include <span>
#include <vector>

namespace kep::vst3::winui {

// ratio = source rate / target rate. A ratio that is not above 0 (or not finite), or fewer than
// two samples, gives a plain copy; otherwise trunc(n / ratio) samples, at least 1.
std::vector<int16_t> resamplePcm12Linear(std::span<const int16_t> samples, double ratio);

} // namespace kep::vst3::winui
