// The open and save panels the sampler store asks for through its picker flags.
#include "KepSampleEditor/Window/KepAppView.h"

#include "Shared/SampleStore/SampleStore.h"
#include "ui/DesktopFileChooser.h"
#include "ui/RootView.h"


namespace kep {
namespace {

const std::vector<ui::FileFilter>& jsonFilter() {
  static const std::vector<ui::FileFilter> filter{{"JSON files", {"*.json", "*.JSON"}}};
  return filter;
}

}  // namespace

ui::FileChooser& KepAppView::chooser() {
  if (const auto& shared = environment(KepFileChooserKey)) return *shared;
  if (!ownChooser_) {
    platform::RunLoop* loop = runLoop();
    ownChooser_ = std::make_shared<ui::DesktopFileChooser>(*loop);
  }
  return *ownChooser_;
}

void KepAppView::observePanelFlags() {
  auto onRaise = [this](platform::Observable<bool>& flag, std::function<void()> present) {
    subscriptions_.push_back(flag.observe([present = std::move(present)](bool raised) {
      if (raised) present();
    }));
  };
  SampleStore& s = store_;
  onRaise(s.isSlotSampleSavePickerPresented, [this] {
    if (const auto& temp = store_.slotSampleSaveTempURL()) presentSavePanel(SaveKind::slotSample, *temp);
  });
  onRaise(s.isExportFolderPickerPresented, [this] {
    presentOpenPanel(true, {}, &PanelState::exportFolderPanelActive,
                     [this](const FilePickerResult& r) { store_.finishExportAll(r); });
  });
  onRaise(s.isPresetExportPickerPresented, [this] {
    if (const auto& temp = store_.presetExportTempURL()) presentSavePanel(SaveKind::presetExport, *temp);
  });
  onRaise(s.isImportAllFolderPickerPresented, [this] {
    presentOpenPanel(true, {}, &PanelState::importAllFolderPanelActive,
                     [this](const FilePickerResult& r) { store_.finishImportAll(r); });
  });
  onRaise(s.isImportOnePresetPickerPresented, [this] {
    presentOpenPanel(false, jsonFilter(), &PanelState::importOnePresetPanelActive,
                     [this](const FilePickerResult& r) { store_.finishImportOne(r); });
  });
  onRaise(s.isThemeFilePickerPresented, [this] {
    presentOpenPanel(false, jsonFilter(), &PanelState::themeFilePanelActive,
                     [this](const FilePickerResult& r) { store_.importThemeFile(r); });
  });
}

void KepAppView::presentOpenPanel(bool folders, std::vector<ui::FileFilter> filters, bool PanelState::*activeFlag,
                                  std::function<void(const FilePickerResult&)> completion) {
  if (panels_.*activeFlag) return;
  if (!runLoop() && !environment(KepFileChooserKey)) return;  // not on screen: no panel can open
  panels_.*activeFlag = true;
  ui::FileChooserRequest request;
  request.mode = folders ? ui::FileChooserRequest::Mode::openFolder : ui::FileChooserRequest::Mode::openFile;
  request.filters = std::move(filters);
  request.parentWindow = environment(KepHostWindowKey);
  chooser().choose(request, [this, weak = std::weak_ptr<bool>(alive_), activeFlag,
                             completion = std::move(completion)](ui::FileChooserResult result) {
    if (!weak.lock()) return;
    FilePickerResult outcome;
    if (result.succeeded() && !result.paths.empty()) {
      outcome = FilePickerResult::success(result.paths);
    } else if (result.error && !result.error->isCancelled()) {
      outcome = FilePickerResult::failure(*result.error);  // no chooser could be shown
    } else {
      outcome = FilePickerResult::failure(platform::Error::cancelled());
    }
    completion(outcome);
    panels_.*activeFlag = false;
  });
}

void KepAppView::presentSavePanel(SaveKind kind, const std::filesystem::path& tempFile) {
  bool PanelState::*activeFlag =
      kind == SaveKind::presetExport ? &PanelState::presetExportPanelActive : &PanelState::slotSampleSavePanelActive;
  if (panels_.*activeFlag) return;
  if (!runLoop() && !environment(KepFileChooserKey)) return;
  panels_.*activeFlag = true;
  ui::FileChooserRequest request;
  request.mode = ui::FileChooserRequest::Mode::saveFile;
  request.proposedName = tempFile.filename().string();
  request.parentWindow = environment(KepHostWindowKey);
  chooser().choose(request, [this, weak = std::weak_ptr<bool>(alive_), kind, activeFlag](ui::FileChooserResult result) {
    if (!weak.lock()) return;
    const bool preset = kind == SaveKind::presetExport;
    if (result.succeeded() && !result.paths.empty()) {
      // The store writes the file beside the chosen one and swaps it in only once it is whole.
      if (preset) store_.placePresetExport(result.paths.front());
      else store_.placeSlotSampleSave(result.paths.front());
    } else {
      const FilePickerResult failure = FilePickerResult::failure(
          result.error && !result.error->isCancelled() ? *result.error : platform::Error::cancelled());
      if (preset) store_.finishPresetExport(failure);
      else store_.finishSlotSampleSave(failure);
    }
    panels_.*activeFlag = false;
  });
}

}  // namespace kep
