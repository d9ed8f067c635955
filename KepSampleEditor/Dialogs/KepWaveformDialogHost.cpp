/*
 * Creates the waveform editor panel over the store, keeps a raw pointer to it and gives ownership
 * to the file dialog host, whose dismissal callback closes that panel.
 */
#include "KepSampleEditor/Dialogs/KepWaveformDialogHost.h"

#include "KepSampleEditor/Dialogs/KepWaveformDialog.h"

namespace kep {

KepWaveformDialogHost::KepWaveformDialogHost(SampleStore& store, std::shared_ptr<KepKeyboardObserver> keyboard)
    : KepFileDialogHost(
          [this] {
            if (dialog_) dialog_->close();
          },
          std::move(keyboard)) {
  setIdentifier("KepWaveformDialogHost");
  auto dialog = std::make_unique<KepWaveformDialog>(store);
  // Taken before the move, which leaves the unique_ptr empty.
  dialog_ = dialog.get();
  setPanel(std::move(dialog));
}

double KepWaveformDialogHost::panelHeight(double) const { return KepWaveformDialog::kHeight; }

}  // namespace kep
