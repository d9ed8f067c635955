#pragma once
// The load-sample dialog widget as its model drives it: two columns of rows (folder roots on the
// left, the current folder's content on the right) and the audition settings. The widget
// implements it and reports clicks to the model's operations.

#include <string>
#include <vector>

namespace kep::vst3::winui {

struct LoadSampleRow {
    std::string label;
    std::string detail;  // the size text of a file; empty for folders
    bool isFolder = false;
    bool removable = false;  // a user sample folder, or a file inside Recordings

    bool operator==(const LoadSampleRow&) const = default;
};

class LoadSampleDialogView {
public:
    virtual ~LoadSampleDialogView() = default;
    virtual bool IsShown() const = 0;
    // Takes both row lists and the other values, and redraws.
    virtual void SetRows(std::vector<LoadSampleRow> folderRows, std::vector<LoadSampleRow> fileRows,
                         int selectedRoot, const std::string& highlightedName, const std::string& subtitle,
                         bool canGoUp) = 0;
    // The channel text ("LEFT" / "RIGHT"); redraws only when it changed.
    virtual void SetStatusText(const std::string& text) = 0;
    // Each redraws only when the value changed.
    virtual void SetAutoAudition(bool on) = 0;
    virtual void SetMonitorLevel(int level) = 0;
    // Shows the dialog for a slot: both columns scrolled to the top, visible and mouse-enabled.
    virtual void Show(int slotIndex) = 0;
    // Marks it hidden, resets its row tracking, makes it invisible and redraws.
    virtual void Hide() = 0;
    virtual void ScrollFileRowIntoView(int row) = 0;
};

} // namespace kep::vst3::winui
