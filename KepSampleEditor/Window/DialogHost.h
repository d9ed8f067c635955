#pragma once

#include "KepSampleEditor/Window/KepKeyboardObserver.h"
#include "platform/Observable.h"
#include "ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace kep {

class SampleStore;
class StandardDialog;

// Shows the sampler store's dialog request as a StandardDialog centred over a dimmed backdrop;
// a tap on the backdrop dismisses it without confirming. A new request (another id) gets a fresh
// dialog. The host keeps pointer and wheel input from the views beneath it.
class DialogHost : public ui::View {
public:
  static constexpr double kInitialDialogHeight = 220;

  DialogHost(SampleStore& store, std::shared_ptr<KepKeyboardObserver> keyboard, double standardDialogHeight);

  StandardDialog* dialog() const { return dialog_; }
  double standardDialogHeight() const { return standardDialogHeight_; }

  void layout() override;
  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  bool onWheel(const ui::WheelEvent&) override { return true; }

private:
  void refresh();

  SampleStore& store_;
  std::shared_ptr<KepKeyboardObserver> keyboard_;
  double standardDialogHeight_;
  StandardDialog* dialog_ = nullptr;
  std::string shownId_;
  std::vector<platform::Subscription> subscriptions_;
};

// The vertical offset that keeps a centred dialog of height `dialog` at least 12 points above an
// on-screen keyboard of height `keyboard` in a container of height `container` (negative: up).
double keyboardAwareDialogOffset(double container, double dialog, double keyboard);

}  // namespace kep
