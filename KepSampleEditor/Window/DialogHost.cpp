/*
 * Keeps at most one StandardDialog in step with the store's dialog request. It rebuilds the dialog
 * when the request's id changes and removes it when the request clears.
 */
#include "KepSampleEditor/Window/DialogHost.h"

#include "KepSampleEditor/Window/StandardDialog.h"
#include "Shared/SampleStore/SampleStore.h"

namespace kep {

DialogHost::DialogHost(SampleStore& store, std::shared_ptr<KepKeyboardObserver> keyboard, double standardDialogHeight)
    : BackdropDialogHost(std::move(keyboard), standardDialogHeight), store_(store) {
  setIdentifier("DialogHost");
  subscriptions_.push_back(store_.dialog.observe([this](const auto&) { refresh(); }));
  refresh();
}

void DialogHost::refresh() {
  const auto& request = store_.dialog();
  const std::string id = request ? request->id : std::string();
  // When a dialog is already shown for the same id, it is kept rather than rebuilt, so a
  // re-published request with that id changes nothing; no request maps to an empty id.
  if (dialog_ && id == shownId_) return;
  if (dialog_) {
    dialog_->removeFromParent();
    dialog_ = nullptr;
  }
  shownId_ = id;
  if (request) dialog_ = static_cast<StandardDialog*>(addChild(std::make_unique<StandardDialog>(store_, *request)));
  setNeedsLayout();
  setNeedsDisplay();
}

void DialogHost::layout() {
  if (dialog_) placeDialog(*dialog_, StandardDialog::kWidth);
}

void DialogHost::dismissFromBackdrop() { store_.dialog.set(std::nullopt); }

}  // namespace kep
