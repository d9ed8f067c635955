#pragma once
// The waveform dialog as the sample export and the audition hold it: the widget of the open
// window, followed through the editor's pointer. Without a widget they see a closed dialog.

#include "vst3/winui/Files/WaveformDialogView.h"

namespace kep::vst3::winui {

class WaveformDialog;

class WaveformDialogProxy final : public WaveformDialogView {
public:
    explicit WaveformDialogProxy(WaveformDialog* const* dialog) : dialog_(dialog) {}
    bool IsShown() const override;
    void Show() override;
    void Hide() override;
    void ClearPlayCursor() override;

private:
    WaveformDialog* const* dialog_;
};

} // namespace kep::vst3::winui
