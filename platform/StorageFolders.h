#pragma once
// Where the plug-in keeps its files. Everything hangs off HOME (or the XDG variables): without a
// usable HOME there is no storage, rather than files landing in the host's working folder.

#include <filesystem>
#include <optional>
#include <string_view>

namespace kep::platform {

// $XDG_DATA_HOME (or $HOME/.local/share) + "Kep Music/Kep Sample", created when missing.
// Nullopt when HOME is unset, empty or relative, or the folder cannot be created.
std::optional<std::filesystem::path> storageRoot();

// $XDG_CONFIG_HOME (or $HOME/.config) + "kep-sample"; not created here. Same HOME rule.
std::optional<std::filesystem::path> configFolder();

// A new, empty folder named prefix + a new UUID in the system's temporary folder ($TMPDIR when it
// is an absolute path, else /tmp). Slashes in the prefix become "-". Nullopt when it cannot be made.
std::optional<std::filesystem::path> makeTemporaryFolder(std::string_view prefix);

} // namespace kep::platform
