#pragma once
// The drawn editor's slot audio format: a whole WAV file, 16-bit mono PCM with the 44-byte
// header. Built on the sampler side's codec, so both editors read and write one format.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Shared/WavCodec.h"

namespace kep::vst3::winui {

using kep::WavPcm16;

// The samples and rate of a slot WAV; nothing for any other kind of file (another format, channel
// count or sample size, no data chunk, a data chunk running past the end, a rate outside
// 1..384000 Hz). Never reads past the bytes given.
std::optional<WavPcm16> decodeWavPcm16(std::span<const uint8_t> bytes);

// The 44-byte header and the samples (exactly 44 + 2n bytes). Empty when the rate lies outside
// 1..384000 Hz or the samples would not fit a WAV file: such audio cannot be stored.
std::vector<uint8_t> encodeWav16Mono(std::span<const int16_t> samples, int32_t sampleRate);

// Samples times 1/32768, so -32768 becomes -1.0.
std::vector<float> wavSamplesToFloat(std::span<const int16_t> samples);

} // namespace kep::vst3::winui
