#pragma once

#include "KepSampleEditor/Window/BackdropDialogHost.h"

#include <memory>

namespace kep {

class SampleStore;
class ImportDestinationDialog;

// The import destination dialog over the backdrop; a tap on the backdrop closes it without
// importing.
class ImportDestinationDialogHost : public BackdropDialogHost {
public:
  static constexpr double kInitialDialogHeight = 260;

  ImportDestinationDialogHost(SampleStore& store, std::shared_ptr<KepKeyboardObserver> keyboard,
                              double dialogHeight = kInitialDialogHeight);

  ImportDestinationDialog* dialog() const { return dialog_; }

  void layout() override;

protected:
  void dismissFromBackdrop() override;

private:
  SampleStore& store_;
  ImportDestinationDialog* dialog_ = nullptr;
};

}  // namespace kep
