#pragma once
// UTF-8 <-> UTF-16 for the ABI's 16-bit strings (String128, attribute strings, unicode class infos).
// Invalid input is replaced with U+FFFD, never thrown.

#include <cstddef>
#include <string>
#include <string_view>

#include "vst3/support/Types.h"

namespace kep::vst3 {

std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);
// Reads a zero-terminated 16-bit string of at most maxChars units.
std::string toUtf8(const int16* text, size_t maxChars);
std::string toUtf8(const String128 text);
// Copies into a fixed 16-bit buffer of capacity units, always zero-terminated, never splitting a pair.
void copyToUtf16(std::string_view utf8, int16* out, size_t capacity);
void copyToString128(std::string_view utf8, String128 out);
// Copies into a fixed char buffer, zero-terminated, never splitting a UTF-8 sequence.
void copyToAscii(std::string_view text, char* out, size_t capacity);

} // namespace kep::vst3
