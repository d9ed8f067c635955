#pragma once
// UTF-8 validation and repair, shared by the JSON writer and the text rules.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kep::platform {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);
// Replaces each maximal ill-formed subsequence by U+FFFD; valid text comes back unchanged.
std::string sanitizeUtf8(std::string_view text);
// The code point's UTF-8 bytes appended (one to four; the caller passes a valid scalar value).
void appendUtf8(std::string& out, char32_t codepoint);
// File bytes seen as text, without a copy.
inline std::string_view asText(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace kep::platform
