#pragma once
// The preset browser widget and the preset-name text field as the preset library drives them.
// The widgets implement these and report presses to the library's operations.

#include <string>
#include <vector>

namespace kep::vst3::winui {

struct PresetBrowserRow {
    std::string label;
    std::string detail;  // size text of a file; empty for folders
    bool isFolder = false;
    bool deletable = false;

    bool operator==(const PresetBrowserRow&) const = default;
};

class PresetBrowserView {
public:
    virtual ~PresetBrowserView() = default;
    // Takes both row lists, the mode (0 load, 1 save), the selected folder row and the name text
    // (the file row with that label is highlighted); clears the marked row, the overwrite
    // question and both scroll offsets; shows itself and invalidates.
    virtual void Open(int mode, std::vector<PresetBrowserRow> folderRows, std::vector<PresetBrowserRow> fileRows,
                      int selectedFolderRow, const std::string& nameText) = 0;
    // As Open, without touching the mode, the scroll offsets, the overwrite question or the shown state.
    virtual void SetRows(std::vector<PresetBrowserRow> folderRows, std::vector<PresetBrowserRow> fileRows,
                         int selectedFolderRow, const std::string& nameText) = 0;
    virtual bool IsShown() const = 0;
    // The overwrite question: the save button reads "overwrite ?" instead of "Save". Setting it
    // invalidates the widget.
    virtual bool OverwriteLook() const = 0;
    virtual void SetOverwriteLook(bool on) = 0;
    // Marks it hidden, clears the overwrite question, resets its pressed control, hides and invalidates.
    virtual void Close() = 0;
    // Scrolls the file list (rows 36 points high) just enough to show the row.
    virtual void ScrollFileRowIntoView(int row) = 0;
};

// The one-line text field over the browser in save mode.
class PresetNameField {
public:
    virtual ~PresetNameField() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void Focus() = 0;
};

} // namespace kep::vst3::winui
