// Hosts of the sampler's file dialogs and the import destination prompt, made by their own
// classes; each appearance gets a new keyboard observer.
#include "KepSampleEditor/Dialogs/KepLoadDialogHost.h"
#include "KepSampleEditor/Dialogs/KepPresetDialogHost.h"
#include "KepSampleEditor/Dialogs/KepWaveformDialogHost.h"
#include "KepSampleEditor/Window/DrumsSamplerDialogLayer.h"
#include "KepSampleEditor/Window/ImportDestinationDialogHost.h"

namespace kep {

std::unique_ptr<ui::View> DrumsSamplerDialogLayer::makeWaveformDialogHost() {
  return std::make_unique<KepWaveformDialogHost>(store_, std::make_shared<KepKeyboardObserver>());
}

std::unique_ptr<ui::View> DrumsSamplerDialogLayer::makeLoadDialogHost() {
  return std::make_unique<KepLoadDialogHost>(store_, std::make_shared<KepKeyboardObserver>());
}

std::unique_ptr<ui::View> DrumsSamplerDialogLayer::makePresetDialogHost() {
  return std::make_unique<KepPresetDialogHost>(store_, std::make_shared<KepKeyboardObserver>());
}

std::unique_ptr<ui::View> DrumsSamplerDialogLayer::makeImportDestinationDialogHost() {
  return std::make_unique<ImportDestinationDialogHost>(store_, std::make_shared<KepKeyboardObserver>(),
                                                       ImportDestinationDialogHost::kInitialDialogHeight);
}

}  // namespace kep
