#pragma once
// The system's one WAV format: mono 16-bit PCM, a 44-byte header and the frames. The reader
// accepts what the writer makes in substance (PCM, one channel, 16 bits), walking past any other
// chunks; everything else is refused by returning nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kep {

// Sample rates a WAV header may carry here; beyond them a byte rate would not fit its field and
// a rate conversion would ask for absurd buffers.
inline constexpr int64_t kMinSampleRate = 1;
inline constexpr int64_t kMaxSampleRate = 384000;

inline constexpr size_t kWavHeaderSize = 44;

struct WavPcm16 {
    std::vector<int16_t> samples;
    int32_t sampleRate = 0;  // always within kMinSampleRate..kMaxSampleRate

    bool operator==(const WavPcm16&) const = default;
};

// The 44-byte header and the frames. Nothing when the rate lies outside 1..384000 Hz or the
// frames do not fit a RIFF size field.
std::optional<std::vector<uint8_t>> encodeWAV(std::span<const int16_t> samples, int64_t sampleRate);

// The frames of such a WAV where they lie in its bytes: little-endian 16-bit words.
struct WavPcm16Frames {
    std::span<const uint8_t> bytes;  // two per frame
    int32_t sampleRate = 0;

    size_t frameCount() const { return bytes.size() / 2; }
};

// Nothing unless the buffer holds a PCM, mono, 16-bit "fmt " chunk with a rate in 1..384000 Hz
// and a "data" chunk of at least one frame lying wholly inside the buffer. Later "fmt " and
// "data" chunks replace earlier ones; an odd last data byte is ignored.
std::optional<WavPcm16> decodeWAV(std::span<const uint8_t> bytes);
// The same reading without copying the frames out.
std::optional<WavPcm16Frames> findWAVFrames(std::span<const uint8_t> bytes);

// Each frame times 2^-15: -32768 becomes -1.0.
std::vector<float> int16SamplesToFloat(std::span<const int16_t> samples);

} // namespace kep
