#pragma once
// Open and save choosers for files and folders. The answer comes later, on the run loop: the
// chosen paths, or an error; a chooser the user dismissed reports the cancelled error (code 3072).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Error.h"

namespace kep::ui {

struct FileFilter {
    std::string name;                   // "JSON files"
    std::vector<std::string> patterns;  // "*.json"
};

struct FileChooserRequest {
    enum class Mode { openFile, openFolder, saveFile };
    Mode mode = Mode::openFile;
    std::string title;
    std::filesystem::path folder;       // where it opens; empty: the chooser's own choice
    std::string proposedName;           // save: the name field's text
    std::vector<FileFilter> filters;    // open: which files can be picked (none: all)
    bool allowsMultiple = false;        // open file: several at once
    uint32_t parentWindow = 0;          // X11 window the chooser stays above (0: none)
};

struct FileChooserResult {
    std::vector<std::filesystem::path> paths;  // never empty on success
    std::optional<platform::Error> error;
    bool succeeded() const { return !error; }
    bool cancelled() const { return error && error->isCancelled(); }
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // Shows a chooser. `done` runs once on the run loop, unless the chooser object is destroyed first.
    virtual void choose(const FileChooserRequest& request, std::function<void(FileChooserResult)> done) = 0;
};

} // namespace kep::ui
