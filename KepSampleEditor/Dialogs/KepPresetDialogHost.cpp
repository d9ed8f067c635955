/*
 * Wraps the preset dialog in a file-dialog host whose backdrop close action clears the store's
 * isPresetDialogPresented. The dialog's pointer is kept in dialog_ before setPanel takes
 * ownership.
 */
#include "KepSampleEditor/Dialogs/KepPresetDialogHost.h"

#include "KepSampleEditor/Dialogs/KepPresetDialog.h"
#include "Shared/SampleStore/SampleStore.h"

namespace kep {

KepPresetDialogHost::KepPresetDialogHost(SampleStore& store, std::shared_ptr<KepKeyboardObserver> keyboard)
    : KepFileDialogHost([&store] { store.isPresetDialogPresented.set(false); }, std::move(keyboard)) {
  setIdentifier("KepPresetDialogHost");
  auto dialog = std::make_unique<KepPresetDialog>(store);
  dialog_ = dialog.get();
  setPanel(std::move(dialog));
}

double KepPresetDialogHost::panelHeight(double hostHeight) const { return KepFileDialogPanel::heightFor(hostHeight); }

}  // namespace kep
