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

} // namespace kep::platform
