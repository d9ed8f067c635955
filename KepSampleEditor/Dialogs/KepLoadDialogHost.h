#pragma once

#include "KepSampleEditor/Dialogs/KepFileDialogHost.h"

#include <memory>

namespace kep {

class SampleStore;
class KepLoadDialog;
namespace ui {
class FileChooser;
}

// The layer the sampler's dialog layer shows while the store's isLoadDialogPresented is set: the
// dimmed backdrop (a tap closes the dialog) under the load dialog's panel.
class KepLoadDialogHost : public KepFileDialogHost {
public:
  explicit KepLoadDialogHost(SampleStore& store, std::shared_ptr<KepKeyboardObserver> keyboard = nullptr,
                             std::shared_ptr<ui::FileChooser> chooser = nullptr);
  KepLoadDialog* dialog() const { return dialog_; }

protected:
  double panelHeight(double hostHeight) const override;

private:
  KepLoadDialog* dialog_ = nullptr;
};

}  // namespace kep
