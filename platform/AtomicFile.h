#pragma once
// Whole-file writes that never leave a half-written or missing file behind, and reads that refuse
// files too large to be what the caller expects before reading a byte of them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <vector>

namespace kep::platform {

// Writes to a unique temporary file in the target's folder, syncs it and renames it over the
// target. On any failure the old file is untouched, the temporary file removed, `error` set and
// false returned. A new file gets mode 0666 less the umask; a replaced file keeps its mode.
bool writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::error_code& error);
bool writeFileAtomically(const std::filesystem::path& path, std::string_view text, std::error_code& error);

// The whole file, or nullopt with `error` set: EFBIG when it holds more than maxBytes, EINVAL when
// it is not a regular file (a FIFO or device is never opened for reading in a way that blocks).
std::optional<std::vector<uint8_t>> readFileLimited(const std::filesystem::path& path, uint64_t maxBytes,
                                                    std::error_code& error);

} // namespace kep::platform
