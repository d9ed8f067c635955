#pragma once
// The tolerant reader of WAV files a user imports: 8, 16, 24 and 32-bit integer PCM, 32 and
// 64-bit float, plain or extensible header, any channel count, reduced to one channel. A chunk
// cut short by the end of the file is read with the bytes that are there. Pure functions: no
// state, no file access.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kep::vst3::winui {

// One channel of audio at full scale 1.0.
struct DecodedAudio {
    std::vector<float> frames;
    double sampleRate = 0;
    // Frames the file's data chunk holds, which is more than `frames` when the read was cut.
    int64_t sourceFrameCount = 0;

    bool operator==(const DecodedAudio&) const = default;
};

// How several channels become one.
enum WavChannelMode : int {
    kWavChannelMix = 0,    // the mean of all channels
    kWavChannelFirst = 1,  // "LEFT"
    kWavChannelSecond = 2, // "RIGHT"; the first channel of a mono file
};

// Rates above this are refused: no real file carries them, and converting from them would ask for
// buffers beyond any slot.
inline constexpr uint32_t kMaxImportSampleRate = 384000;

// Nothing for anything that is not a readable WAV file of the formats above. With maxSeconds,
// at most lround(max(1, rate) * maxSeconds) frames are decoded (sourceFrameCount still tells the
// whole length), so a long file costs no more memory than the part that is kept.
std::optional<DecodedAudio> decodeWavToMono(std::span<const uint8_t> bytes, int channelMode,
                                            std::optional<double> maxSeconds = std::nullopt);

} // namespace kep::vst3::winui
