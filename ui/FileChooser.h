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
    std::vector<FileFilter> filters;    // which files are listed (none: all)
    bool allowsMultiple = false;        // open file: several at once
    uint32_t parentWindow = 0;          // X11 window the chooser stays above (0: none)
};

// Failures of the choosers themselves (a cancel is platform::Error::cancelled()).
inline constexpr const char* kFileChooserErrorDomain = "KepFileChooserErrorDomain";
// One chooser could not be shown (not installed, no session bus, an error of its own): the next is tried.
inline constexpr int kFileChooserUnavailable = 1;
// None could be shown.
inline constexpr int kNoFileChooser = 2;

// What every file control shows when no chooser could be shown.
inline constexpr const char* kNoFileChooserTitle = "No file chooser";
inline constexpr const char* kNoFileChooserMessage =
    "No file chooser could be opened. Install xdg-desktop-portal with the portal backend of your "
    "desktop, or zenity, or kdialog.";

struct FileChooserResult {
    std::vector<std::filesystem::path> paths;  // never empty on success
    std::optional<platform::Error> error;

    static FileChooserResult chosen(std::vector<std::filesystem::path> paths) { return {std::move(paths), std::nullopt}; }
    static FileChooserResult cancel() { return {{}, platform::Error::cancelled()}; }
    static FileChooserResult unavailable(std::string reason) {
        return {{}, platform::Error{kFileChooserErrorDomain, kFileChooserUnavailable, std::move(reason)}};
    }
    static FileChooserResult noChooser() {
        return {{}, platform::Error{kFileChooserErrorDomain, kNoFileChooser, kNoFileChooserMessage}};
    }

    bool succeeded() const { return !error; }
    bool cancelled() const { return error && error->isCancelled(); }
    bool failed() const { return error && !error->isCancelled(); }

    // What every file control does with an answer: true when paths were chosen; false after a cancel
    // or an OK without a path, silently; false after a failure, once `tellUser` has the title and reason.
    bool chosenOrTell(const std::function<void(std::string title, std::string message)>& tellUser) const {
        if (failed()) {
            tellUser(kNoFileChooserTitle, error->message);
            return false;
        }
        return succeeded() && !paths.empty();
    }
    bool isUnavailable() const {
        return error && error->domain == kFileChooserErrorDomain && error->code == kFileChooserUnavailable;
    }
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // Shows a chooser. `done` runs once on the run loop, unless the chooser object is destroyed first.
    virtual void choose(const FileChooserRequest& request, std::function<void(FileChooserResult)> done) = 0;
};

} // namespace kep::ui
