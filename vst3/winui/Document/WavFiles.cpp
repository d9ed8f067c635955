/*
 * Thin wrappers over the shared WAV codec, so this editor's slot audio uses the same 16-bit mono
 * format as the sampler side.
 */
#include "vst3/winui/Document/WavFiles.h"

namespace kep::vst3::winui {

std::optional<WavPcm16> decodeWavPcm16(std::span<const uint8_t> bytes) {
    return kep::decodeWAV(bytes);
}

std::vector<uint8_t> encodeWav16Mono(std::span<const int16_t> samples, int32_t sampleRate) {
    auto bytes = kep::encodeWAV(samples, sampleRate);
    // A failed encode becomes an empty vector, which callers take to mean the audio cannot be
    // stored.
    return bytes ? std::move(*bytes) : std::vector<uint8_t>{};
}

std::vector<float> wavSamplesToFloat(std::span<const int16_t> samples) {
    return kep::int16SamplesToFloat(samples);
}

} // namespace kep::vst3::winui
