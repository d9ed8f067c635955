/*
 * Writes and reads 16-bit mono PCM WAV. encodeWAV emits RIFF, a 16-byte fmt chunk and a data chunk
 * header ahead of the little-endian samples. findWAVFrames walks the chunks in strict mode,
 * keeping the last fmt chunk's format and the last data chunk, and returns a view into the
 * caller's buffer. decodeWAV copies that view into signed samples, and int16SamplesToFloat scales
 * them.
 */
#include "Shared/WavCodec.h"

#include <limits>
#include <string_view>

#include "Shared/WavChunkWalker.h"

namespace kep {

namespace {

void appendLetters(std::vector<uint8_t>& out, std::string_view letters) {
    out.insert(out.end(), letters.begin(), letters.end());
}

void appendUInt32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void appendUInt16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// The RIFF size field holds 36 plus the data bytes, so the data may be at most 2^32 - 1 - 36 bytes
// for that field to fit in 32 bits.
constexpr uint64_t kMaxDataBytes = std::numeric_limits<uint32_t>::max() - 36;

} // namespace

std::optional<std::vector<uint8_t>> encodeWAV(std::span<const int16_t> samples, int64_t sampleRate) {
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate) return std::nullopt;
    const uint64_t dataBytes = static_cast<uint64_t>(samples.size()) * 2;
    // The check is made on the sample count, so a size just over the limit is rejected before
    // anything is allocated. For example, 3 samples give 6 data bytes, a RIFF size of 42 and a
    // 50-byte file.
    if (samples.size() > kMaxDataBytes / 2) return std::nullopt;

    std::vector<uint8_t> out;
    out.reserve(kWavHeaderSize + dataBytes);
    appendLetters(out, "RIFF");
    appendUInt32(out, static_cast<uint32_t>(36 + dataBytes));
    appendLetters(out, "WAVE");
    appendLetters(out, "fmt ");
    appendUInt32(out, 16);
    appendUInt16(out, 1);  // PCM
    appendUInt16(out, 1);  // mono
    appendUInt32(out, static_cast<uint32_t>(sampleRate));
    // The byte rate is rate × 2, since each mono 16-bit frame takes 2 bytes, so 44100 Hz gives
    // 88200.
    appendUInt32(out, static_cast<uint32_t>(sampleRate * 2));
    appendUInt16(out, 2);   // block align
    appendUInt16(out, 16);  // bits per sample
    appendLetters(out, "data");
    appendUInt32(out, static_cast<uint32_t>(dataBytes));
    // The cast keeps the two's-complement bits, so -1 is written as the bytes FF FF.
    for (int16_t sample : samples) appendUInt16(out, static_cast<uint16_t>(sample));
    return out;
}

std::optional<WavPcm16Frames> findWAVFrames(std::span<const uint8_t> bytes) {
    bool formatAcceptable = false;
    uint32_t sampleRate = 0;
    std::optional<WavChunk> data;

    WavChunkWalker walker(bytes, WavChunkWalker::Mode::strict);
    while (auto chunk = walker.next()) {
        // Strict mode guarantees that a body declaring at least 16 bytes lies in the buffer, so
        // the read at body + 14 is in range. A later fmt chunk overwrites the values taken from an
        // earlier one.
        if (chunk->is("fmt ") && chunk->declaredSize >= 16) {
            const uint64_t body = chunk->bodyOffset;
            const uint16_t tag = WavChunkWalker::readUInt16(bytes, body);
            const uint16_t channels = WavChunkWalker::readUInt16(bytes, body + 2);
            sampleRate = WavChunkWalker::readUInt32(bytes, body + 4);
            const uint16_t bits = WavChunkWalker::readUInt16(bytes, body + 14);
            formatAcceptable = tag == 1 && channels == 1 && bits == 16;
        } else if (chunk->is("data")) {
            data = chunk;
        }
    }

    // These checks run after the whole walk, so an fmt chunk that comes after the data chunk is
    // still honoured.
    if (!formatAcceptable || sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate) return std::nullopt;
    if (!data || data->declaredSize < 2) return std::nullopt;

    WavPcm16Frames frames;
    frames.sampleRate = static_cast<int32_t>(sampleRate);
    // An odd size is rounded down to whole frames, so 7 bytes become 6 bytes and 3 frames. Sizes
    // below 2 were rejected above, so at least one frame remains.
    const auto frameBytes = static_cast<size_t>(data->declaredSize / 2 * 2);
    // The subspan points into the caller's buffer and is valid only as long as that buffer is.
    frames.bytes = bytes.subspan(static_cast<size_t>(data->bodyOffset), frameBytes);
    return frames;
}

std::optional<WavPcm16> decodeWAV(std::span<const uint8_t> bytes) {
    const std::optional<WavPcm16Frames> frames = findWAVFrames(bytes);
    if (!frames) return std::nullopt;
    WavPcm16 result;
    result.sampleRate = frames->sampleRate;
    const size_t count = frames->frameCount();
    result.samples.resize(count);
    const uint8_t* body = frames->bytes.data();
    for (size_t i = 0; i < count; ++i) {
        // The two bytes are joined little-endian and then read as signed, so 00 80 becomes 0x8000,
        // which is -32768.
        result.samples[i] = static_cast<int16_t>(static_cast<uint16_t>(body[2 * i] | (body[2 * i + 1] << 8)));
    }
    return result;
}

std::vector<float> int16SamplesToFloat(std::span<const int16_t> samples) {
    std::vector<float> out(samples.size());
    // Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just below 1.0.
    for (size_t i = 0; i < samples.size(); ++i) out[i] = static_cast<float>(samples[i]) * (1.0f / 32768.0f);
    return out;
}

} // namespace kep
