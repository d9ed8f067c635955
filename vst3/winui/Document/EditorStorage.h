#pragma once
// The drawn editor's storage folder and its whole-file reads and writes. The folder is the same
// storage root the sampler side uses, so both editors share the preset library, themes, the slot
// clipboard and recordings. Without a usable HOME there is no storage: every path is empty,
// every read finds nothing and every write fails.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace kep::vst3::winui {

// Files larger than this are not what the editor's small files can be; refused before reading.
inline constexpr uint64_t kMaxSettingsFileBytes = 4ull << 20;

// The storage root (created on first use), or an empty path.
std::filesystem::path storageRoot();
// "preferences.json", "midi_mappings.json" and "SlotClipboard"/"slot.json" under it; empty when
// there is no storage root.
std::filesystem::path preferencesFilePath();
std::filesystem::path midiMappingsFilePath();
std::filesystem::path slotClipboardPath();

// Writes the whole file through a unique temporary file in the target folder and a rename, so the
// old file survives any failure. Missing parent folders are created. An empty path, or one
// without a parent folder, fails.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view text);
bool writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// The same, with the reason of a failure in `error` for the message the user sees.
bool writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::error_code& error);
bool writeFileAtomically(const std::filesystem::path& path, std::string_view text, std::error_code& error);

// "Could not <action>: <reason>." for an alert; the reason of a failed write is its error's text.
std::string writeFailureText(std::string_view action, std::string_view reason);
std::string writeFailureText(std::string_view action, const std::error_code& error);
// The reason when there is no storage folder to write into.
inline constexpr std::string_view kNoStorageFolderReason = "there is no storage folder (HOME is not usable)";

// The whole file; nothing when it cannot be opened, is not a regular file or holds more than
// maxBytes.
std::optional<std::string> ReadFileToString(const std::filesystem::path& path,
                                            uint64_t maxBytes = kMaxSettingsFileBytes);

} // namespace kep::vst3::winui
