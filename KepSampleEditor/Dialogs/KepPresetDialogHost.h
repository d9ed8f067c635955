#pragma once

#include "KepSampleEditor/Dialogs/KepFileDialogHost.h"

namespace kep {

class SampleStore;
class KepPresetDialog;

// The layer the sampler's dialog layer shows while the store's isPresetDialogPresented is set: the
// dimmed backdrop (a tap closes the dialog) under the preset dialog's panel.
class KepPresetDialogHost : public KepFileDialogHost {
public:
  explicit KepPresetDialogHost(SampleStore& store, std::shared_ptr<KepKeyboardObserver> keyboard = nullptr);
  KepPresetDialog* dialog() const { return dialog_; }

protected:
  double panelHeight(double hostHeight) const override;

private:
  KepPresetDialog* dialog_ = nullptr;
};

}  // namespace kep
