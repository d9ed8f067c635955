/*
 * Decodes a WAV file held in memory to mono float frames. readLayout walks the chunks tolerantly,
 * collects the fmt fields and the data chunk's place, and rejects layouts it cannot read.
 * decodeWavToMono then reads each whole frame, turning each little-endian sample into a float
 * through sampleAt, and either averages all channels or takes one of them.
 */
#include "vst3/winui/Audio/WavMonoReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Shared/WavChunkWalker.h"

namespace kep::vst3::winui {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Later fmt or data chunks overwrite what earlier ones set, because the walk continues to the end.
struct WavLayout {
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bits = 0;
    bool hasData = false;
    uint64_t dataOffset = 0;
    uint64_t dataLength = 0;
};

std::optional<WavLayout> readLayout(std::span<const uint8_t> bytes) {
    WavLayout layout;
    WavChunkWalker walker(bytes, WavChunkWalker::Mode::tolerant);
    while (auto chunk = walker.next()) {
        // A 16-byte fmt body carries the format, channels, sample rate, byte rate, block align
        // and, at offset 14, the bits per sample.
        if (chunk->is("fmt ") && chunk->availableSize >= 16) {
            const uint64_t body = chunk->bodyOffset;
            layout.format = WavChunkWalker::readUInt16(bytes, body);
            layout.channels = WavChunkWalker::readUInt16(bytes, body + 2);
            layout.sampleRate = WavChunkWalker::readUInt32(bytes, body + 4);
            layout.bits = WavChunkWalker::readUInt16(bytes, body + 14);
            // The sub-format identifier of an extensible header starts with the plain format tag.
            if (layout.format == kFormatExtensible && chunk->availableSize >= 40) {
                // With a 40-byte extensible body, the sub-format's first two bytes at offset 24
                // replace the format tag.
                layout.format = WavChunkWalker::readUInt16(bytes, body + 24);
            }
        } else if (chunk->is("data")) {
            layout.hasData = true;
            layout.dataOffset = chunk->bodyOffset;
            layout.dataLength = chunk->availableSize;
        }
    }
    // A file without data, channels or rate is rejected, and so is any rate above
    // kMaxImportSampleRate.
    if (!layout.hasData || layout.channels < 1 || layout.sampleRate < 1) return std::nullopt;
    if (layout.sampleRate > kMaxImportSampleRate) return std::nullopt;
    // Only PCM at 8, 16, 24 or 32 bits and float at 32 or 64 bits pass, so sampleAt's default case
    // only ever sees 64-bit float.
    const bool pcm = layout.format == kFormatPcm &&
                     (layout.bits == 8 || layout.bits == 16 || layout.bits == 24 || layout.bits == 32);
    const bool floating = layout.format == kFormatFloat && (layout.bits == 32 || layout.bits == 64);
    if (!pcm && !floating) return std::nullopt;
    return layout;
}

float sampleAt(const uint8_t* p, uint16_t format, uint16_t bits) {
    switch (bits) {
    case 8:
        // 8-bit samples are unsigned around 128; 0.0078125 is 1/128, so 0 gives -1.0 and 255 gives
        // 0.9921875.
        return static_cast<float>(static_cast<int>(p[0]) - 128) * 0.0078125f;
    case 16: {
        const auto v = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
        return static_cast<float>(v) * (1.0f / 32768.0f);
    }
    case 24: {
        int32_t v = static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
        // Sign-extends the 24-bit value: 0xFFFFFF becomes -1 and 0x800000 becomes -8388608, which
        // scales to -1.0.
        if (v & 0x800000) v -= 0x1000000;
        return static_cast<float>(v) * (1.0f / 8388608.0f);
    }
    case 32: {
        const uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        if (format == kFormatFloat) {
            float f;
            std::memcpy(&f, &u, sizeof f);
            return f;
        }
        // The scaling is done in double so that large 32-bit values keep their precision until the
        // final narrowing.
        return static_cast<float>(static_cast<double>(static_cast<int32_t>(u)) * (1.0 / 2147483648.0));
    }
    default: {  // 64-bit float
        uint64_t u = 0;
        // Builds the value from the highest byte down, so the little-endian bytes land in order.
        for (int i = 7; i >= 0; --i) u = (u << 8) | p[i];
        double d;
        std::memcpy(&d, &u, sizeof d);
        return static_cast<float>(d);
    }
    }
}

} // namespace

std::optional<DecodedAudio> decodeWavToMono(std::span<const uint8_t> bytes, int channelMode,
                                            std::optional<double> maxSeconds) {
    const auto layout = readLayout(bytes);
    if (!layout) return std::nullopt;

    // Example: 16-bit stereo gives 2 bytes per sample and a 4-byte frame.
    const uint64_t sampleBytes = layout->bits / 8;
    const uint64_t frameSize = sampleBytes * layout->channels;
    // A data chunk shorter than one frame is rejected.
    if (layout->dataLength < frameSize) return std::nullopt;
    // A trailing partial frame is dropped: 10 bytes of 16-bit stereo give 2 frames.
    const uint64_t sourceFrames = layout->dataLength / frameSize;

    uint64_t frames = sourceFrames;
    if (maxSeconds) {
        // The limit is round(rate * seconds), so 1.5 seconds at 44100 Hz keeps 66150 frames and a
        // negative limit keeps none.
        const double limit = std::round(std::max(1.0, static_cast<double>(layout->sampleRate)) *
                                        std::max(0.0, *maxSeconds));
        if (limit < static_cast<double>(frames)) frames = static_cast<uint64_t>(limit);
    }

    DecodedAudio audio;
    audio.sampleRate = static_cast<double>(layout->sampleRate);
    // sourceFrameCount keeps the file's full length even when maxSeconds cut the decoded frames.
    audio.sourceFrameCount = static_cast<int64_t>(sourceFrames);
    audio.frames.resize(frames);

    const uint8_t* data = bytes.data() + layout->dataOffset;
    const uint16_t channels = layout->channels;
    // The second channel is taken only when it is asked for and present; a mono file falls back to
    // the first.
    const uint16_t pick = channelMode == kWavChannelSecond && channels >= 2 ? 1 : 0;
    const float meanFactor = 1.0f / static_cast<float>(channels);
    for (uint64_t i = 0; i < frames; ++i) {
        const uint8_t* frame = data + i * frameSize;
        if (channelMode == kWavChannelMix) {
            float sum = 0.0f;
            for (uint16_t c = 0; c < channels; ++c) sum += sampleAt(frame + c * sampleBytes, layout->format, layout->bits);
            audio.frames[i] = sum * meanFactor;
        } else {
            audio.frames[i] = sampleAt(frame + pick * sampleBytes, layout->format, layout->bits);
        }
    }
    return audio;
}

} // namespace kep::vst3::winui
