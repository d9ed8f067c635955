#pragma once
// The load-sample dialog as its model holds it: the widget of the open window, followed through
// the editor's pointer. Without a widget the model sees a closed dialog.

#include "vst3/winui/Files/LoadSampleDialogView.h"

namespace kep::vst3::winui {

class LoadSampleDialog;

class LoadSampleDialogProxy final : public LoadSampleDialogView {
public:
    explicit LoadSampleDialogProxy(LoadSampleDialog* const* dialog) : dialog_(dialog) {}
    bool IsShown() const override;
    void SetRows(std::vector<LoadSampleRow> folderRows, std::vector<LoadSampleRow> fileRows, int selectedRoot,
                 const std::string& highlightedName, const std::string& subtitle, bool canGoUp) override;
    void SetStatusText(const std::string& text) override;
    void SetAutoAudition(bool on) override;
    void SetMonitorLevel(int level) override;
    void Show(int slotIndex) override;
    void Hide() override;
    void ScrollFileRowIntoView(int row) override;

private:
    LoadSampleDialog* const* dialog_;
};

} // namespace kep::vst3::winui
