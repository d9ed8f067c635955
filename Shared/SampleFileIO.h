#pragma once
// Audio files into the house sample format: one channel of floats from any file the platform
// decodes, 12-bit resolution, 32000 Hz and at most 30 seconds, stored as a mono 16-bit WAV.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

namespace kep {

class SampleFileIOError : public std::runtime_error {
public:
    enum class Kind {
        emptyFile,       // no frames, or a conversion produced nothing
        unreadableFile,  // a conversion could not be made or failed
    };
    explicit SampleFileIOError(Kind kind);
    Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

inline constexpr double kHouseSampleRate = 32000.0;
inline constexpr double kMaxSampleSeconds = 30.0;

// Channel picks: all channels mixed, the first, or the second (the first of a mono file).
// Any other value picks the first.
inline constexpr int kChannelMix = 0;
inline constexpr int kChannelLeft = 1;
inline constexpr int kChannelRight = 2;

struct MonoSamples {
    std::vector<float> samples;
    double sampleRate = 0;
    int64_t fileFrames = 0;  // frames in the whole file, which may be more than were read
};

// Decodes at most maxFrames frames (all when absent) of one channel pick; the decoder reads NaN
// and infinite samples as 0. Throws platform::AudioFileError when the file cannot be opened or
// decoded, SampleFileIOError emptyFile when it holds no frames.
MonoSamples readSampleFile(const std::filesystem::path& file, int channel,
                           std::optional<int64_t> maxFrames = std::nullopt);
// The same with every sample on the 12-bit grid (twelveBitFloat).
MonoSamples readSampleFile12Bit(const std::filesystem::path& file, int channel,
                                std::optional<int64_t> maxFrames = std::nullopt);

// Band-limited rate conversion. Rates less than half a hertz apart return the samples unchanged
// with fromRate. Throws emptyFile for no samples or no result, unreadableFile for rates outside
// 1..384000 Hz or a ratio beyond 1:256.
MonoSamples resampleMono(std::span<const float> samples, double fromRate, double toRate);

// The 12-bit value of x (-2048..2047, x * 2048 rounded half away from zero) as int16 (times 16)
// and as float (that int16 * 2^-15). NaN gives 0; infinities clamp.
int16_t twelveBitInt16(float x);
float twelveBitFloat(float x);

// round(max(1, rate) * 30) frames.
int64_t thirtySecondFrameLimit(double rate);
// That limit when frameCount exceeds it; nothing when the frames fit (exactly 30 s fits).
std::optional<int64_t> sampleFrameLimit(int64_t frameCount, double rate);

struct ImportedSample {
    std::vector<uint8_t> wav;  // mono 16-bit PCM at 32000 Hz
    int64_t frameCount = 0;
    bool truncated = false;  // the file was longer than 30 s
};

// Reads one channel pick of an audio file, keeps its first 30 s, converts it to 32000 Hz and
// 12 bits and writes it as WAV. Only the frames the cut keeps are decoded. Throws as the
// readers above do.
ImportedSample importSampleFile(const std::filesystem::path& file, int channel);

} // namespace kep
