#pragma once

#include "platform/Observable.h"

#include <functional>

namespace kep {

namespace ui {
class View;
}

// Makes Return (and Enter) press a dialog's default button: while enabled and while its view is
// on screen, a key monitor of the root runs the action, unless a text field holds the focus and
// takes the key itself. The newest default button on screen (the topmost dialog's) answers first.
class KepVst3DefaultActionModifier {
public:
  KepVst3DefaultActionModifier(ui::View& owner, std::function<void()> action);

  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  void setAction(std::function<void()> action) { action_ = std::move(action); }
  // The owner tells when it comes on screen or leaves it.
  void attached();
  void detached();

private:
  void update();

  ui::View& owner_;
  std::function<void()> action_;
  bool enabled_ = false;
  bool attached_ = false;
  bool monitoring_ = false;
  platform::Subscription monitor_;
};

}  // namespace kep
