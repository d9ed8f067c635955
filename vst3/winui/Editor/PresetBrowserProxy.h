#pragma once
// The preset browser as the preset library holds it: the widget of the open window, followed
// through the editor's pointer. Without a widget the library sees a closed browser.

#include "vst3/winui/Files/PresetBrowserView.h"

namespace kep::vst3::winui {

class PresetBrowser;

class PresetBrowserProxy final : public PresetBrowserView {
public:
    explicit PresetBrowserProxy(PresetBrowser* const* browser) : browser_(browser) {}
    void Open(int mode, std::vector<PresetBrowserRow> folderRows, std::vector<PresetBrowserRow> fileRows,
              int selectedFolderRow, const std::string& nameText) override;
    void SetRows(std::vector<PresetBrowserRow> folderRows, std::vector<PresetBrowserRow> fileRows,
                 int selectedFolderRow, const std::string& nameText) override;
    bool IsShown() const override;
    bool OverwriteLook() const override;
    void SetOverwriteLook(bool on) override;
    void Close() override;
    void ScrollFileRowIntoView(int row) override;

private:
    PresetBrowser* const* browser_;
};

} // namespace kep::vst3::winui
