#pragma once

#include "platform/Observable.h"
#include "ui/View.h"

namespace kep {

class SequencerStore;
class StepsStandardDialog;

// The sequencer section's layer for the store's alerts, confirmations and prompts: the request in
// a standard dialog centred over a dimmed backdrop whose click cancels it. Prompts that the window
// shows full-window (hosted editor, or asked for) are left to it, and the layer stays empty.
class StepsDialogHost : public ui::View {
public:
  explicit StepsDialogHost(SequencerStore& store);

  StepsStandardDialog* dialog() const { return dialog_; }

  void layout() override;
  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  bool onWheel(const ui::WheelEvent&) override { return dialog_ != nullptr; }

private:
  void refresh();

  SequencerStore& store_;
  StepsStandardDialog* dialog_ = nullptr;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
