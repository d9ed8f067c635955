// Hosts of the sampler's file dialogs and the import destination prompt, made by their own
// classes; until a class exists its slot answers null and the layer shows nothing for it.
#include "KepSampleEditor/Window/DrumsSamplerDialogLayer.h"

namespace kep {

std::unique_ptr<ui::View> DrumsSamplerDialogLayer::makeWaveformDialogHost() { return nullptr; }
std::unique_ptr<ui::View> DrumsSamplerDialogLayer::makeLoadDialogHost() { return nullptr; }
std::unique_ptr<ui::View> DrumsSamplerDialogLayer::makePresetDialogHost() { return nullptr; }
std::unique_ptr<ui::View> DrumsSamplerDialogLayer::makeImportDestinationDialogHost() { return nullptr; }

}  // namespace kep
