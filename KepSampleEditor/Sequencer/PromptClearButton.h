#pragma once

#include "ui/View.h"

#include <functional>

namespace kep {

class TapButton;

// The round clear button inside a prompt's field; invisible and deaf while the field is empty.
class PromptClearButton : public ui::View {
public:
  PromptClearButton(double diameter, bool isVisible, std::function<void()> action);
  void setVisible(bool visible);
  bool isVisible() const { return visible_; }
  double diameter() const { return diameter_; }
  TapButton* button() const { return button_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;

private:
  double diameter_;
  bool visible_;
  TapButton* button_;
};

}  // namespace kep
