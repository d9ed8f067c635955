// Keys the editor takes before the focused view: Escape closes the top-most open overlay (or
// leaves MIDI learn), Return and Enter confirm or close it, Up and Down step through the files of
// the sample browser or the preset browser. Every other key passes on. Keys of the editor's window
// and keys the host hands to the view take the same way.

#include <algorithm>

#include "ui/Keys.h"
#include "vst3/HostKeyEvent.h"
#include "vst3/winui/Dialogs/AboutDialog.h"
#include "vst3/winui/Dialogs/ChordMemoryPanel.h"
#include "vst3/winui/Dialogs/DropdownList.h"
#include "vst3/winui/Dialogs/LoadSampleDialog.h"
#include "vst3/winui/Dialogs/ModalDialog.h"
#include "vst3/winui/Dialogs/PresetBrowser.h"
#include "vst3/winui/Dialogs/SceneEditorDialog.h"
#include "vst3/winui/Dialogs/SettingsDialog.h"
#include "vst3/winui/Dialogs/WaveformDialog.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Editor/TextEdit.h"
#include "vst3/winui/Files/LoadSampleDialogModel.h"
#include "vst3/winui/Files/PresetLibrary.h"

namespace kep::vst3 {

using namespace winui;

namespace {

// Clears the drag column, pressed button and press-inside state along with the shown flag, so a
// drag or press begun in the panel does not carry over to its next showing; invalid() asks for a
// redraw of the now hidden view.
void hideChordMemory(ChordMemoryPanel& panel) {
    panel.shown = false;
    panel.dragColumn = -1;
    panel.pressedButton = 0;
    panel.pressInside = true;
    panel.setVisible(false);
    panel.invalid();
}

} // namespace

// A key with no frame or window, or one that hostKeyEvent maps to keysym 0, is returned as not
// taken so the host keeps it; otherwise it gets the run loop's time and goes through the root view
// like the window's own keys, and the root's answer is what the host hears.
tresult KepSampleEditorViewWin::onKeyDown(char16_t key, int16 keyCode, int16 modifiers) {
    if (frame_ == nullptr || !window_) return kResultFalse;
    ui::KeyEvent event = hostKeyEvent(key, keyCode, modifiers);
    if (event.keysym == 0) return kResultFalse;
    event.timestamp = window_->runLoop().now();
    return window_->root().dispatchKeyDown(event) ? kResultTrue : kResultFalse;
}

// Mirrors onKeyDown for releases, with the same refusals and the same route through the root view.
tresult KepSampleEditorViewWin::onKeyUp(char16_t key, int16 keyCode, int16 modifiers) {
    if (frame_ == nullptr || !window_) return kResultFalse;
    ui::KeyEvent event = hostKeyEvent(key, keyCode, modifiers);
    if (event.keysym == 0) return kResultFalse;
    event.timestamp = window_->runLoop().now();
    return window_->root().dispatchKeyUp(event) ? kResultTrue : kResultFalse;
}

// Auto-repeated presses are never taken, so holding a key closes one overlay or steps a list once
// and the repeats pass on. Return and keypad Enter share one handler.
bool KepSampleEditorViewWin::OnKeyboardEvent(const ui::KeyEvent& event) {
    if (event.repeat) return false;
    switch (event.keysym) {
    case ui::Keys::Return:
    case ui::Keys::KP_Enter: return ConfirmTopDialog();
    case ui::Keys::Escape: return CloseTopDialog();
    case ui::Keys::Up: return MoveListSelection(-1);
    case ui::Keys::Down: return MoveListSelection(1);
    default: return false;
    }
}

// Every field that is editing loses focus, not just the first found; the result is true if any
// did.
bool KepSampleEditorViewWin::EndTextEditing() {
    bool ended = false;
    for (TextEdit* field : {promptField, presetNameField, waveformNameField, sceneNameField}) {
        if (field == nullptr || !field->isEditing()) continue;
        field->looseFocus();
        ended = true;
    }
    return ended;
}

// Overlays are checked from the top down and only the first one open is closed per press. Text
// editing is ended even when nothing closes, and then false is returned so Escape still passes on.
bool KepSampleEditorViewWin::CloseTopDialog() {
    EndTextEditing();
    if (modalDialog != nullptr && modalDialog->shown) {
        modalDialog->Dismiss();
    } else if (aboutDialog != nullptr && aboutDialog->shown) {
        aboutDialog->Hide();
    } else if (dropdownList != nullptr && dropdownList->open) {
        dropdownList->Close();
        // The menu's purpose is cleared with it, since that purpose belongs to the menu just
        // closed.
        menuPurpose = 0;
    } else if (loadSampleDialog != nullptr && loadSampleDialog->open) {
        CloseLoadSampleDialog();
    } else if (WaveformDialogOpen()) {
        CloseWaveformDialog();
    } else if (PresetBrowserOpen()) {
        presetBrowser->Close();
        LayoutPresetNameField();
    } else if (sceneEditorDialog != nullptr && sceneEditorDialog->shown) {
        CloseSceneEditor();
    } else if (chordMemoryPanel != nullptr && chordMemoryPanel->shown) {
        hideChordMemory(*chordMemoryPanel);
        SyncSequencerPanel();
    } else if (settingsDialog != nullptr && settingsDialog->shown) {
        settingsDialog->Close();
    } else if (midiLearnActive) {
        LeaveMidiLearn();
    } else {
        return false;
    }
    return true;
}

// Unlike CloseTopDialog, a modal is accepted rather than dismissed, the preset browser and scene
// editor come before the sample and waveform dialogs, and there is no MIDI learn case, so Return
// never leaves learn.
bool KepSampleEditorViewWin::ConfirmTopDialog() {
    EndTextEditing();
    if (modalDialog != nullptr && modalDialog->shown) {
        modalDialog->Accept();
    } else if (aboutDialog != nullptr && aboutDialog->shown) {
        aboutDialog->Hide();
    } else if (dropdownList != nullptr && dropdownList->open) {
        dropdownList->Close();
        menuPurpose = 0;
    } else if (PresetBrowserOpen()) {
        // In browser mode 1 Return saves the preset; in any other mode it just closes the browser.
        if (presetBrowser->mode == 1) {
            SavePresetToLibrary();
        } else {
            presetBrowser->Close();
            LayoutPresetNameField();
        }
    } else if (sceneEditorDialog != nullptr && sceneEditorDialog->shown) {
        ConfirmSceneEditor();
    } else if (loadSampleDialog != nullptr && loadSampleDialog->open) {
        CloseLoadSampleDialog();
    } else if (WaveformDialogOpen()) {
        CloseWaveformDialog();
    } else if (chordMemoryPanel != nullptr && chordMemoryPanel->shown) {
        hideChordMemory(*chordMemoryPanel);
        SyncSequencerPanel();
    } else if (settingsDialog != nullptr && settingsDialog->shown) {
        settingsDialog->Close();
    } else {
        return false;
    }
    return true;
}

// Up and Down are left to a field that is editing, and a modal, the About box or an open dropdown
// also keeps them from stepping a list; the sample dialog is tried before the preset browser.
bool KepSampleEditorViewWin::MoveListSelection(int delta) {
    for (TextEdit* field : {promptField, presetNameField, waveformNameField, sceneNameField})
        if (field != nullptr && field->isEditing()) return false;
    if ((modalDialog != nullptr && modalDialog->shown) || (aboutDialog != nullptr && aboutDialog->shown) ||
        (dropdownList != nullptr && dropdownList->open))
        return false;
    if (loadSampleDialog != nullptr && loadSampleDialog->open) return MoveLoadSampleSelection(delta);
    if (PresetBrowserOpen()) return MovePresetSelection(delta);
    return false;
}

bool KepSampleEditorViewWin::MoveLoadSampleSelection(int delta) { return loadSampleModel().StepFileSelection(delta); }

// With no file rows (all folders, or none) the key is refused and passes on; otherwise the library
// steps its selection and the key counts as taken.
bool KepSampleEditorViewWin::MovePresetSelection(int delta) {
    const auto& rows = presetBrowser->fileRows;
    if (std::none_of(rows.begin(), rows.end(), [](const auto& row) { return !row.isFolder; })) return false;
    presetLibrary().StepPresetSelection(delta);
    return true;
}

} // namespace kep::vst3
