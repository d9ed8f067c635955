#include "platform/BundleResources.h"

#include <dlfcn.h>

#include <mutex>

namespace kep::platform {

namespace {

std::mutex overrideMutex;
std::filesystem::path overrideFolder;

// The object file that contains this function: the plug-in's .so, or the executable.
std::filesystem::path ownBinary() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&ownBinary), &info) == 0 || !info.dli_fname || !*info.dli_fname) return {};
    std::error_code ec;
    auto path = std::filesystem::absolute(info.dli_fname, ec);
    return ec ? std::filesystem::path() : path;
}

} // namespace

std::filesystem::path bundleResourcesFolderFor(const std::filesystem::path& binary) {
    const auto archFolder = binary.parent_path();
    const auto contents = archFolder.parent_path();
    if (binary.filename().empty() || archFolder.filename().empty() || contents.filename() != "Contents") return {};
    return contents / "Resources";
}

std::filesystem::path bundleResourcesFolder() {
    {
        std::lock_guard lock(overrideMutex);
        if (!overrideFolder.empty()) return overrideFolder;
    }
    // The binary's path as loaded keeps a symlinked bundle's own layout; its resolved path is the
    // fallback for a .so that is itself a link into a bundle elsewhere.
    static const std::filesystem::path found = [] {
        const auto binary = ownBinary();
        if (binary.empty()) return std::filesystem::path();
        auto folder = bundleResourcesFolderFor(binary);
        std::error_code ec;
        if (!folder.empty() && std::filesystem::is_directory(folder, ec)) return folder;
        auto resolved = bundleResourcesFolderFor(std::filesystem::canonical(binary, ec));
        if (!ec && !resolved.empty() && std::filesystem::is_directory(resolved, ec)) return resolved;
        return folder;
    }();
    return found;
}

void setBundleResourcesFolderForTesting(std::filesystem::path folder) {
    std::lock_guard lock(overrideMutex);
    overrideFolder = std::move(folder);
}

} // namespace kep::platform
