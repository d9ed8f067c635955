#pragma once

#include "platform/Observable.h"
#include "ui/View.h"

#include <functional>
#include <memory>

namespace kep {

class KepDimmedBackdrop;

// The full-size layer of a file dialog: the dimmed backdrop over everything and the panel centred
// on it, lifted clear of an on-screen keyboard. Desktop hosts have no such keyboard, so nothing
// writes keyboardHeight and it stays 0 (the panel stays centred).
class KepFileDialogHost : public ui::View {
public:
  // The vertical offset of a dialog of height `dialog` centred in `container` that keeps its
  // bottom 12 points above a keyboard of height `keyboard` (0 while it already does).
  static double keyboardOffset(double container, double dialog, double keyboard);

  KepDimmedBackdrop* backdrop() const { return backdrop_; }
  ui::View* panelView() const { return panel_; }
  platform::Observable<double>& keyboardHeight() { return keyboardHeight_; }

  void layout() override;

protected:
  explicit KepFileDialogHost(std::function<void()> onDismiss);
  void setPanel(std::unique_ptr<ui::View> panel);
  // The panel's height for the host's height.
  virtual double panelHeight(double hostHeight) const = 0;

private:
  KepDimmedBackdrop* backdrop_ = nullptr;
  ui::View* panel_ = nullptr;
  platform::Observable<double> keyboardHeight_{0.0};
  platform::Subscription keyboardSubscription_;
};

}  // namespace kep
