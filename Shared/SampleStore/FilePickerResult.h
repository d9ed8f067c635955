#pragma once
// What a file panel hands back to the store: the chosen files or folders, or the error that ended
// it (the user's cancellation included).

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Error.h"

namespace kep {

struct FilePickerResult {
    std::vector<std::filesystem::path> urls;
    std::optional<platform::Error> error;

    static FilePickerResult success(std::vector<std::filesystem::path> urls = {}) { return {std::move(urls), {}}; }
    static FilePickerResult failure(platform::Error error) { return {{}, std::move(error)}; }

    bool succeeded() const { return !error; }
};

} // namespace kep
