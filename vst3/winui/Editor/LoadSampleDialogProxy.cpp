/*
 * Forwards each call of the load-sample dialog view to the dialog widget the editor holds at that
 * moment, reading the editor's pointer afresh through the stored pointer-to-pointer every time.
 * While that pointer is null the setters, Show and Hide do nothing and IsShown reports false, so
 * the model can keep calling it as the window opens and closes.
 */
#include "vst3/winui/Editor/LoadSampleDialogProxy.h"

#include "vst3/winui/Dialogs/LoadSampleDialog.h"

namespace kep::vst3::winui {

// A null pointer stops the check before the widget is touched, so a missing dialog reads as
// hidden.
bool LoadSampleDialogProxy::IsShown() const { return *dialog_ != nullptr && (*dialog_)->IsShown(); }

void LoadSampleDialogProxy::SetRows(std::vector<LoadSampleRow> folderRows, std::vector<LoadSampleRow> fileRows,
                                    int selectedRoot, const std::string& highlightedName, const std::string& subtitle,
                                    bool canGoUp) {
    if (*dialog_ == nullptr) return;
    LoadSampleDialogView& view = **dialog_;
    // The row vectors came in by value and are moved on into the widget's call.
    view.SetRows(std::move(folderRows), std::move(fileRows), selectedRoot, highlightedName, subtitle, canGoUp);
}

void LoadSampleDialogProxy::SetStatusText(const std::string& text) {
    if (*dialog_ != nullptr) (*dialog_)->SetStatusText(text);
}

void LoadSampleDialogProxy::SetAutoAudition(bool on) {
    if (*dialog_ != nullptr) (*dialog_)->SetAutoAudition(on);
}

void LoadSampleDialogProxy::SetMonitorLevel(int level) {
    if (*dialog_ != nullptr) (*dialog_)->SetMonitorLevel(level);
}

void LoadSampleDialogProxy::Show(int slotIndex) {
    if (*dialog_ != nullptr) (*dialog_)->Show(slotIndex);
}

void LoadSampleDialogProxy::Hide() {
    if (*dialog_ != nullptr) (*dialog_)->Hide();
}

void LoadSampleDialogProxy::ScrollFileRowIntoView(int row) {
    if (*dialog_ != nullptr) (*dialog_)->ScrollFileRowIntoView(row);
}

} // namespace kep::vst3::winui
