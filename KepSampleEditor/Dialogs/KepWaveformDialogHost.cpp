#include "KepSampleEditor/Dialogs/KepWaveformDialogHost.h"

#include "KepSampleEditor/Dialogs/KepWaveformDialog.h"

namespace kep {

KepWaveformDialogHost::KepWaveformDialogHost(SampleStore& store)
    : KepFileDialogHost([this] {
        if (dialog_) dialog_->close();
      }) {
  setIdentifier("KepWaveformDialogHost");
  auto dialog = std::make_unique<KepWaveformDialog>(store);
  dialog_ = dialog.get();
  setPanel(std::move(dialog));
}

double KepWaveformDialogHost::panelHeight(double) const { return KepWaveformDialog::kHeight; }

}  // namespace kep
