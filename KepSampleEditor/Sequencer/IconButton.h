#pragma once

#include "ui/View.h"

#include <functional>
#include <string>

namespace kep {

class IconButtonLabel;
class TapButton;

// A square symbol button (undo, redo, menu): taps run the action while enabled and given one;
// a disabled button is drawn at 0.35 opacity.
class IconButton : public ui::View {
public:
  IconButton(std::string system, bool enabled, std::function<void()> action);
  void setEnabled(bool enabled);
  void setAction(std::function<void()> action);
  bool isButtonEnabled() const { return enabled_; }
  TapButton* button() const { return button_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

private:
  void update();

  bool enabled_;
  std::function<void()> action_;
  TapButton* button_;
};

}  // namespace kep
