// The open and save panels the sampler store asks for through its picker flags.
#include "KepSampleEditor/Window/KepAppView.h"

#include "KepSampleEditor/Window/KepSamplerCommands.h"
#include "Shared/SampleStore/SampleStore.h"
#include "platform/AtomicFile.h"
#include "ui/DesktopFileChooser.h"
#include "ui/RootView.h"

#include <system_error>

namespace kep {
namespace {

constexpr uint64_t kMaxSavedFileBytes = 1ull << 31;

const std::vector<ui::FileFilter>& jsonFilter() {
  static const std::vector<ui::FileFilter> filter{{"JSON files", {"*.json", "*.JSON"}}};
  return filter;
}

// Copies the prepared file over the destination: the new bytes go to a temporary file beside it
// that replaces the destination only once complete, so a failure never loses the old file.
std::optional<platform::Error> copyOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  const auto bytes = platform::readFileLimited(from, kMaxSavedFileBytes, error);
  if (!bytes) return platform::Error::file(platform::Error::kFileNoSuchFile, error.message());
  if (!platform::writeFileAtomically(to, *bytes, error)) {
    return platform::Error::file(platform::Error::kFileWriteUnknown, error.message());
  }
  return std::nullopt;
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
                     [this](const FilePickerResult& r) { samplerCommands::finishExportFolderPick(store_, r); });
  });
  onRaise(s.isPresetExportPickerPresented, [this] {
    if (const auto& temp = store_.presetExportTempURL()) presentSavePanel(SaveKind::presetExport, *temp);
  });
  onRaise(s.isImportAllFolderPickerPresented, [this] {
    presentOpenPanel(true, {}, &PanelState::importAllFolderPanelActive,
                     [this](const FilePickerResult& r) { samplerCommands::finishImportAllFolderPick(store_, r); });
  });
  onRaise(s.isImportOnePresetPickerPresented, [this] {
    presentOpenPanel(false, jsonFilter(), &PanelState::importOnePresetPanelActive,
                     [this](const FilePickerResult& r) { samplerCommands::finishImportOnePresetPick(store_, r); });
  });
  onRaise(s.isThemeFilePickerPresented, [this] {
    presentOpenPanel(false, jsonFilter(), &PanelState::themeFilePanelActive,
                     [this](const FilePickerResult& r) { samplerCommands::finishThemeFilePick(store_, r); });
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
  chooser().choose(request, [this, weak = std::weak_ptr<bool>(alive_), kind, activeFlag,
                             tempFile](ui::FileChooserResult result) {
    if (!weak.lock()) return;
    auto finish = [this, kind](const FilePickerResult& r) {
      if (kind == SaveKind::presetExport) samplerCommands::finishPresetExport(store_, r);
      else store_.finishSlotSampleSave(r);
    };
    if (result.succeeded() && !result.paths.empty()) {
      if (auto failure = copyOver(tempFile, result.paths.front())) {
        finish(FilePickerResult::failure(*failure));
      } else if (kind == SaveKind::presetExport) {
        store_.isPresetExportPickerPresented.set(false);
        samplerCommands::discardPresetExportTemp(store_);
      } else {
        store_.isSlotSampleSavePickerPresented.set(false);
        store_.discardSlotSampleSaveTemp();
      }
    } else if (result.error && !result.error->isCancelled()) {
      finish(FilePickerResult::failure(*result.error));
    } else {
      finish(FilePickerResult::failure(platform::Error::cancelled()));
    }
    panels_.*activeFlag = false;
  });
}

}  // namespace kep
