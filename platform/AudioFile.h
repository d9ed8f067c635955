#pragma once
// Reading audio files into float samples per channel, and sample-rate conversion.
// WAV, AIFF, CAF, FLAC, Ogg and MP3 go through libsndfile; MPEG-4 audio (m4a, mp4, aac) through
// libavformat/libavcodec; conversion through libsoxr. Each is opened at its first use
// (SndfileLibrary, AvDecoderLibrary, SoxrLibrary), so loading the plug-in maps none of them.

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kep::platform {

struct DecodedAudio {
    double sampleRate = 0;
    // Frames in the whole file as its header tells (may be an estimate for compressed files);
    // the frames read if the header does not say.
    int64_t fileFrames = 0;
    // One vector per channel, all of one length: at most maxFrames.
    std::vector<std::vector<float>> channels;

    int64_t frameCount() const { return channels.empty() ? 0 : static_cast<int64_t>(channels[0].size()); }
};

class AudioFileError : public std::runtime_error {
public:
    enum class Kind {
        notFound,     // no such file, or not a regular file
        unreadable,   // exists but cannot be opened
        unsupported,  // not an audio format we read
        damaged,      // recognised but its data cannot be decoded
    };
    AudioFileError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// Decodes at most maxFrames frames (a negative limit reads the whole file) and stops there without
// decoding the rest. Samples that are NaN or infinite in the file are read as 0.
// Throws AudioFileError; never crashes on damaged or hostile files.
DecodedAudio readAudioFile(const std::filesystem::path& path, int64_t maxFrames);

// Whether a file name carries the extension of a format readAudioFile reads (any letter case):
// wav, aif, aiff, aifc, caf, flac, ogg, oga, mp3, m4a, mp4, aac. Lists of files to import show these.
bool isReadableAudioFileName(std::string_view name);

// High-quality conversion of one channel; the result has round(n * toRate / fromRate) samples.
// Empty for rates that are not positive and finite, a ratio beyond 1:256, or when the converter
// library cannot be loaded.
std::vector<float> resample(std::span<const float> input, double fromRate, double toRate);

} // namespace kep::platform
