#pragma once

#include "platform/Observable.h"
#include "ui/View.h"

#include <vector>

namespace kep {

class SampleStore;
class DialogHost;

// Shows the store's alert, question or prompt in a DialogHost, except a prompt that prefers the
// full window (the root view shows that one). Lets presses through while there is none.
class DrumsSamplerStandardDialogLayer : public ui::View {
public:
  explicit DrumsSamplerStandardDialogLayer(SampleStore& store);
  DialogHost* host() const { return host_; }
  void layout() override;

private:
  void sync();

  SampleStore& store_;
  DialogHost* host_ = nullptr;
  std::vector<platform::Subscription> subscriptions_;
};

// Whether a request belongs over the whole window instead of in the standard dialog.
bool isFullscreenPromptRequest(const struct DialogRequest& request);

}  // namespace kep
