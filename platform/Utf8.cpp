/*
 * Checks, repairs and encodes UTF-8. sequenceLength reads the lead byte to find the sequence
 * length, then checks each continuation byte; a narrowed range for the second byte rejects
 * overlong forms, surrogates and code points above U+10FFFF. isValidUtf8 walks the text sequence
 * by sequence and stops at the first ill-formed one. sanitizeUtf8 copies well-formed sequences and
 * steps over ill-formed ones by sequenceLength's `consumed` count. appendUtf8 encodes a single
 * code point on its own.
 */
#include "platform/Utf8.h"

#include <cstdint>

namespace kep::platform {

namespace {

// Length of the well-formed sequence starting at text[i], or 0 when ill-formed; on failure
// `consumed` says how many bytes form the maximal ill-formed subpart (at least 1).
size_t sequenceLength(std::string_view text, size_t i, size_t& consumed) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t b0 = byte(i);
    consumed = 1;
    if (b0 < 0x80) return 1;
    size_t length;
    // Lead bytes narrow this range: after E0 a second byte below 0xA0 would encode a value under
    // U+0800 in three bytes, so lo becomes 0xA0; after ED, hi 0x9F keeps out the surrogates.
    uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) length = 2;
    else if (b0 == 0xE0) length = 3, lo = 0xA0;
    else if (b0 >= 0xE1 && b0 <= 0xEC) length = 3;
    else if (b0 == 0xED) length = 3, hi = 0x9F;
    else if (b0 >= 0xEE && b0 <= 0xEF) length = 3;
    else if (b0 == 0xF0) length = 4, lo = 0x90;
    else if (b0 >= 0xF1 && b0 <= 0xF3) length = 4;
    else if (b0 == 0xF4) length = 4, hi = 0x8F;
    else return 0;
    for (size_t k = 1; k < length; ++k) {
        // A sequence cut off by the end of the text is ill-formed. For a trailing "E2 82",
        // consumed is already 2, so one U+FFFD replaces both bytes.
        if (i + k >= text.size()) return 0;
        const uint8_t b = byte(i + k);
        const bool ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
        if (!ok) return 0;
        // Grows only past a valid continuation byte. For "E2 41", consumed stays 1, so 0x41 is
        // read again as its own sequence.
        consumed = k + 1;
    }
    return length;
}

} // namespace

bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        size_t consumed;
        const size_t length = sequenceLength(text, i, consumed);
        // Empty text is valid, because the loop never runs.
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string sanitizeUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t consumed;
        const size_t length = sequenceLength(text, i, consumed);
        if (length == 0) {
            // One U+FFFD for each maximal ill-formed subpart. For "F0 9F 41", consumed is 2, so
            // the output is one U+FFFD followed by 'A'.
            out += "\xEF\xBF\xBD";
            i += consumed;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

// The thresholds alone pick the length. For example, 0x20AC is below 0x10000, so it becomes the
// three bytes E2 82 AC.
void appendUtf8(std::string& out, char32_t codepoint) {
    if (codepoint < 0x80) {
        out += static_cast<char>(codepoint);
    } else if (codepoint < 0x800) {
        out += static_cast<char>(0xC0 | (codepoint >> 6));
        out += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else if (codepoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codepoint >> 12));
        out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codepoint >> 18));
        out += static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codepoint & 0x3F));
    }
}

} // namespace kep::platform
