// The drawn editor's dialog actions: the file and library helpers behind the preset browser, the
// load-sample dialog, the waveform dialog and the Export/Import menu, made once with the editor and
// reaching the views of the open window through proxies; the file chooser and the web-address
// opener, made on the window's loop when first needed and let go when the window closes.

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "ui/DesktopFileChooser.h"
#include "ui/UrlOpener.h"
#include "ui/ViewHost.h"
#include "vst3/winui/Dialogs/WaveformDialog.h"
#include "vst3/winui/Editor/KepSampleEditorViewWinDialogActions.h"

namespace kep::vst3 {

using namespace winui;

void KepSampleEditorViewWin::DialogActionsDeleter::operator()(DialogActions* actions) const { delete actions; }

void KepSampleEditorViewWin::SetUpDialogActions() {
    dialogActions_.reset(new DialogActions(*this));
    // The desktop's chooser is made on the open window's loop when the first request comes.
    chooserProxy_.setProvider([this] { return EnsureFileChooser(); });

    // The waveform dialog as the document code refreshes it.
    EditorModelDelegate& d = model.delegate;
    d.waveformDialogExists = [this] { return waveformDialog != nullptr; };
    d.waveformDialogShown = [this] { return waveformDialog != nullptr && waveformDialog->IsShown(); };
    d.setWaveformAudio = [this](std::vector<float> samples, double rate) {
        if (waveformDialog == nullptr) return;
        const auto hz = std::isfinite(rate) && rate > 0 && rate < 1e9 ? static_cast<int32_t>(std::lround(rate)) : 0;
        waveformDialog->SetAudio(std::move(samples), hz);
    };
    d.refreshWaveformDialog = [this](const WaveformDialogState& state) {
        WaveformDialog* dialog = waveformDialog;
        if (dialog == nullptr) return;
        dialog->SetTitle(state.title);
        dialog->SetSelection(state.length, state.selectionStart, state.selectionEnd);
        dialog->SetGainDb(state.gainDb);
        dialog->SetSampleBytes(state.dataSize);
        dialog->SetUndoInfo(state.canUndo, state.canRedo, state.memoryText, state.memoryLevel);
        const SlotAudio& audio = dialogActions_->audio;
        dialog->SetMonitor(audio.auditionMonitorLevel, audio.auditionRunning || audio.auditionHoldUntilMs > 0);
    };
    d.layoutWaveformNameField = [this] { LayoutWaveformNameField(); };
}

void KepSampleEditorViewWin::ReleaseDialogActions() {
    if (!dialogActions_) return;
    // Both run children and timers on the window's loop, which goes with the window.
    dialogActions_->desktopChooser.reset();
    dialogActions_->urlOpener.reset();
    if (dialogActions_->injectedChooser == nullptr) chooserProxy_.setTarget(nullptr);
    chordMemoryPanel = nullptr;
    presetBrowser = nullptr;
    presetNameField = nullptr;
    waveformDialog = nullptr;
    waveformNameField = nullptr;
    loadSampleDialog = nullptr;
    aboutDialog = nullptr;
}

PresetLibrary& KepSampleEditorViewWin::presetLibrary() { return dialogActions_->library; }
PresetTransfer& KepSampleEditorViewWin::presetTransfer() { return dialogActions_->transfer; }
SlotAudio& KepSampleEditorViewWin::slotAudio() { return dialogActions_->audio; }
SampleExport& KepSampleEditorViewWin::sampleExport() { return dialogActions_->exporter; }
LoadSampleDialogModel& KepSampleEditorViewWin::loadSampleModel() { return dialogActions_->loadSample; }

void KepSampleEditorViewWin::setFileChooser(ui::FileChooser* chooser) {
    dialogActions_->injectedChooser = chooser;
    chooserProxy_.setTarget(chooser != nullptr ? chooser : dialogActions_->desktopChooser.get());
}

void KepSampleEditorViewWin::setUrlOpener(std::function<bool(std::string_view url)> opener) {
    dialogActions_->injectedUrlOpener = std::move(opener);
}

ui::FileChooser* KepSampleEditorViewWin::EnsureFileChooser() {
    DialogActions& a = *dialogActions_;
    if (a.injectedChooser != nullptr) return a.injectedChooser;
    if (!a.desktopChooser && window_) {
        // Choosers stay above the host's window around the editor.
        a.desktopChooser = std::make_unique<ui::DesktopFileChooser>(window_->runLoop(), [this]() -> uint32_t {
            ui::ViewHost* host = window_ ? window_->root().host() : nullptr;
            return host != nullptr ? host->dialogParentWindow() : 0;
        });
        chooserProxy_.setTarget(a.desktopChooser.get());
    }
    return a.desktopChooser.get();
}

void KepSampleEditorViewWin::OpenUrl(const char* url) {
    if (url == nullptr) return;
    DialogActions& a = *dialogActions_;
    if (a.injectedUrlOpener) {
        a.injectedUrlOpener(url);
        return;
    }
    if (!window_) return;
    if (!a.urlOpener) a.urlOpener = std::make_unique<ui::UrlOpener>(window_->runLoop());
    // xdg-open gets the address as its one argument; no shell ever sees it.
    a.urlOpener->open(url);
}

} // namespace kep::vst3
