#pragma once
// How preset and folder names of the library become file names and back, the keys under which
// the sample load dialog addresses presets and their slots, and the size and level texts of the
// file dialogs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kep {

// Names keep at most this many user-perceived characters.
inline constexpr size_t kLibraryNameMaxCharacters = 30;
// The longest file name the file systems we run on accept, in bytes.
inline constexpr size_t kMaxFileNameBytes = 255;
// The extension of preset files.
inline constexpr std::string_view kJsonExtension = ".json";

// ASCII letters, digits and " -_()[]{}.,;!'&+=@#$^~" stay; other ASCII characters become "%XX"
// (upper-case hex); anything beyond ASCII stays as it is. A leading "." becomes "%2E" so that the
// file is never hidden. Invalid UTF-8 is repaired first.
std::string encodePresetFileName(std::string_view name);
// Percent-decoding of every "%XX" (either case of hex digits); nothing when a "%" is not followed
// by two hex digits or the result is not valid UTF-8.
std::optional<std::string> percentDecoded(std::string_view stored);
// The name a stored file or folder name stands for: decoded, or the raw name when decoding fails.
std::string decodedLibraryName(std::string_view stored);

// Slashes and colons become "-", white space and line breaks at both ends go, and a leading "."
// becomes "-".
std::string sanitizedLibraryName(std::string_view text);
// Whether encodePresetFileName(name) + ".json" fits a file name.
bool libraryNameFitsFileSystem(std::string_view name);
// A typed name as the library stores it: sanitised, cut to 30 user-perceived characters, then cut
// by whole characters until its file name fits 255 bytes. Empty when nothing is left.
std::string libraryNameForStorage(std::string_view text);

// Components escaped ("%" as "%25", then "/" as "%2F") and joined with "/".
std::string presetItemPathKey(const std::vector<std::string>& components);
// The reverse: split at "/", empty pieces dropped, each piece unescaped ("%2F" to "/", then "%25"
// to "%").
std::vector<std::string> presetItemPathComponents(std::string_view key);

// Sizes rounded up to whole kilobytes of 1024 bytes: "N KB" up to 1000 KB, "%.1f MB" above.
std::optional<std::string> fileSizeText(std::optional<int64_t> bytes);
// The audition monitor level 0..100 in decibels: "-inf dB" at 0, "0.0 dB" at 100.
std::string auditionLevelText(int64_t level);
// "%.1f MB" of bytes / 1048576, a negative size counting as 0.
std::string megabytesText(int64_t bytes);

} // namespace kep
