/*
 * Each template uses a requires-expression inside if constexpr to test whether the store type S
 * has the member call with these arguments. It forwards when S has it; otherwise it runs the
 * fallback, sets observables inline, or does nothing. The choice is made at compile time for each
 * S, so a store that lacks a member never needs it to compile. S is deduced from the argument at
 * each call site.
 */
#pragma once
// The sampler store's operations as the window calls them. Operations the store offers are called
// directly; for an operation the store does not have, the window does the small, fully defined
// part itself (selections, flags, readouts) and leaves the rest (menus, preset files, file-panel
// outcomes) to the store. Once the store gains an operation of the same name and shape, the call
// goes to it without any change here.

#include "Shared/SampleStore/SampleStore.h"

#include <string>

namespace kep::samplerCommands {

namespace fallback {
// These take SampleStore itself, so a template instantiated with another S reaches them only when
// S converts to SampleStore&.
void changeMIDIInCaptureEnabled(SampleStore& store, bool enabled);
void soloAllOff(SampleStore& store);
void clearMIDILearnMapping(SampleStore& store, MIDILearnElement element);
void finishPresetExport(SampleStore& store, const FilePickerResult& result);
void finishOpenPanel(SampleStore& store, platform::Observable<bool>& flag, const FilePickerResult& result,
                     const std::string& title, const std::string& failureText);
std::string presetSizeText(const SampleStore& store);
}  // namespace fallback

template <class S = SampleStore>
void changeMIDIInCaptureEnabled(S& store, bool enabled) {
  if constexpr (requires { store.changeMIDIInCaptureEnabled(enabled); }) store.changeMIDIInCaptureEnabled(enabled);
  else fallback::changeMIDIInCaptureEnabled(store, enabled);
}

template <class S = SampleStore>
void soloAllOff(S& store) {
  if constexpr (requires { store.soloAllOff(); }) store.soloAllOff();
  else fallback::soloAllOff(store);
}

template <class S = SampleStore>
void setMidiLearnSelection(S& store, MIDILearnElement element) {
  // This fallback only sets the selection; it shows no readout.
  if constexpr (requires { store.setMidiLearnSelection(element); }) store.setMidiLearnSelection(element);
  else store.midiLearnSelection.set(element);
}

template <class S = SampleStore>
void clearMIDILearnMapping(S& store, MIDILearnElement element) {
  if constexpr (requires { store.clearMIDILearnMapping(element); }) store.clearMIDILearnMapping(element);
  else fallback::clearMIDILearnMapping(store, element);
}

template <class S = SampleStore>
void openTipsFromAbout(S& store) {
  if constexpr (requires { store.openTipsFromAbout(); }) {
    store.openTipsFromAbout();
  } else {
    // About is closed before Tips opens, so both are never presented at once by this path.
    store.isAboutPresented.set(false);
    store.isTipsPresented.set(true);
  }
}

template <class S = SampleStore>
void openPresetDialog(S& store, PresetDialogMode mode) {
  // There is no fallback: without that member the call does nothing.
  if constexpr (requires { store.openPresetDialog(mode); }) store.openPresetDialog(mode);
}

template <class S = SampleStore>
void beginSavePreset(S& store) {
  if constexpr (requires { store.beginSavePreset(); }) store.beginSavePreset();
  else if constexpr (requires { store.openSavePresetDialog(); }) store.openSavePresetDialog();
}

template <class S = SampleStore>
void openMainMenu(S& store) {
  // Without the member this does nothing.
  if constexpr (requires { store.openMainMenu(); }) store.openMainMenu();
}

template <class S = SampleStore>
std::string presetSizeText(S& store) {
  // The conversion lets the store return anything a std::string can be built from.
  if constexpr (requires { std::string(store.presetSizeText()); }) return std::string(store.presetSizeText());
  else return fallback::presetSizeText(store);
}

template <class S = SampleStore>
void finishExportFolderPick(S& store, const FilePickerResult& result) {
  if constexpr (requires { store.finishExportFolderPick(result); }) store.finishExportFolderPick(result);
  else fallback::finishOpenPanel(store, store.isExportFolderPickerPresented, result, "Export presets",
                                 "Could not open the selected folder. ");
}

template <class S = SampleStore>
void finishImportAllFolderPick(S& store, const FilePickerResult& result) {
  if constexpr (requires { store.finishImportAllFolderPick(result); }) store.finishImportAllFolderPick(result);
  else fallback::finishOpenPanel(store, store.isImportAllFolderPickerPresented, result, "Import presets",
                                 "Could not open the selected folder. ");
}

template <class S = SampleStore>
void finishImportOnePresetPick(S& store, const FilePickerResult& result) {
  if constexpr (requires { store.finishImportOnePresetPick(result); }) store.finishImportOnePresetPick(result);
  else fallback::finishOpenPanel(store, store.isImportOnePresetPickerPresented, result, "Import preset",
                                 "Could not open the selected file. ");
}

template <class S = SampleStore>
void finishThemeFilePick(S& store, const FilePickerResult& result) {
  if constexpr (requires { store.finishThemeFilePick(result); }) {
    store.finishThemeFilePick(result);
  } else {
    // Theme picker failures go to the settings error text rather than an alert dialog.
    store.isThemeFilePickerPresented.set(false);
    if (result.error && !result.error->isCancelled()) {
      store.settingsThemeErrorText.set("Could not open the selected file. " + result.error->localizedDescription());
    }
  }
}

template <class S = SampleStore>
void finishPresetExport(S& store, const FilePickerResult& result) {
  if constexpr (requires { store.finishPresetExport(result); }) store.finishPresetExport(result);
  else fallback::finishPresetExport(store, result);
}

template <class S = SampleStore>
void discardPresetExportTemp(S& store) {
  if constexpr (requires { store.discardPresetExportTemp(); }) store.discardPresetExportTemp();
  else store.cleanupExportTempFile(SampleStore::ExportTempFile::presetExport);
}

}  // namespace kep::samplerCommands
