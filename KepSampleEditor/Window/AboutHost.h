#pragma once

#include "KepSampleEditor/Window/BackdropDialogHost.h"

namespace kep {

class SampleStore;
class AboutDialog;

// The About dialog over the backdrop; a tap outside the panel closes it.
class AboutHost : public BackdropDialogHost {
public:
  explicit AboutHost(SampleStore& store);
  AboutDialog* dialog() const { return dialog_; }

  void layout() override;

protected:
  void dismissFromBackdrop() override;

private:
  SampleStore& store_;
  AboutDialog* dialog_ = nullptr;
};

}  // namespace kep
