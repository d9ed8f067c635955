#pragma once
// One folder of the sample load dialog's folder column.

#include <cstdint>
#include <optional>
#include <string>

namespace kep {

struct LoadDialogFolder {
    std::string id;  // "factory", "presets", "recordings" or a bookmark id
    std::string name;
    bool deletable = false;
    std::optional<int64_t> sizeBytes;

    bool operator==(const LoadDialogFolder&) const = default;
};

} // namespace kep
