/*
 * Forwards show, hide and play-cursor calls to the waveform dialog widget the editor's pointer
 * names at each call; with none, they are ignored and IsShown is false.
 */
#include "vst3/winui/Editor/WaveformDialogProxy.h"

#include "vst3/winui/Dialogs/WaveformDialog.h"

namespace kep::vst3::winui {

bool WaveformDialogProxy::IsShown() const { return *dialog_ != nullptr && (*dialog_)->IsShown(); }

void WaveformDialogProxy::Show() {
    if (*dialog_ != nullptr) (*dialog_)->Show();
}

void WaveformDialogProxy::Hide() {
    if (*dialog_ != nullptr) (*dialog_)->Hide();
}

void WaveformDialogProxy::ClearPlayCursor() {
    if (*dialog_ != nullptr) (*dialog_)->ClearPlayCursor();
}

} // namespace kep::vst3::winui
