/*
 * Converts ids between ABI bytes and the 32-digit hex text, and compares them against raw id
 * pointers.
 */
#include "vst3/support/FUID.h"

#include <cstring>

namespace kep::vst3 {

FUID FUID::fromTUID(const uint8* id) {
    FUID result;
    if (id != nullptr) std::memcpy(result.bytes_.data(), id, 16);
    return result;
}

std::optional<FUID> FUID::fromString(std::string_view text) {
    if (text.size() != 32) return std::nullopt;
    // Both cases are read, so "0a" and "0A" both give byte 10, but toString writes upper case
    // only, so lower-case text does not round-trip unchanged.
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    FUID result;
    for (size_t i = 0; i < 16; ++i) {
        const int hi = digit(text[2 * i]);
        const int lo = digit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        result.bytes_[i] = static_cast<uint8>(hi * 16 + lo);
    }
    return result;
}

std::string FUID::toString() const {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text(32, '0');
    for (size_t i = 0; i < 16; ++i) {
        // High nibble first: byte 0xA7 gives 'A' then '7'.
        text[2 * i] = hex[bytes_[i] >> 4];
        text[2 * i + 1] = hex[bytes_[i] & 15];
    }
    return text;
}

// Writes exactly 16 bytes; out must have room for them.
void FUID::toTUID(TUID out) const { std::memcpy(out, bytes_.data(), 16); }

bool FUID::matches(const uint8* id) const {
    // A null pointer never matches.
    return id != nullptr && std::memcmp(id, bytes_.data(), 16) == 0;
}

} // namespace kep::vst3
