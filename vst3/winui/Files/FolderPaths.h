#pragma once
// Path checks of the drawn editor's file code: whether a path lies inside a folder, decided on
// normalised paths component by component (so a sibling "Recordings old" is not inside
// "Recordings"), and file reads that refuse what is not a regular file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace kep::vst3::winui {

// The path with symbolic links resolved as far as it exists, then made lexically normal; the
// lexically normal absolute path when it cannot be resolved.
std::filesystem::path normalisedPath(const std::filesystem::path& path);

// True when `path` is `folder` itself or lies below it. Empty paths are inside nothing.
bool isWithinFolder(const std::filesystem::path& folder, const std::filesystem::path& path);

// The whole regular file (links followed), or nothing when it cannot be opened, is not a regular
// file or holds more than maxBytes.
std::optional<std::vector<uint8_t>> readWholeFile(const std::filesystem::path& file, uint64_t maxBytes);

} // namespace kep::vst3::winui
