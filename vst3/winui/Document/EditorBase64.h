#pragma once
// Base64 as the drawn editor reads and writes it: the standard alphabet with "=" padding, no line
// breaks when writing. Reading is forgiving of layout (CR, LF, spaces and "=" are skipped wherever
// they stand, leftover bits at the end are dropped) but refuses any other character.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kep::vst3::winui {

std::string encodeBase64(std::span<const uint8_t> bytes);
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);

} // namespace kep::vst3::winui
