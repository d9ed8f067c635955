#pragma once

#include "ui/View.h"

#include <functional>

namespace kep {

// The round clear button laid over the end of a name field ("xmark.circle.fill" in muted grey);
// it takes no space or input while hidden.
class NameFieldClearButton : public ui::View {
public:
  NameFieldClearButton(double diameter, std::function<void()> action);

  void setVisible(bool visible);
  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;

private:
  double diameter_;
};

}  // namespace kep
