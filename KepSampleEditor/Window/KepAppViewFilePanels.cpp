// The open and save panels the sampler store asks for through its picker flags.
#include "KepSampleEditor/Window/KepAppView.h"

#include "Shared/SampleStore/SampleStore.h"
#include "ui/RootView.h"

namespace kep {
namespace {

// Built once and shared by both JSON panels. Both letter cases of the extension are listed.
const std::vector<ui::FileFilter>& jsonFilter() {
  static const std::vector<ui::FileFilter> filter{{"JSON files", {"*.json", "*.JSON"}}};
  return filter;
}

// Shows over the window why a chooser gave no answer.
std::function<void(std::string, std::string)> alertIn(SampleStore& store) {
  // The store is captured by reference, so the returned function must not outlive it.
  return [&store](std::string title, std::string message) {
    store.dialog.set(DialogRequest::alert(std::move(title), std::move(message)));
  };
}

}  // namespace

// Each store picker flag opens its panel when it turns true; turning false does nothing. The
// subscriptions live in subscriptions_ and end with the view.
void KepAppView::observePanelFlags() {
  auto onRaise = [this](platform::Observable<bool>& flag, std::function<void()> present) {
    subscriptions_.push_back(flag.observe([present = std::move(present)](bool raised) {
      if (raised) present();
    }));
  };
  SampleStore& s = store_;
  // A save panel needs the store's temporary file; if none is set when the flag rises, no panel
  // opens.
  onRaise(s.isSlotSampleSavePickerPresented, [this] {
    if (const auto& temp = store_.slotSampleSaveTempURL()) presentSavePanel(SaveKind::slotSample, *temp);
  });
  onRaise(s.isExportFolderPickerPresented, [this] {
    // Folder panels pass no filters.
    presentOpenPanel(true, "Export all presets", {}, &PanelState::exportFolderPanelActive,
                     [this](const FilePickerResult& r) { store_.finishExportAll(r); });
  });
  onRaise(s.isPresetExportPickerPresented, [this] {
    if (const auto& temp = store_.presetExportTempURL()) presentSavePanel(SaveKind::presetExport, *temp);
  });
  onRaise(s.isImportAllFolderPickerPresented, [this] {
    presentOpenPanel(true, "Import all presets", {}, &PanelState::importAllFolderPanelActive,
                     [this](const FilePickerResult& r) { store_.finishImportAll(r); });
  });
  onRaise(s.isImportOnePresetPickerPresented, [this] {
    presentOpenPanel(false, "Import one preset", jsonFilter(), &PanelState::importOnePresetPanelActive,
                     [this](const FilePickerResult& r) { store_.finishImportOne(r); });
  });
  onRaise(s.isThemeFilePickerPresented, [this] {
    presentOpenPanel(false, "Add theme", jsonFilter(), &PanelState::themeFilePanelActive,
                     [this](const FilePickerResult& r) { store_.importThemeFile(r); });
  });
}

void KepAppView::presentOpenPanel(bool folders, std::string title, std::vector<ui::FileFilter> filters,
                                  bool PanelState::*activeFlag, std::function<void(const FilePickerResult&)> completion) {
  // A second request of the same kind is dropped while one is open. The flag is cleared only in
  // finish.
  if (panels_.*activeFlag) return;
  panels_.*activeFlag = true;
  ui::FileChooserRequest request;
  request.mode = folders ? ui::FileChooserRequest::Mode::openFolder : ui::FileChooserRequest::Mode::openFile;
  request.title = std::move(title);
  request.filters = std::move(filters);
  // Zero when no host window is known.
  request.parentWindow = environment(KepHostWindowKey);
  // The chooser may answer after the view is gone. The weak pointer to alive_ then fails to lock,
  // and finish returns before touching this.
  auto finish = [this, weak = std::weak_ptr<bool>(alive_), activeFlag,
                 completion = std::move(completion)](ui::FileChooserResult result) {
    if (!weak.lock()) return;
    // Otherwise the store's request ends as a cancel; a chooser that could not be shown is said once, here.
    if (result.chosenOrTell(alertIn(store_)))
      completion(FilePickerResult::success(result.paths));
    else
      completion(FilePickerResult::failure(platform::Error::cancelled()));
    // The flag stays set while completion runs, so another panel of this kind can open only after
    // it returns.
    panels_.*activeFlag = false;
  };
  // Without a chooser in the environment, finish runs at once with a noChooser result, which ends
  // the request as a cancel.
  if (const auto& chooser = environment(KepFileChooserKey)) chooser->choose(request, std::move(finish));
  else finish(ui::FileChooserResult::noChooser());
}

void KepAppView::presentSavePanel(SaveKind kind, const std::filesystem::path& tempFile) {
  // Each save kind has its own flag, so a preset export and a sample save don't block each other.
  bool PanelState::*activeFlag =
      kind == SaveKind::presetExport ? &PanelState::presetExportPanelActive : &PanelState::slotSampleSavePanelActive;
  if (panels_.*activeFlag) return;
  panels_.*activeFlag = true;
  ui::FileChooserRequest request;
  request.mode = ui::FileChooserRequest::Mode::saveFile;
  request.title = kind == SaveKind::presetExport ? "Export preset" : "Save sample";
  // Proposes the temporary file's own name; a temp file …/Kick.wav proposes "Kick.wav".
  request.proposedName = tempFile.filename().string();
  request.parentWindow = environment(KepHostWindowKey);
  auto finish = [this, weak = std::weak_ptr<bool>(alive_), kind, activeFlag](ui::FileChooserResult result) {
    if (!weak.lock()) return;
    const bool preset = kind == SaveKind::presetExport;
    if (result.chosenOrTell(alertIn(store_))) {
      // The store writes the file beside the chosen one and swaps it in only once it is whole.
      if (preset) store_.placePresetExport(result.paths.front());
      else store_.placeSlotSampleSave(result.paths.front());
    } else {
      // A cancel to the store, which removes its temporary file; no chooser at all was said above.
      const FilePickerResult cancelled = FilePickerResult::failure(platform::Error::cancelled());
      // Cancel and no-chooser both end here; only the first of these was not already reported in
      // an alert.
      if (preset) store_.finishPresetExport(cancelled);
      else store_.finishSlotSampleSave(cancelled);
    }
    // Cleared only after the store has been told, as in the open panels.
    panels_.*activeFlag = false;
  };
  if (const auto& chooser = environment(KepFileChooserKey)) chooser->choose(request, std::move(finish));
  else finish(ui::FileChooserResult::noChooser());
}

}  // namespace kep
