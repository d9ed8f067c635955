#pragma once
// How the drawn editor names things on disk: preset and folder names escaped into file names and
// back, the order of names in listings, size texts and the names cut to a number of bytes. The
// escaping is the sampler side's, so both editors store a preset under the same file name.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kep::vst3::winui {

// The longest file name the file systems we run on accept, in bytes.
inline constexpr size_t kMaxFileNameBytes = 255;
// Preset names, import names and destination folder names keep at most this many bytes.
inline constexpr size_t kPresetNameMaxBytes = 30;

// ASCII letters and digits, bytes from 0x80 and " -_()[]{}.,;!'&+=@#$^~" stay; every other byte
// becomes "%XX" (upper-case hexadecimal). A leading "." becomes "%2E".
std::string escapeFileName(std::string_view name);
// Each "%" followed by two hexadecimal digits becomes that byte; everything else is copied.
std::string unescapeFileName(std::string_view stored);

// "1023 B", "1 KB" (bytes / 1024, no decimals), "1.0 MB" (bytes / 1048576, one decimal).
std::string formatFileSize(uint64_t bytes);

// Byte order with ASCII letters folded to lower case; a shorter name first when it is a prefix.
bool lessIgnoringAsciiCase(std::string_view a, std::string_view b);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);
// lessIgnoringAsciiCase of the two paths' last components.
bool CompareFileNames(const std::filesystem::path& a, const std::filesystem::path& b);

// At most maxBytes of the text, never splitting a character.
std::string cutToBytes(std::string_view text, size_t maxBytes);
// White space (space, tab, line feed, vertical tab, form feed, carriage return) removed at both ends.
std::string_view trimAsciiSpace(std::string_view text);

} // namespace kep::vst3::winui
