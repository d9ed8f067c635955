/*
 * Puts the About dialog on the backdrop at its own width; a backdrop tap clears the store's About
 * flag, and the layer observing that flag removes this host.
 */
#include "KepSampleEditor/Window/AboutHost.h"

#include "KepSampleEditor/Window/AboutDialog.h"
#include "Shared/SampleStore/SampleStore.h"

namespace kep {

AboutHost::AboutHost(SampleStore& store) : BackdropDialogHost(nullptr, 0), store_(store) {
  setIdentifier("AboutHost");
  dialog_ = emplace<AboutDialog>(store);
}

void AboutHost::layout() { placeDialog(*dialog_, std::nullopt); }

void AboutHost::dismissFromBackdrop() { store_.isAboutPresented.set(false); }

}  // namespace kep
