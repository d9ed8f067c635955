#pragma once

#include "KepSampleEditor/Window/KepKeyboardObserver.h"
#include "platform/Observable.h"
#include "ui/View.h"

#include <functional>
#include <memory>

namespace kep {

class KepDimmedBackdrop;

// The full-size layer of a file dialog: the dimmed backdrop over everything and the panel centred
// on it, lifted clear of an on-screen keyboard by the shared dialog rule. Desktop hosts have no
// such keyboard, so the observer's height stays 0 and the panel stays centred.
class KepFileDialogHost : public ui::View {
public:
  KepDimmedBackdrop* backdrop() const { return backdrop_; }
  ui::View* panelView() const { return panel_; }
  KepKeyboardObserver& keyboard() { return *keyboard_; }

  void layout() override;

protected:
  KepFileDialogHost(std::function<void()> onDismiss, std::shared_ptr<KepKeyboardObserver> keyboard);
  void setPanel(std::unique_ptr<ui::View> panel);
  // The panel's height for the host's height.
  virtual double panelHeight(double hostHeight) const = 0;

private:
  KepDimmedBackdrop* backdrop_ = nullptr;
  ui::View* panel_ = nullptr;
  std::shared_ptr<KepKeyboardObserver> keyboard_;
  platform::Subscription keyboardSubscription_;
};

}  // namespace kep
