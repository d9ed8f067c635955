#pragma once

#include "KepSampleEditor/Dialogs/KepFileDialogHost.h"

namespace kep {

class SampleStore;
class KepWaveformDialog;

// The layer the sampler's dialog layer shows while the store's isWaveformDialogPresented is set:
// the dimmed backdrop (a tap stops the audition and closes the editor) under the editor's panel.
class KepWaveformDialogHost : public KepFileDialogHost {
public:
  explicit KepWaveformDialogHost(SampleStore& store, std::shared_ptr<KepKeyboardObserver> keyboard = nullptr);
  KepWaveformDialog* dialog() const { return dialog_; }

protected:
  double panelHeight(double) const override;

private:
  KepWaveformDialog* dialog_ = nullptr;
};

}  // namespace kep
