/*
 * Encoding is handed to the platform's Base64 encoder. Decoding uses its own bit accumulator,
 * which skips CR, LF, spaces and "=" wherever they stand and refuses any other character outside
 * the standard alphabet.
 */
#include "vst3/winui/Document/EditorBase64.h"

#include "platform/Base64.h"

namespace kep::vst3::winui {

std::string encodeBase64(std::span<const uint8_t> bytes) {
    return platform::base64Encode(bytes);
}

namespace {

// Maps one character to its 6-bit value in the standard alphabet. Anything else gives -1, which
// makes the decoder refuse the whole text.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3 + 3);
    uint32_t bits = 0;
    int bitCount = 0;
    for (const char c : text) {
        if (c == '\r' || c == '\n' || c == ' ' || c == '=') continue;
        const int value = sextet(c);
        if (value < 0) return std::nullopt;
        // Each character adds six bits, and whenever eight or more are held the top eight leave as
        // a byte. Four characters give 24 bits and three bytes; three give 18 bits, two bytes and
        // two leftover bits, which are dropped at the end.
        bits = (bits << 6) | static_cast<uint32_t>(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.push_back(static_cast<uint8_t>(bits >> bitCount));
            bits &= (1u << bitCount) - 1;
        }
    }
    return out;
}

} // namespace kep::vst3::winui
