/*
 * Serialises TestSynthState as a 5020-byte little-endian block: magic, version, the level's 64
 * bits in two words, the payload length, and 5000 generated filler bytes. read regenerates the
 * filler and compares it byte by byte.
 */
#include "TestSynthState.h"

#include <cmath>
#include <cstring>

#include "TestSynthIds.h"

namespace kep {

namespace {
// Least significant byte first, whatever the machine's byte order.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint8_t payloadByte(uint32_t i) { return static_cast<uint8_t>((i * 2654435761u) >> 24); }
} // namespace

std::vector<uint8_t> TestSynthState::write() const {
    std::vector<uint8_t> out;
    put32(out, kStateMagic);
    put32(out, kStateVersion);
    uint64_t bits = 0;
    // Copying the raw bits keeps the double exact across write and read.
    std::memcpy(&bits, &level, 8);
    put32(out, static_cast<uint32_t>(bits));
    put32(out, static_cast<uint32_t>(bits >> 32));
    put32(out, kPayloadSize);
    for (uint32_t i = 0; i < kPayloadSize; ++i) out.push_back(payloadByte(i));
    return out;
}

std::optional<TestSynthState> TestSynthState::read(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 20) return std::nullopt;
    const uint8_t* p = bytes.data();
    if (get32(p) != kStateMagic || get32(p + 4) != kStateVersion) return std::nullopt;
    const uint64_t bits = uint64_t(get32(p + 8)) | (uint64_t(get32(p + 12)) << 32);
    const uint32_t payload = get32(p + 16);
    // The length must equal kPayloadSize, and the block must end right after the payload: 20 +
    // 5000 = 5020 bytes.
    if (payload != kPayloadSize || bytes.size() != 20 + static_cast<size_t>(payload)) return std::nullopt;
    for (uint32_t i = 0; i < payload; ++i) {
        if (p[20 + i] != payloadByte(i)) return std::nullopt;
    }
    TestSynthState state;
    std::memcpy(&state.level, &bits, 8);
    // NaN, infinities and levels outside 0 to 1 are rejected even when the filler is intact.
    if (!std::isfinite(state.level) || state.level < 0 || state.level > 1) return std::nullopt;
    return state;
}

} // namespace kep
