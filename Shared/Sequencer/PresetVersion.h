#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kep {

// Sequencer documents exist in the versions "v1" to "v14"; every document in memory is "v14".
inline constexpr size_t kPresetVersionCount = 14;
inline constexpr std::string_view kCurrentPresetVersion = "v14";

// Index 0..13 of an exact version name, kPresetVersionCount for any other text (callers lower-case
// first).
size_t presetVersionIndex(std::string_view text);
// "v1".."v14" for 0..13; the current version for anything else.
std::string presetVersionName(size_t index);

} // namespace kep
