#pragma once
// A 16-byte class or interface id. On Linux the four 32-bit words are stored most significant byte
// first; the text form is the 32 upper-case hex digits of the bytes in order.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vst3/support/Types.h"

namespace kep::vst3 {

class FUID {
public:
    constexpr FUID() = default;
    constexpr FUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4) {
        const uint32 words[4] = {l1, l2, l3, l4};
        for (int w = 0; w < 4; ++w) {
            for (int b = 0; b < 4; ++b) bytes_[w * 4 + b] = static_cast<uint8>(words[w] >> (24 - 8 * b));
        }
    }
    // From the bytes of an ABI id (for example a constant of the travesty headers).
    constexpr explicit FUID(const TUID& id) {
        for (int i = 0; i < 16; ++i) bytes_[i] = id[i];
    }
    // From an id handed in through the ABI; a null pointer gives the invalid (all-zero) id.
    static FUID fromTUID(const uint8* id);
    // Parses the 32-digit text form; nullopt when it is not exactly 32 hex digits.
    static std::optional<FUID> fromString(std::string_view text);

    std::string toString() const;
    constexpr bool isValid() const {
        for (uint8 b : bytes_) {
            if (b != 0) return true;
        }
        return false;
    }
    constexpr uint32 getLong(int index) const {
        return (uint32(bytes_[index * 4]) << 24) | (uint32(bytes_[index * 4 + 1]) << 16) |
               (uint32(bytes_[index * 4 + 2]) << 8) | uint32(bytes_[index * 4 + 3]);
    }
    const uint8* data() const { return bytes_.data(); }
    // Writes the 16 bytes into an ABI id.
    void toTUID(TUID out) const;
    bool matches(const uint8* id) const;

    constexpr bool operator==(const FUID&) const = default;

private:
    std::array<uint8, 16> bytes_{};
};

} // namespace kep::vst3
