#pragma once

#include "KepSampleEditor/Window/BackdropDialogHost.h"

#include <memory>
#include <string>
#include <vector>

namespace kep {

class SampleStore;
class StandardDialog;

// Shows the sampler store's dialog request as a StandardDialog over the backdrop; a tap on the
// backdrop dismisses it without confirming. A new request (another id) gets a fresh dialog.
class DialogHost : public BackdropDialogHost {
public:
  static constexpr double kInitialDialogHeight = 220;

  DialogHost(SampleStore& store, std::shared_ptr<KepKeyboardObserver> keyboard, double standardDialogHeight);

  StandardDialog* dialog() const { return dialog_; }

  void layout() override;

protected:
  void dismissFromBackdrop() override;

private:
  void refresh();

  SampleStore& store_;
  StandardDialog* dialog_ = nullptr;
  std::string shownId_;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
