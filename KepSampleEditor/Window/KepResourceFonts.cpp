/*
 * Registers the plug-in's two bundled font files and finds the per-user data folder. Each font
 * file is tried on its own, so a missing first file still lets the second register. The
 * once-per-process wrapper relies on a function-local static. The folder lookup reads the
 * environment again on every call and creates the folder best-effort.
 */
#include "KepSampleEditor/Window/KepResourceFonts.h"

#include "platform/BundleResources.h"
#include "ui/FontLibrary.h"

#include <cstdlib>
#include <system_error>

namespace kep {

bool registerResourceFonts(const std::filesystem::path& resourcesFolder) {
  bool all = true;
  for (const char* file : {"Michroma-Regular.ttf", "DSEG7Classic-Regular.ttf"}) {
    const std::filesystem::path path = resourcesFolder / "Fonts" / file;
    std::error_code ec;
    // An empty folder is rejected first, because appending to it would give the relative "Fonts/…"
    // resolved against the working directory. The error_code overload does not throw; an
    // unreadable path counts as not found.
    const bool found = !resourcesFolder.empty() && std::filesystem::is_regular_file(path, ec);
    // `all` sits last so the second file is still attempted after the first fails; when `found` is
    // false, short-circuiting skips registerFile.
    all = (found && ui::FontLibrary::shared().registerFile(path)) && all;
  }
  return all;
}

bool registerResourceFonts() { return registerResourceFonts(platform::bundleResourcesFolder()); }

void ensureResourceFontsRegistered() {
  // Nothing reads the answer: without the files the views draw with a substitute face.
  static const bool registered = registerResourceFonts();
  (void)registered;
}

std::optional<std::filesystem::path> applicationSupportFolder() {
  auto absolute = [](const char* name) -> std::optional<std::filesystem::path> {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    std::filesystem::path path(value);
    // A relative value counts as unset: a relative HOME makes the whole result nullopt, while a
    // relative XDG_DATA_HOME falls back to HOME/.local/share.
    if (!path.is_absolute()) return std::nullopt;
    return path;
  };
  const auto home = absolute("HOME");
  if (!home) return std::nullopt;
  const std::filesystem::path base = absolute("XDG_DATA_HOME").value_or(*home / ".local" / "share");
  std::filesystem::path folder = base / "Kep Music" / "Kep Sample";
  std::error_code ignored;
  // Failure is swallowed on purpose; the path is returned either way.
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

}  // namespace kep
