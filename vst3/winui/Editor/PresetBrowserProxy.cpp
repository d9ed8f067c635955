/*
 * Passes preset browser calls through to whichever browser widget the editor's pointer names at
 * the moment of the call. With no widget, Open, SetRows, SetOverwriteLook, Close and
 * ScrollFileRowIntoView are ignored, and IsShown and OverwriteLook both read false, so the library
 * sees a closed browser in its plain look.
 */
#include "vst3/winui/Editor/PresetBrowserProxy.h"

#include "vst3/winui/Dialogs/PresetBrowser.h"

namespace kep::vst3::winui {

void PresetBrowserProxy::Open(int mode, std::vector<PresetBrowserRow> folderRows, std::vector<PresetBrowserRow> fileRows,
                              int selectedFolderRow, const std::string& nameText) {
    // The rows are moved into the widget only when it exists; otherwise they are dropped along
    // with the call.
    if (*browser_ != nullptr)
        (*browser_)->Open(mode, std::move(folderRows), std::move(fileRows), selectedFolderRow, nameText);
}

void PresetBrowserProxy::SetRows(std::vector<PresetBrowserRow> folderRows, std::vector<PresetBrowserRow> fileRows,
                                 int selectedFolderRow, const std::string& nameText) {
    if (*browser_ != nullptr) (*browser_)->SetRows(std::move(folderRows), std::move(fileRows), selectedFolderRow, nameText);
}

bool PresetBrowserProxy::IsShown() const { return *browser_ != nullptr && (*browser_)->IsShown(); }

bool PresetBrowserProxy::OverwriteLook() const { return *browser_ != nullptr && (*browser_)->OverwriteLook(); }

void PresetBrowserProxy::SetOverwriteLook(bool on) {
    if (*browser_ != nullptr) (*browser_)->SetOverwriteLook(on);
}

void PresetBrowserProxy::Close() {
    if (*browser_ != nullptr) (*browser_)->Close();
}

void PresetBrowserProxy::ScrollFileRowIntoView(int row) {
    if (*browser_ != nullptr) (*browser_)->ScrollFileRowIntoView(row);
}

} // namespace kep::vst3::winui
