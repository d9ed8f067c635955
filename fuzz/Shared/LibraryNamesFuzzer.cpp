// Feeds arbitrary bytes to the library's name rules as names found on disk and typed by users:
// a stored name never escapes its folder, escaping and decoding agree, and path keys split back
// into the components they were made of.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Utf8.h"
#include "Shared/Library/LibraryFiles.h"
#include "Shared/Library/LibraryNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // Any stored name decodes to something, and a typed name becomes a safe file name.
    (void)kep::decodedLibraryName(text);
    const std::string name = kep::platform::sanitizeUtf8(text);
    const std::string stored = kep::encodePresetFileName(name);
    if (!kep::isSafePathComponent(stored) && !stored.empty()) std::abort();
    if (!stored.empty() && stored.front() == '.') std::abort();
    if (kep::decodedLibraryName(stored) != name) std::abort();

    const std::string kept = kep::libraryNameForStorage(text);
    if (!kept.empty() && !kep::libraryNameFitsFileSystem(kept)) std::abort();

    // Two components split at the first NUL: non-empty ones come back from their key.
    const size_t split = text.find('\0');
    std::vector<std::string> components{std::string(text.substr(0, split))};
    if (split != std::string_view::npos) components.emplace_back(text.substr(split + 1));
    std::erase_if(components, [](const std::string& c) { return c.empty(); });
    if (kep::presetItemPathComponents(kep::presetItemPathKey(components)) != components) std::abort();
    return 0;
}
