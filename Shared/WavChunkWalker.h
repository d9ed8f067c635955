#pragma once
// Walks the chunks of a RIFF/WAVE byte buffer. Every size is checked in 64-bit arithmetic against
// the bytes that remain, so a hostile size never leads to a read past the buffer.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kep {

struct WavChunk {
    std::array<uint8_t, 4> id{};
    uint64_t bodyOffset = 0;     // from the start of the buffer
    uint64_t declaredSize = 0;   // the chunk's size field
    uint64_t availableSize = 0;  // bytes of the body inside the buffer

    bool is(std::string_view fourLetters) const;
};

class WavChunkWalker {
public:
    enum class Mode {
        // A chunk whose body runs past the end ends the walk and is not returned.
        strict,
        // A chunk cut short by the end of the buffer is returned with the bytes that are there.
        tolerant,
    };

    // The buffer must outlive the walker. Walks nothing unless the buffer starts with a
    // RIFF/WAVE header of at least 44 bytes (the smallest file the writer makes).
    WavChunkWalker(std::span<const uint8_t> bytes, Mode mode);

    // The next chunk in file order; nothing once the walk has ended.
    std::optional<WavChunk> next();

    static bool hasWaveHeader(std::span<const uint8_t> bytes);

    // Little-endian reads; the caller guarantees offset + width <= bytes.size().
    static uint16_t readUInt16(std::span<const uint8_t> bytes, uint64_t offset);
    static uint32_t readUInt32(std::span<const uint8_t> bytes, uint64_t offset);

private:
    std::span<const uint8_t> bytes_;
    Mode mode_;
    uint64_t offset_ = 12;  // first chunk header
    bool done_ = false;
};

} // namespace kep
