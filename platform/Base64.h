#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks), as sample data is stored in JSON.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kep::platform {

std::string base64Encode(std::span<const uint8_t> bytes);
// Nullopt for any character outside the alphabet, a length that is not a multiple of four or
// misplaced padding. With ignoreWhitespace, spaces, tabs and line breaks are skipped first.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text, bool ignoreWhitespace = false);
// What base64Decode (without whitespace) would give, without making it: the decoded size, or
// nullopt for a text it refuses.
std::optional<size_t> base64DecodedSize(std::string_view text);
// The size a text decodes to, from its length and padding alone (base64DecodeInto checks the
// rest); nullopt for a length that is no multiple of four.
std::optional<size_t> base64SizeFromLength(std::string_view text);
// base64Decode (without whitespace) into the caller's buffer, so that one buffer serves many
// texts: the number of bytes written, or nullopt for a text it refuses or that needs more room.
std::optional<size_t> base64DecodeInto(std::string_view text, std::span<uint8_t> out);

} // namespace kep::platform
