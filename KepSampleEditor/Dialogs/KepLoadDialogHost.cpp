/*
 * Wraps the load dialog in a file-dialog host whose backdrop close action asks the store to close
 * the dialog. The dialog is built with the store and the optional chooser, and its pointer is kept
 * in dialog_ before setPanel takes ownership.
 */
#include "KepSampleEditor/Dialogs/KepLoadDialogHost.h"

#include "KepSampleEditor/Dialogs/KepLoadDialog.h"
#include "Shared/SampleStore/SampleStore.h"

namespace kep {

KepLoadDialogHost::KepLoadDialogHost(SampleStore& store, std::shared_ptr<KepKeyboardObserver> keyboard,
                                     std::shared_ptr<ui::FileChooser> chooser)
    : KepFileDialogHost([&store] { store.closeLoadDialog(); }, std::move(keyboard)) {
  setIdentifier("KepLoadDialogHost");
  auto dialog = std::make_unique<KepLoadDialog>(store, std::move(chooser));
  dialog_ = dialog.get();
  setPanel(std::move(dialog));
}

double KepLoadDialogHost::panelHeight(double hostHeight) const { return KepFileDialogPanel::heightFor(hostHeight); }

}  // namespace kep
