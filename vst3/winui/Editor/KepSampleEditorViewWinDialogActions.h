/*
 * Bundles the editor's preset, audio, export and load-sample action sources with the proxies they
 * draw through, all built from one editor reference. Each source reaches the editor's views
 * through a proxy member and the editor's own methods through a host struct of callbacks that
 * capture the editor by reference. Members are initialised in declaration order. The four proxies
 * come first because the sources take their addresses, and transfer, exporter and loadSample take
 * library or audio, which are declared before them. Reordering the members would hand a source an
 * object not yet built.
 */
#pragma once
// The helpers behind the drawn editor's dialog actions, shared by the editor's action sources: the
// preset library, the preset transfer, the slot audio, the sample export and the load-sample model,
// each reaching the views of the open window through a proxy.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/FileChooser.h"
#include "ui/UrlOpener.h"
#include "vst3/winui/Dialogs/WaveformDialog.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Editor/LoadSampleDialogProxy.h"
#include "vst3/winui/Editor/PresetBrowserProxy.h"
#include "vst3/winui/Editor/PresetNameFieldProxy.h"
#include "vst3/winui/Editor/WaveformDialogProxy.h"
#include "vst3/winui/Files/LoadSampleDialogModel.h"
#include "vst3/winui/Files/PresetLibrary.h"
#include "vst3/winui/Files/PresetTransfer.h"
#include "vst3/winui/Files/SampleExport.h"
#include "vst3/winui/Files/SlotAudio.h"

namespace kep::vst3 {

struct KepSampleEditorViewWin::DialogActions {
    // The editor must outlive this object, since every proxy and host callback holds a pointer or
    // reference into it.
    explicit DialogActions(KepSampleEditorViewWin& editor)
        : browserView(&editor.presetBrowser), nameFieldView(&editor.presetNameField),
          loadSampleView(&editor.loadSampleDialog), waveformView(&editor.waveformDialog),
          library(editor.model, &browserView, &nameFieldView, &editor, libraryHost(editor)),
          transfer(editor.model, library, &editor, &editor.menuProxy_, &editor.chooserProxy_, transferHost(editor)),
          audio(editor.model, &editor, audioHost(editor)),
          exporter(editor.model, audio, &waveformView, &editor.chooserProxy_, &editor, exportHost(editor)),
          loadSample(editor.model, audio, &loadSampleView, &editor, &editor.chooserProxy_, loadSampleHost(editor)) {}

    // The library's callbacks relay to editor methods. The unread slot positions go to
    // TellOfUnreadSlots, which withdraws the notice when the list is empty and shows one
    // otherwise.
    static winui::PresetLibraryHost libraryHost(KepSampleEditorViewWin& editor) {
        winui::PresetLibraryHost host;
        host.layoutPresetNameField = [&editor] { editor.LayoutPresetNameField(); };
        host.applySequencerVisibility = [&editor] { editor.ApplySequencerVisibility(); };
        host.presetLoaded = [&editor] { editor.RemindOfKeptState(); };
        host.samplerHalfLoaded = [&editor](const std::vector<int>& unread) { editor.TellOfUnreadSlots(unread); };
        return host;
    }
    static winui::PresetTransferHost transferHost(KepSampleEditorViewWin& editor) {
        // Transfer and export only ask whether the editor currently has a frame.
        return winui::PresetTransferHost{[&editor] { return editor.frame_ != nullptr; }};
    }
    static winui::SlotAudioHost audioHost(KepSampleEditorViewWin& editor) {
        // The audio source's one callback clears the waveform dialog's playhead, skipping it when
        // the dialog has not been built.
        return winui::SlotAudioHost{[&editor] {
            if (editor.waveformDialog != nullptr) editor.waveformDialog->ClearPlayhead();
        }};
    }
    static winui::SampleExportHost exportHost(KepSampleEditorViewWin& editor) {
        return winui::SampleExportHost{[&editor] { return editor.frame_ != nullptr; }};
    }
    // The load-sample model can check for the frame and close the waveform dialog through the
    // editor.
    static winui::LoadSampleDialogHost loadSampleHost(KepSampleEditorViewWin& editor) {
        winui::LoadSampleDialogHost host;
        host.frameExists = [&editor] { return editor.frame_ != nullptr; };
        host.closeWaveformDialog = [&editor] { editor.CloseWaveformDialog(); };
        return host;
    }

    winui::PresetBrowserProxy browserView;
    winui::PresetNameFieldProxy nameFieldView;
    winui::LoadSampleDialogProxy loadSampleView;
    winui::WaveformDialogProxy waveformView;
    winui::PresetLibrary library;
    winui::PresetTransfer transfer;
    winui::SlotAudio audio;
    winui::SampleExport exporter;
    winui::LoadSampleDialogModel loadSample;

    // Made on the open window's loop; destroyed before the window goes.
    std::unique_ptr<ui::FileChooser> desktopChooser;
    std::unique_ptr<ui::UrlOpener> urlOpener;
    ui::FileChooser* injectedChooser = nullptr;
    std::function<bool(std::string_view)> injectedUrlOpener;
};

} // namespace kep::vst3
