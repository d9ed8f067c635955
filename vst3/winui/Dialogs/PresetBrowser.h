#pragma once
// The preset library overlay: a folder column and a file column in a centred panel, in load mode
// ("LOAD PRESET") or save mode ("SAVE PRESET AS", with a name field, a "Default" link and a Save
// button). It knows nothing of files: the editor fills its rows and acts on its callbacks; it
// draws, hit-tests, scrolls, tracks the pressed part and hides itself when the user closes it.

#include <functional>
#include <string>
#include <vector>

#include "vst3/winui/Dialogs/BrowserDialog.h"

namespace kep::vst3::winui {

class PresetBrowser : public BrowserDialog, public PresetBrowserView {
public:
    enum PartKind : int32_t {
        kNothing = 0,
        kClose = 1,
        kSave = 2,
        kNameField = 3,
        kDefault = 4,
        kNewFolder = 5,
        kPath = 6,
        kFolderRow = 7,
        kFolderDelete = 8,
        kBack = 9,
        kFileRow = 10,
        kFileDelete = 11,
    };
    struct Layout {
        BrowserGeometry g;
        CRect nameField, defaultLink, saveButton, pathText, pathClick, fileList;
    };

    explicit PresetBrowser(const CRect& size);

    // Both take the rows over; the caller moves its lists in.
    void Open(int newMode, std::vector<Row> folders, std::vector<Row> files, int selected,
              const std::string& name) override;
    void SetRows(std::vector<Row> folders, std::vector<Row> files, int selected, const std::string& name) override;
    void SetLocation(bool nested, bool goUp, const std::string& path);
    void Close() override;
    bool IsSaveMode() const { return mode == 1; }
    bool IsShown() const override { return open; }
    bool OverwriteLook() const override { return overwriteArmed; }
    void SetOverwriteLook(bool on) override;
    // Scrolls the file list just enough to show the row.
    void ScrollFileRowIntoView(int row) override;

    Layout ComputeLayout() const;
    Part HitTest(const CPoint& p) const override;

    void paint(DrawContext& context) override;
    void onMouseWheelEvent(MouseWheel& event) override;
    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseUp(const MouseEvent& event) override;
    MouseResult onMouseMoved(const MouseEvent& event) override;
    MouseResult onMouseCancel() override;

    std::function<void()> onNewFolder;
    std::function<void(int)> onDeleteFolder;
    std::function<void()> onSave;
    std::function<void()> onDefault;
    int32_t mode = 0;
    bool nestedListing = false;
    bool overwriteArmed = false;

private:
    void activate(const Part& part);
};

} // namespace kep::vst3::winui
