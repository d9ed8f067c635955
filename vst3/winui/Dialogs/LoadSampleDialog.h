#pragma once
// The sample browser: the preset browser's twin for loading a WAV file into a slot. Folder roots
// on the left, the shown folder's content on the right, a channel button and an audition switch in
// the files header, and while auditioning a monitor-level meter in the title band that is dragged,
// double-clicked (back to 71) and turned with the wheel.

#include <functional>
#include <string>
#include <vector>

#include "vst3/winui/Dialogs/BrowserDialog.h"
#include "vst3/winui/Files/LoadSampleDialogView.h"

namespace kep::vst3::winui {

class LoadSampleDialog : public BrowserDialog, public LoadSampleDialogView {
public:
    enum PartKind : int32_t {
        kNothing = 0,
        kClose = 1,
        kAdd = 2,
        kChannel = 3,
        kAudition = 4,
        kPath = 5,
        kBack = 6,
        kFolderRow = 7,
        kFolderDelete = 8,
        kFileRow = 9,
        kFileDelete = 10,
    };
    struct Layout {
        BrowserGeometry g;
        CRect title, meter, meterGrab, channel, audition, pathText, pathClick, fileList;
    };

    static constexpr int32_t kDefaultMonitorLevel = 71;
    static constexpr double kDoubleClickMs = 350;

    explicit LoadSampleDialog(const CRect& size);

    void SetRows(std::vector<Row>&& folders, std::vector<Row>&& files, int32_t selected, const std::string& name,
                 const std::string& path, bool goUp);
    void SetStatusText(const std::string& text) override;
    void Open(int32_t slot);
    void Close();

    // The sample library's way in.
    bool IsShown() const override { return open; }
    void SetRows(std::vector<LoadSampleRow> folders, std::vector<LoadSampleRow> files, int selected,
                 const std::string& name, const std::string& path, bool goUp) override;
    void SetAutoAudition(bool on) override;
    void SetMonitorLevel(int level) override;
    void Show(int slot) override { Open(slot); }
    void Hide() override { Close(); }
    void ScrollFileRowIntoView(int row) override;

    Layout ComputeLayout() const;
    Part HitTest(const CPoint& p) const override;
    // "-inf dB", "0.0 dB" or the level in dB with one decimal.
    static std::string LevelText(int32_t level);

    void paint(DrawContext& context) override;
    void onMouseWheelEvent(MouseWheel& event) override;
    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseUp(const MouseEvent& event) override;
    MouseResult onMouseMoved(const MouseEvent& event) override;
    MouseResult onMouseCancel() override;

    std::function<void(int)> onRemoveFolder;
    std::function<void()> onAddFolder;
    std::function<void()> onToggleChannel;
    std::function<void()> onToggleAudition;
    std::function<void(int)> onMonitorLevel;
    std::string channelText = "LEFT";
    int32_t slotIndex = 0;
    int32_t monitorLevel = kDefaultMonitorLevel;
    bool auditionEnabled = false;
    bool levelDragging = false;
    bool levelDragMoved = false;
    double lastLevelClickMs = 0;
    double wheelRemainder = 0;
    CPoint dragStart;
    int32_t levelAtDragStart = 0;

private:
    void activate(const Part& part);
    void askLevel(int32_t level);
};

} // namespace kep::vst3::winui
