/*
 * Turns audio files into mono float samples and then into the house sample. readSampleFile decodes
 * through the platform reader and pickChannel reduces the channels to one; resampleMono changes
 * the rate and the twelve-bit helpers quantise. importSampleFile chains them: it reads the header
 * for the rate, decodes at most the 30-second cut plus one frame, resamples to 32000 Hz, quantises
 * each frame and encodes a WAV. Errors these steps raise come out as SampleFileIOError, except
 * those the platform reader throws itself.
 */
#include "Shared/SampleFileIO.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/AudioFile.h"
#include "Shared/WavCodec.h"

namespace kep {

namespace {

// emptyFile gets its own text; every other kind gets the conversion text.
const char* describeFileError(SampleFileIOError::Kind kind) {
    return kind == SampleFileIOError::Kind::emptyFile ? "the audio file holds no frames"
                                                      : "the audio file could not be converted";
}

// 2^32 frames: the cap on any decode request and on the sample count resampleMono accepts.
constexpr int64_t kMaxFrames = int64_t(1) << 32;

bool rateSupported(double rate) {
    // isfinite rejects NaN and infinities before the range check.
    return std::isfinite(rate) && rate >= static_cast<double>(kMinSampleRate) &&
           rate <= static_cast<double>(kMaxSampleRate);
}

// Half away from zero.
int64_t roundedToInteger(double x) {
    return static_cast<int64_t>(std::round(x));
}

MonoSamples pickChannel(platform::DecodedAudio decoded, int channel) {
    const size_t channelCount = decoded.channels.size();
    // Frames are the shortest channel's length; no channels or any empty channel gives zero and so
    // emptyFile.
    size_t frames = channelCount == 0 ? 0 : decoded.channels[0].size();
    for (const auto& samples : decoded.channels) frames = std::min(frames, samples.size());
    if (frames == 0) throw SampleFileIOError(SampleFileIOError::Kind::emptyFile);

    MonoSamples out;
    out.sampleRate = decoded.sampleRate;
    // Never reports fewer file frames than were actually read.
    out.fileFrames = std::max<int64_t>(decoded.fileFrames, static_cast<int64_t>(frames));
    // The mix averages: for stereo, samples 0.5 and -0.3 give 0.25 - 0.15 = 0.1. A mono file takes
    // the else branch even for kChannelMix.
    if (channel == kChannelMix && channelCount > 1) {
        const float scale = 1.0f / static_cast<float>(channelCount);
        out.samples.assign(frames, 0.0f);
        for (const auto& samples : decoded.channels) {
            for (size_t i = 0; i < frames; ++i) out.samples[i] += samples[i] * scale;
        }
    } else {
        // The right pick falls back to the first channel when the file has only one.
        const size_t index = channel == kChannelRight && channelCount >= 2 ? 1 : 0;
        out.samples = std::move(decoded.channels[index]);
        // Trims the moved channel to the shortest channel's length.
        out.samples.resize(frames);
    }
    return out;
}

} // namespace

SampleFileIOError::SampleFileIOError(Kind kind) : std::runtime_error(describeFileError(kind)), kind_(kind) {}

MonoSamples readSampleFile(const std::filesystem::path& file, int channel, std::optional<int64_t> maxFrames) {
    // A maxFrames of 0 or less asks the decoder for 0 frames.
    const int64_t limit = std::min(maxFrames.value_or(kMaxFrames), kMaxFrames);
    return pickChannel(platform::readAudioFile(file, std::max<int64_t>(limit, 0)), channel);
}

MonoSamples readSampleFile12Bit(const std::filesystem::path& file, int channel, std::optional<int64_t> maxFrames) {
    MonoSamples audio = readSampleFile(file, channel, maxFrames);
    for (float& x : audio.samples) x = twelveBitFloat(x);
    return audio;
}

MonoSamples resampleMono(std::span<const float> samples, double fromRate, double toRate) {
    if (samples.empty()) throw SampleFileIOError(SampleFileIOError::Kind::emptyFile);
    // Rates within half a hertz give a copy that keeps fromRate, not toRate.
    if (std::abs(fromRate - toRate) < 0.5) return {{samples.begin(), samples.end()}, fromRate, int64_t(samples.size())};
    // The converter handles ratios up to 1:256 either way.
    const bool ratioSupported = rateSupported(fromRate) && rateSupported(toRate) && toRate / fromRate <= 256.0 &&
                                fromRate / toRate <= 256.0;
    if (!ratioSupported || static_cast<int64_t>(samples.size()) >= kMaxFrames) {
        throw SampleFileIOError(SampleFileIOError::Kind::unreadableFile);
    }
    MonoSamples out;
    try {
        out.samples = platform::resample(samples, fromRate, toRate);
    } catch (const std::exception&) {
        throw SampleFileIOError(SampleFileIOError::Kind::unreadableFile);
    }
    if (out.samples.empty()) throw SampleFileIOError(SampleFileIOError::Kind::emptyFile);
    out.sampleRate = toRate;
    out.fileFrames = static_cast<int64_t>(out.samples.size());
    return out;
}

int16_t twelveBitInt16(float x) {
    if (std::isnan(x)) return 0;
    // Clamping at 2047 keeps full scale in range: 1.0 gives 2047, not 2048; infinities take the
    // clamps.
    const double y = static_cast<double>(x) * 2048.0;
    int64_t value;
    if (y >= 2047.0) value = 2047;
    else if (y <= -2048.0) value = -2048;
    else value = roundedToInteger(y);
    // Times 16 puts the 12 bits at the top of the int16: 0.5 gives 1024 * 16 = 16384, and -1.0
    // gives -32768.
    return static_cast<int16_t>(value * 16);
}

float twelveBitFloat(float x) {
    // 16384 * 2^-15 gives back 0.5, so values on the grid survive unchanged.
    return static_cast<float>(twelveBitInt16(x)) * (1.0f / 32768.0f);
}

int64_t thirtySecondFrameLimit(double rate) {
    // NaN counts as rate 1, and max makes any rate below 1 give 30 frames; 32000 Hz gives 960000.
    if (std::isnan(rate)) rate = 1.0;
    const double frames = std::max(1.0, rate) * kMaxSampleSeconds;
    // Saturates before the cast, which would overflow int64.
    if (frames >= 9.2e18) return std::numeric_limits<int64_t>::max();
    return roundedToInteger(frames);
}

std::optional<int64_t> sampleFrameLimit(int64_t frameCount, double rate) {
    const int64_t limit = thirtySecondFrameLimit(rate);
    // Exactly 30 s at 32000 Hz (960000 frames) is not above the limit, so it returns nothing.
    if (frameCount > limit) return limit;
    return std::nullopt;
}

ImportedSample importSampleFile(const std::filesystem::path& file, int channel) {
    // Learn the rate without decoding, then decode only the 30 s the cut keeps and one frame
    // more, which tells a longer file even when its frame count is not known in advance.
    const platform::DecodedAudio header = platform::readAudioFile(file, 0);
    if (!rateSupported(header.sampleRate)) throw SampleFileIOError(SampleFileIOError::Kind::unreadableFile);
    const int64_t limit = thirtySecondFrameLimit(header.sampleRate);
    MonoSamples audio = readSampleFile(file, channel, limit + 1);

    ImportedSample result;
    // Truncated when the decoder reports more frames than the limit or the one extra frame came
    // back.
    result.truncated = audio.fileFrames > limit || static_cast<int64_t>(audio.samples.size()) > limit;
    if (static_cast<int64_t>(audio.samples.size()) > limit) audio.samples.resize(static_cast<size_t>(limit));

    const MonoSamples converted = resampleMono(audio.samples, audio.sampleRate, kHouseSampleRate);
    // Keeps at most 960000 frames in case resampling yields a few more than 30 s.
    const size_t kept = std::min(converted.samples.size(), static_cast<size_t>(thirtySecondFrameLimit(kHouseSampleRate)));
    std::vector<int16_t> frames(kept);
    for (size_t i = 0; i < kept; ++i) frames[i] = twelveBitInt16(converted.samples[i]);

    // A rate within half a hertz of 32000 is kept as it is and written as 32000 Hz.
    auto wav = encodeWAV(frames, static_cast<int64_t>(kHouseSampleRate));
    // encodeWAV returning nothing becomes unreadableFile.
    if (!wav) throw SampleFileIOError(SampleFileIOError::Kind::unreadableFile);
    result.wav = std::move(*wav);
    result.frameCount = static_cast<int64_t>(kept);
    return result;
}

} // namespace kep
