#pragma once
// The Resources folder of the bundle that holds the running plug-in, found from the shared object's
// own path: <name>.vst3/Contents/<arch>-linux/<name>.so -> <name>.vst3/Contents/Resources.

#include <filesystem>

namespace kep::platform {

// Empty when this code is not running from inside a bundle (tools and tests link it statically)
// and no folder was set for testing.
std::filesystem::path bundleResourcesFolder();

// Makes bundleResourcesFolder() return `folder`; an empty path restores the real lookup.
void setBundleResourcesFolderForTesting(std::filesystem::path folder);

// The Resources folder for a binary at `binary` when it sits in a bundle's Contents/<arch>
// folder, else empty.
std::filesystem::path bundleResourcesFolderFor(const std::filesystem::path& binary);

} // namespace kep::platform
