#pragma once

#include <filesystem>
#include <optional>

namespace kep {

// The two faces the plug-in ships in its resources, by the names views ask for.
inline constexpr const char* kMichromaFamily = "Michroma";
inline constexpr const char* kSegmentFamily = "DSEG7 Classic";

// Registers "Michroma-Regular.ttf" and "DSEG7Classic-Regular.ttf" from the bundle's Fonts folder;
// true only when both were found and registered.
bool registerResourceFonts();
bool registerResourceFonts(const std::filesystem::path& resourcesFolder);

// Registers the resource fonts once per process; later calls do nothing. A missing font is not
// an error: text asking for it is drawn with a substitute face.
void ensureResourceFontsRegistered();

// The per-user storage folder ($XDG_DATA_HOME or ~/.local/share, then "Kep Music" and
// "Kep Sample"), created when missing. A folder that cannot be created is still returned: callers
// find out when they use it. Nothing without a usable HOME. Keeps no cache.
std::optional<std::filesystem::path> applicationSupportFolder();

}  // namespace kep
