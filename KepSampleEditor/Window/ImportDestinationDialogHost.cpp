/*
 * Hosts the import destination dialog over the backdrop: the constructor builds the dialog on the
 * shared store, and layout hands it to the base class's placement at the dialog's fixed width.
 */
#include "KepSampleEditor/Window/ImportDestinationDialogHost.h"

#include "KepSampleEditor/Window/ImportDestinationDialog.h"
#include "Shared/SampleStore/SampleStore.h"

namespace kep {

ImportDestinationDialogHost::ImportDestinationDialogHost(SampleStore& store,
                                                         std::shared_ptr<KepKeyboardObserver> keyboard,
                                                         double dialogHeight)
    : BackdropDialogHost(std::move(keyboard), dialogHeight), store_(store) {
  setIdentifier("ImportDestinationDialogHost");
  dialog_ = emplace<ImportDestinationDialog>(store_);
}

void ImportDestinationDialogHost::layout() { placeDialog(*dialog_, ImportDestinationDialog::kWidth); }

// A backdrop tap imports nothing; it only asks the store to dismiss the import-all destination
// choice.
void ImportDestinationDialogHost::dismissFromBackdrop() { store_.dismissImportAllDestination(); }

}  // namespace kep
