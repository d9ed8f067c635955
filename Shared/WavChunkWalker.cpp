/*
 * Iterates over the chunks of a RIFF/WAVE buffer. The constructor ends the walk at once when the
 * header is missing, and each next() reads an 8-byte chunk header at the current offset, sizes the
 * body against the bytes that remain, and moves the offset past the body and its pad byte. The
 * walker reads only the span it was given.
 */
#include "Shared/WavChunkWalker.h"

#include <algorithm>
#include <cstring>

namespace kep {

namespace {
constexpr uint64_t kChunkHeaderSize = 8;
constexpr size_t kMinimumWaveSize = 44;

// The bounds test runs first, so memcmp never reads past the buffer.
bool lettersAt(std::span<const uint8_t> bytes, uint64_t offset, std::string_view letters) {
    return offset + letters.size() <= bytes.size() &&
           std::memcmp(bytes.data() + offset, letters.data(), letters.size()) == 0;
}
} // namespace

bool WavChunk::is(std::string_view fourLetters) const {
    return fourLetters.size() == 4 && std::memcmp(id.data(), fourLetters.data(), 4) == 0;
}

WavChunkWalker::WavChunkWalker(std::span<const uint8_t> bytes, Mode mode)
    : bytes_(bytes), mode_(mode), done_(!hasWaveHeader(bytes)) {}

bool WavChunkWalker::hasWaveHeader(std::span<const uint8_t> bytes) {
    return bytes.size() >= kMinimumWaveSize && lettersAt(bytes, 0, "RIFF") && lettersAt(bytes, 8, "WAVE");
}

uint16_t WavChunkWalker::readUInt16(std::span<const uint8_t> bytes, uint64_t offset) {
    return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

uint32_t WavChunkWalker::readUInt32(std::span<const uint8_t> bytes, uint64_t offset) {
    return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<uint32_t>(bytes[offset + 2]) << 16) | (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

// Example: a 44-byte file with a 16-byte fmt chunk and an empty data chunk yields fmt with body at
// 20, then data with body at 44, then ends because fewer than 8 bytes remain.
std::optional<WavChunk> WavChunkWalker::next() {
    const uint64_t length = bytes_.size();
    // offset_ can pass the end when the last body's pad byte, or a cut-short body in tolerant
    // mode, reaches beyond the buffer. Testing for that first keeps length - offset_ from
    // wrapping.
    if (done_ || offset_ > length || length - offset_ < kChunkHeaderSize) {
        done_ = true;
        return std::nullopt;
    }
    WavChunk chunk;
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset_), 4, chunk.id.begin());
    chunk.declaredSize = readUInt32(bytes_, offset_ + 4);
    chunk.bodyOffset = offset_ + kChunkHeaderSize;
    const uint64_t remaining = length - chunk.bodyOffset;
    // In strict mode every returned body lies wholly inside the buffer, which lets findWAVFrames
    // read fixed fmt fields using only the declared size. In tolerant mode the offset still
    // advances by the declared size, so the next call ends the walk.
    if (chunk.declaredSize > remaining) {
        if (mode_ == Mode::strict) {
            done_ = true;
            return std::nullopt;
        }
        chunk.availableSize = remaining;
    } else {
        chunk.availableSize = chunk.declaredSize;
    }
    // Bodies of odd size are followed by a pad byte. Sizes are at most 2^32 - 1, so this never wraps.
    offset_ = chunk.bodyOffset + chunk.declaredSize + (chunk.declaredSize & 1);
    return chunk;
}

} // namespace kep
